#!/usr/bin/env bash
# tools/appimage/make_appimage.sh TREE RUNTIME OUT.AppImage
#
# Makes an AppImage of an installed tree (TREE/usr/games/ember_saga, its
# files in TREE/usr/share/ember_saga, the icon in
# TREE/usr/share/icons/hicolor/256x256/apps): an AppDir with AppRun, the
# desktop entry and icon, the tree, and in usr/lib every shared library the
# program needs that system_libs.txt does not name; then RUNTIME followed by
# a gzip squashfs of it. Prints the bundled libraries' names.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tree="$1"
runtime="$2"
image="$3"
appdir="$(mktemp -d "${TMPDIR:-/tmp}/appdir_XXXXXX")"
trap 'rm -rf "$appdir" "$appdir.squashfs"' EXIT

cp -a "$tree/." "$appdir/"
install -m 755 "$here/AppRun" "$appdir/AppRun"
cp "$here/ember_saga.desktop" "$appdir/ember_saga.desktop"
cp "$tree/usr/share/icons/hicolor/256x256/apps/ember_saga.png" "$appdir/ember_saga.png"
ln -s ember_saga.png "$appdir/.DirIcon"

system_libs=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/system_libs.txt" | awk '{print $1}')
mkdir -p "$appdir/usr/lib"
while read -r name _ path _; do
  [ -n "$path" ] && [ -f "$path" ] || continue
  if grep -qxF "$name" <<< "$system_libs"; then continue; fi
  cp -L "$path" "$appdir/usr/lib/$name"
  echo "$name"
done < <(ldd "$appdir/usr/games/ember_saga" | grep '=> /')

mksquashfs "$appdir" "$appdir.squashfs" -comp gzip -root-owned -noappend -quiet > /dev/null
cat "$runtime" "$appdir.squashfs" > "$image.part"
chmod 755 "$image.part"
mv "$image.part" "$image"

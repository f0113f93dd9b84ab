#!/usr/bin/env bash
# Builds the release packages of the host, in Release:
#   OUT/ember_saga_linux_x86_64.AppImage   (the file the updater installs)
#   OUT/ember-saga_<version>_amd64.deb
# tools/package.sh [OUT]    (OUT defaults to build-package/out)
#
# The AppImage is our runtime (tools/appimage/runtime.c) followed by a
# gzip squashfs of an AppDir: AppRun, the desktop entry and icon, the
# installed tree (usr/games/ember_saga, usr/share/ember_saga/...) and, in
# usr/lib, every shared library the program needs that is not on the list
# of libraries a desktop system provides (tools/appimage/system_libs.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build=build-package
out="$(realpath -m "${1:-$build/out}")"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target ember_saga zr_host_assets appimage_runtime
mkdir -p "$out"

appdir="$build/AppDir"
rm -rf "$appdir"
DESTDIR="$appdir" cmake --install "$build" --prefix /usr >/dev/null
strip --strip-unneeded "$appdir/usr/games/ember_saga"
install -m 755 tools/appimage/AppRun "$appdir/AppRun"
cp tools/appimage/ember_saga.desktop "$appdir/ember_saga.desktop"
cp "$build/ember_saga.png" "$appdir/ember_saga.png"
ln -s ember_saga.png "$appdir/.DirIcon"

# Bundle what the system list does not name.
system_libs=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' tools/appimage/system_libs.txt | awk '{print $1}')
mkdir -p "$appdir/usr/lib"
bundled=()
while read -r name _ path _; do
  [ -n "$path" ] && [ -f "$path" ] || continue
  if grep -qxF "$name" <<< "$system_libs"; then continue; fi
  cp -L "$path" "$appdir/usr/lib/$name"
  strip --strip-unneeded "$appdir/usr/lib/$name" 2>/dev/null || true
  bundled+=("$name")
done < <(ldd "$appdir/usr/games/ember_saga" | grep '=> /')

image="$out/ember_saga_linux_x86_64.AppImage"
rm -f "$build/AppDir.squashfs" "$image"
mksquashfs "$appdir" "$build/AppDir.squashfs" -comp gzip -root-owned -noappend -quiet >/dev/null
cat "$build/appimage_runtime" "$build/AppDir.squashfs" > "$image"
chmod 755 "$image"

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"

echo "AppImage: $image ($(du -h "$image" | cut -f1))"
echo "Debian package: $(ls "$out"/*.deb)"
echo "Bundled libraries (${#bundled[@]}): ${bundled[*]}"

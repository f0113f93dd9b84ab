#!/usr/bin/env bash
# Checks the packages tools/package.sh made, as a player would get them:
#   - every library of the bundled program resolves inside the AppDir or
#     to one the system list says a desktop provides;
#   - the demo plays headless from the AppImage (extract-and-run), with no
#     argument (the one .jar in the working directory is found);
#   - the demo plays from the Debian package's tree (dpkg -x), which finds
#     its own files in /usr/share/ember_saga of that tree.
# tools/check_package.sh [OUT]   (OUT as given to tools/package.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-package
out="$(realpath -m "${1:-$build/out}")"
image="$out/ember_saga_linux_x86_64.AppImage"
deb=$(ls "$out"/*.deb)
demo="$(realpath build/demo.jar)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/xdg"
fail=0

system_libs=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' tools/appimage/system_libs.txt | awk '{print $1}')
(cd "$work" && "$image" --appimage-extract > /dev/null)
appdir="$work/squashfs-root"
while read -r name _ path _; do
  case "$path" in
    "$appdir/"*) ;;
    *) grep -qxF "$name" <<< "$system_libs" || { echo "unresolved outside the AppDir: $name => $path"; fail=1; } ;;
  esac
done < <(LD_LIBRARY_PATH="$appdir/usr/lib" ldd "$appdir/usr/games/ember_saga" | grep '=>')
echo "libraries: $(ls "$appdir/usr/lib" | wc -l) bundled, the rest from the system list"

# Plays for a few seconds; the log must show the frame loop and the synthesizer.
plays() {
  local what="$1" dir="$2"
  shift 2
  (cd "$dir" && timeout 6 "$@" > run.out 2>&1) || true
  if grep -q "Loop principal iniciado" "$dir/ember_saga.log" && grep -q "Sintetizador MIDI inicializado" "$dir/ember_saga.log"; then
    echo "plays: $what"
  else
    echo "does not play: $what"; cat "$dir/ember_saga.log" "$dir/run.out"; fail=1
  fi
}

mkdir -p "$work/appimage" && cp "$demo" "$work/appimage/"
APPIMAGE_EXTRACT_AND_RUN=1 plays "AppImage, the .jar found in the working directory" "$work/appimage" "$image"
mkdir -p "$work/deb-run" && dpkg -x "$deb" "$work/root"
plays "Debian package tree" "$work/deb-run" "$work/root/usr/games/ember_saga" "$demo"
echo "AppImage size: $(stat -c %s "$image") bytes"
exit $fail

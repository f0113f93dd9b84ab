#!/usr/bin/env bash
# Builds the release packages of the host, in Release:
#   OUT/ember_saga_linux_x86_64.AppImage   (the file the updater installs)
#   OUT/ember-saga_<version>_amd64.deb
# tools/package.sh [OUT]    (OUT defaults to build-package/out)
#
# The AppImage is our runtime (tools/appimage/runtime.c) followed by a
# gzip squashfs of an AppDir (tools/appimage/make_appimage.sh): AppRun, the
# desktop entry and icon, the installed tree (usr/games/ember_saga,
# usr/share/ember_saga/...) and, in usr/lib, every shared library the
# program needs that is not on the list of libraries a desktop system
# provides (tools/appimage/system_libs.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build=build-package
out="$(realpath -m "${1:-$build/out}")"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target ember_saga zr_host_assets appimage_runtime
mkdir -p "$out"

tree="$build/tree"
rm -rf "$tree"
DESTDIR="$tree" cmake --install "$build" --prefix /usr >/dev/null
strip --strip-unneeded "$tree/usr/games/ember_saga"
image="$out/ember_saga_linux_x86_64.AppImage"
rm -f "$image"
mapfile -t bundled < <(tools/appimage/make_appimage.sh "$tree" "$build/appimage_runtime" "$image")
[ -x "$image" ] || { echo "package.sh: the AppImage was not made" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"

echo "AppImage: $image ($(du -h "$image" | cut -f1))"
echo "Debian package: $(ls "$out"/*.deb)"
echo "Bundled libraries (${#bundled[@]}): ${bundled[*]}"

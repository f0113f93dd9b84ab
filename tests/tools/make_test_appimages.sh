#!/usr/bin/env bash
# Packs the test build's program, and the same program of a later version,
# as two AppImages the way a release is packed:
#   make_test_appimages.sh PROGRAM NEXT_PROGRAM ASSET_DIR ICON RUNTIME OUT_DIR
# gives OUT_DIR/old.AppImage and OUT_DIR/new.AppImage.
set -euo pipefail
program="$1" next="$2" assets="$3" icon="$4" runtime="$5" out="$6"
make_appimage="$(cd "$(dirname "$0")/../.." && pwd)/tools/appimage/make_appimage.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for pair in "old:$program" "new:$next"; do
  name="${pair%%:*}" binary="${pair#*:}"
  tree="$work/$name"
  mkdir -p "$tree/usr/games" "$tree/usr/share/ember_saga" "$tree/usr/share/icons/hicolor/256x256/apps"
  strip --strip-debug -o "$tree/usr/games/ember_saga" "$binary"
  cp -a "$assets/." "$tree/usr/share/ember_saga/"
  cp "$icon" "$tree/usr/share/icons/hicolor/256x256/apps/ember_saga.png"
  "$make_appimage" "$tree" "$runtime" "$out/$name.AppImage" > /dev/null
done

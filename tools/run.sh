#!/usr/bin/env bash
# Installs what is missing, builds the host and starts the game.
#   tools/run.sh [GAME.jar | DATA_DIR]
# Without an argument the game is looked for in reference/extracted (and the
# other places of the host's search list) of this checkout, unpacked or as
# a single .jar; when no game is installed there, the bundled demo starts
# instead.
#
# The host runs inside the build directory: the build draws its pictures
# and copies its font and SoundFont into build/assets, where the host's
# asset search finds them ("assets/ui/...", "assets/fonts/...", ...), and
# the search for the game's data reaches this checkout through "../".
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target ember_saga zr_demo_data zr_host_assets
if [ $# -gt 0 ]; then
  data="$1"
  shift
  set -- "$(realpath -m "$data")" "$@"
elif [ ! -f reference/extracted/META-INF/MANIFEST.MF ] && [ ! -f assets/META-INF/MANIFEST.MF ] &&
  ! compgen -G 'reference/extracted/*.[jJ][aA][rR]' > /dev/null && ! compgen -G 'assets/*.[jJ][aA][rR]' > /dev/null; then
  set -- "$PWD/build/demo"
fi
cd build
exec ./ember_saga "$@"

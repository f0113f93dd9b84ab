#!/usr/bin/env bash
# Installs what is missing, builds the host and starts the game.
#   tools/run.sh [DATA_DIR]
# Without DATA_DIR the game is looked for in reference/extracted (and the
# other places of the host's search list) under this directory; when no
# game is installed there, the bundled demo starts instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target ember_saga zr_demo_data
if [ $# -eq 0 ] && [ ! -f reference/extracted/META-INF/MANIFEST.MF ] && [ ! -f assets/META-INF/MANIFEST.MF ]; then
  set -- build/demo
fi
exec build/ember_saga "$@"

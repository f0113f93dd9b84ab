#!/usr/bin/env bash
# tools/fuzz.sh TARGET [SECONDS]: runs one libFuzzer harness (tests/fuzz/
# fuzz_TARGET.cpp) for SECONDS (default 60) from its seed corpus. New
# interesting inputs gather in build-fuzz/corpus/TARGET; an input that makes
# it fail is written to tests/fuzz/crashes/TARGET/, where the test suite
# replays it from then on. Builds with clang in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
targets="classfile midi rms rgba image settings json package"
if [ $# -lt 1 ] || ! grep -qw -- "$1" <<< "$targets"; then
  echo "usage: tools/fuzz.sh TARGET [SECONDS]; targets: $targets" >&2
  exit 2
fi
target=$1 seconds=${2:-60}

tools/setup.sh
if ! command -v clang++-14 >/dev/null; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends clang-14
fi
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZR_TESTS=OFF -DZR_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "zr_fuzz_$target" >/dev/null

mkdir -p "build-fuzz/corpus/$target" "tests/fuzz/crashes/$target"
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
exec "build-fuzz/fuzz/zr_fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="tests/fuzz/crashes/$target/" "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target"

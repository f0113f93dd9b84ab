#!/usr/bin/env bash
# The interpreter benchmark suite: every program of bench/java/ run on our
# VM (zr_run), on the JDK's interpreter (java -Xint) and on the JDK with its
# JIT (java), over the same class files.
#
#   bench/run.sh [-n RUNS] [-s SCALE_PERCENT] [-b BUILD_DIR] [BENCHMARK...]
#
#   -n RUNS    runs of each program on each of the three (default 3); the
#              table shows the median time and the largest peak RSS
#   -s PCT     work size in percent of each program's own constant, passed
#              to the programs as their argument (default: none, i.e. 100)
#   -b DIR     Release build directory (default build-release)
#   BENCHMARK  names of programs to run (default: all of bench/java/)
#
# It builds in Release mode first. Every run must end with status 0 and
# print exactly what the first run of our VM printed (the checksum line);
# otherwise the script stops with the difference and status 1. The table
# goes to standard output, progress to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
scale=""
build=build-release
while getopts "n:s:b:h" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    s) scale=$OPTARG ;;
    b) build=$OPTARG ;;
    *) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then echo "bench/run.sh: -n wants a positive count" >&2; exit 2; fi
if [ -n "$scale" ] && ! [[ $scale =~ ^[1-9][0-9]*$ ]]; then
  echo "bench/run.sh: -s wants a positive percentage" >&2
  exit 2
fi

tools/setup.sh
echo "Building (Release) in $build ..." >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZR_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target zr_run zr_bench_java zr_bench_measure >/dev/null

# -b may be relative (to the source tree) or absolute.
build=$(cd "$build" && pwd)
zr_run=$build/zr_run
measure=$build/bench/zr_bench_measure
classes=$build/java/bench
java=$(command -v java)

if [ $# -gt 0 ]; then
  benches=("$@")
else
  benches=()
  for src in bench/java/*.java; do
    name=$(basename "$src" .java)
    [ "$name" = Startup ] || benches+=("$name")
  done
fi
for b in "${benches[@]}"; do
  if [ ! -f "$classes/$b.class" ]; then echo "bench/run.sh: no benchmark named $b" >&2; exit 2; fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

engines=(zr xint jit)
# set_cmd ENGINE CLASS [ARGS...]: the command line of one run, in ${cmd[@]}.
set_cmd() {
  local engine=$1
  shift
  case $engine in
    zr) cmd=("$zr_run" "$classes" "$@") ;;
    xint) cmd=("$java" -Xint -cp "$classes" "$@") ;;
    jit) cmd=("$java" -cp "$classes" "$@") ;;
  esac
}

# run_once ENGINE CLASS [ARGS...]: one measured run; appends "seconds rss_kb"
# to $work/ENGINE.times and leaves the program's output in $work/out.
run_once() {
  local engine=$1
  local -a cmd
  set_cmd "$@"
  local rc=0
  "$measure" "$work/result" "${cmd[@]}" > "$work/out" 2> "$work/err" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo >&2
    echo "FAILED: $2 on $engine exited with status $rc" >&2
    echo "command: ${cmd[*]}" >&2
    tail -n 20 "$work/err" >&2
    exit 1
  fi
  local secs rss
  read -r secs rss _ < "$work/result"
  echo "$secs $rss" >> "$work/$engine.times"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_of() { awk -v c="$2" '{ print $c }' "$1"; }

rows=()
ratios=()
for b in "${benches[@]}"; do
  printf '%s' "$b" >&2
  rm -f "$work"/*.times "$work/reference"
  # Rounds alternate the three so that a noisy moment hits all of them alike.
  for ((r = 0; r < runs; r++)); do
    for e in "${engines[@]}"; do
      run_once "$e" "$b" ${scale:+"$scale"}
      if [ ! -f "$work/reference" ]; then
        cp "$work/out" "$work/reference"
        if [ ! -s "$work/reference" ]; then
          echo >&2
          echo "FAILED: $b printed nothing on $e" >&2
          exit 1
        fi
      elif ! cmp -s "$work/reference" "$work/out"; then
        echo >&2
        echo "CHECKSUM MISMATCH: $b on $e (run $((r + 1))) disagrees with zr_run's first run" >&2
        diff -u --label "zr_run" --label "$e" "$work/reference" "$work/out" >&2 || true
        exit 1
      fi
      printf '.' >&2
    done
  done
  echo " $(head -n 1 "$work/reference")" >&2

  t_zr=$(column_of "$work/zr.times" 1 | median)
  t_xint=$(column_of "$work/xint.times" 1 | median)
  t_jit=$(column_of "$work/jit.times" 1 | median)
  m_zr=$(column_of "$work/zr.times" 2 | sort -n | tail -n 1)
  m_xint=$(column_of "$work/xint.times" 2 | sort -n | tail -n 1)
  m_jit=$(column_of "$work/jit.times" 2 | sort -n | tail -n 1)
  ratio=$(awk -v x="$t_xint" -v z="$t_zr" 'BEGIN { printf "%.3f", x / z }')
  ratios+=("$ratio")
  rows+=("$(awk -v b="$b" -v z="$t_zr" -v x="$t_xint" -v j="$t_jit" -v r="$ratio" \
    -v mz="$m_zr" -v mx="$m_xint" -v mj="$m_jit" \
    'BEGIN { printf "%-12s %9.3f %9.3f %9.3f %9.2f %9.1f %9.1f %9.1f", b, z, x, j, r, mz / 1024, mx / 1024, mj / 1024 }')")
done

# Start-up: a program whose main returns at once, timed like the others
# (process start to process end, nothing subtracted).
startup_runs=$((runs > 10 ? runs : 10))
printf 'start-up' >&2
for e in "${engines[@]}"; do
  rm -f "$work/$e.times"
  for ((r = 0; r < startup_runs; r++)); do
    run_once "$e" Startup
  done
  printf '.' >&2
done
echo >&2
s_zr=$(column_of "$work/zr.times" 1 | median)
s_xint=$(column_of "$work/xint.times" 1 | median)
s_jit=$(column_of "$work/jit.times" 1 | median)
sm_zr=$(column_of "$work/zr.times" 2 | sort -n | tail -n 1)

echo "Interpreter benchmarks: $(git rev-parse --short HEAD 2>/dev/null || echo '?'), $(nproc) cores," \
  "$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $runs runs each${scale:+, scale $scale%}"
echo "Times are medians of wall-clock seconds; RSS is the largest peak resident set (MiB)."
echo
printf '%-12s %9s %9s %9s %9s %9s %9s %9s\n' benchmark zr_run "java-Xint" java "Xint/zr" "RSS zr" "RSS Xint" "RSS java"
printf '%s\n' "${rows[@]}"
echo
printf '%s\n' "${ratios[@]}" | awk '{ s += log($1); n++ } END { printf "geometric mean of java-Xint/zr_run: %.2f over %d benchmarks\n", exp(s / n), n }'
awk -v z="$s_zr" -v x="$s_xint" -v j="$s_jit" -v m="$sm_zr" -v n="$startup_runs" 'BEGIN {
  printf "start-up (main returns at once, median of %d): zr_run %.1f ms (RSS %.1f MiB), java -Xint %.1f ms, java %.1f ms\n", n, z * 1000, m / 1024, x * 1000, j * 1000 }'

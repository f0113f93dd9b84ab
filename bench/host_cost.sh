#!/usr/bin/env bash
# What the windowed host costs while a player looks at it: the demo in a
# virtual X display (Xvfb, Mesa's software OpenGL), driven by scripted
# input, for three scenes on the OpenGL and on the software renderer.
#
#   bench/host_cost.sh [SECONDS]
#
#   SECONDS    length of each measurement (default 60), taken after a
#              warm-up that starts the program and reaches the scene
#
# Scenes: "title" (the title screen, idle), "walk" (on the map, walking
# right and left), "overlay" (on the map with the touch overlay on and an
# on-screen message always showing: F3 pressed three times every two
# seconds, which leaves the scale filter as it was).
#
# For each run the table gives the host's CPU time as a share of one core,
# its peak resident memory (VmHWM) and the X server's CPU share over the
# same seconds. Environment: BUILD_DIR (default build; ember_saga and the
# demo are built there when missing), SDL_AUDIODRIVER (default dummy, so
# the music is synthesised as on a desktop), WARMUP (seconds, default 5),
# RENDERERS (default "opengl software"; each is set as SDL_RENDER_DRIVER,
# whereas the host left to itself takes the software one on a machine
# without a graphics device).
# The table goes to standard output; progress, and where each run's resident
# memory lies at the end of its measurement, to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then echo "bench/host_cost.sh: SECONDS must be a positive whole number" >&2; exit 2; fi
warmup=${WARMUP:-5}
build=${BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac

tools/setup.sh --bench >&2
if [ ! -x "$build/ember_saga" ] || { [ ! -e "$build/demo.jar" ] && [ ! -d "$build/demo" ]; }; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
  cmake --build "$build" -j2 --target ember_saga zr_demo_data >&2
fi
data=$build/demo.jar
[ -e "$data" ] || data=$build/demo

work=$(mktemp -d /tmp/zr_host_cost_XXXXXX)
xvfb_pid=""
host_pid=""
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=""
for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "bench/host_cost.sh: no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "bench/host_cost.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# CPU ticks (user + system) a process has used so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# Where the resident memory of a process lies now, in MB: the GL driver
# (Mesa and LLVM), the program's own heap and anonymous memory, the X
# shared-memory image, and every other mapping.
memory_parts() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 }
       /^Rss:/ {
         part = "other"
         if (name ~ /libLLVM|_dri\.so|libGL|libglapi|libgallium|libEGL/) part = "gl-driver"
         else if (name == "" || name == "[heap]") part = "heap+anon"
         else if (name ~ /SYSV/) part = "x-shm"
         else if (name ~ /ember_saga/) part = "program"
         kb[part] += $2
       }
       END { for (p in kb) printf "%s %.1f  ", p, kb[p] / 1024; print "" }' "/proc/$1/smaps"
}

# The scripted input of a scene; everything happens in the warm-up except
# what keeps the scene going, and the quit comes after the measurement.
script() {
  local scene=$1 end_ms=$(( (warmup + seconds + 2) * 1000 ))
  echo "# $scene"
  if [ "$scene" != title ]; then
    echo "1500 5 down"
    echo "1600 5 up"
  fi
  case $scene in
    walk)
      for ((t = 2500; t < end_ms; t += 2400)); do
        echo "$t Right down"; echo "$((t + 1000)) Right up"
        echo "$((t + 1200)) Left down"; echo "$((t + 2200)) Left up"
      done ;;
    overlay)
      # The eye button of the default 960 x 720 window, bottom left.
      echo "2500 touch 0.041 0.912 down"
      echo "2550 touch 0.041 0.912 up"
      for ((t = 3000; t < end_ms; t += 2000)); do
        for k in 0 1 2; do echo "$((t + 60 * k)) F3 down"; echo "$((t + 60 * k + 30)) F3 up"; done
      done ;;
  esac
  echo "$end_ms quit"
}

printf '%-9s %-8s %8s %14s %9s  %s\n' renderer scene "cpu %" "peak RSS MB" "X cpu %" "frames presented / uploaded (whole run)"
for renderer in ${RENDERERS:-opengl software}; do
  for scene in title walk overlay; do
    echo "bench/host_cost.sh: $renderer $scene (${warmup} s + ${seconds} s)" >&2
    run=$work/$renderer-$scene
    mkdir -p "$run/data"
    script "$scene" >"$run/keys.txt"
    (
      # From the build directory, as tools/run.sh starts it: the SoundFont
      # and the host's art are found there, so the music plays.
      cd "$build"
      export DISPLAY=":$display" XDG_DATA_HOME="$run/data" ZR_INPUT_SCRIPT="$run/keys.txt"
      export SDL_RENDER_DRIVER=$renderer SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
      exec "$build/ember_saga" "$data" >"$run/out.txt" 2>&1
    ) &
    host_pid=$!
    sleep "$warmup"
    if ! kill -0 "$host_pid" 2>/dev/null; then
      echo "bench/host_cost.sh: the host ended early:" >&2; tail -20 "$run/out.txt" >&2; exit 1
    fi
    h0=$(ticks "$host_pid"); x0=$(ticks "$xvfb_pid")
    sleep "$seconds"
    h1=$(ticks "$host_pid"); x1=$(ticks "$xvfb_pid")
    hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$host_pid/status")
    echo "bench/host_cost.sh: $renderer $scene resident now (MB): $(memory_parts "$host_pid")" >&2
    for _ in $(seq 100); do kill -0 "$host_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$host_pid" 2>/dev/null || true
    wait "$host_pid" 2>/dev/null || true
    host_pid=""
    grep -q "Renderer: $renderer" "$run/out.txt" ||
      echo "bench/host_cost.sh: warning: $(grep -m1 'Renderer:' "$run/out.txt" || echo 'no renderer line')" >&2
    # The host's own count at exit, where it keeps one.
    frames=$(sed -n 's/^\[Video\] \([0-9]*\) quadros apresentados, \([0-9]*\) envios.*/\1 \/ \2/p' "$run/out.txt")
    awk -v r="$renderer" -v s="$scene" -v h=$((h1 - h0)) -v x=$((x1 - x0)) -v hz="$hz" -v secs="$seconds" -v kb="$hwm" \
      -v f="${frames:--}" \
      'BEGIN { printf "%-9s %-8s %8.2f %14.1f %9.2f  %s\n", r, s, 100 * h / hz / secs, kb / 1024, 100 * x / hz / secs, f }'
  done
done

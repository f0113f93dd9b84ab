#!/usr/bin/env bash
# tools/include_graph.sh [--check] [SRC_DIR]
#
# Prints which folders of the source tree include which others, one arrow
# per line with the number of #include lines behind it, and the outside
# libraries each folder includes. With --check it also names every include
# that crosses an arrow the layers forbid, and exits 1 when there is one.
#
# The layers, and the only directions in which they may include:
#   vm  <-  natives + midp (the class library)  <-  platform  <-  features  <-  app
# SDL and SDL_mixer belong to platform, features and app; FluidSynth to
# platform, as does libzip; curl and OpenSSL to features.
set -euo pipefail

check=0
if [[ "${1:-}" == "--check" ]]; then
  check=1
  shift
fi
src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"

# rank of each folder: a folder may include its own rank and those below
declare -A rank=([vm]=0 [natives]=1 [midp]=1 [platform]=2 [features]=3 [app]=4)
# outside libraries: header prefix -> folders allowed to include it
declare -A outside=(
  [SDL]="platform features app"
  [fluidsynth]="platform"
  [curl/]="features"
  [openssl/]="features"
  [zip.h]="platform"
)

declare -A arrows=()
declare -A libs=()
violations=()

for path in "$src"/*/*.{h,cpp}; do
  [[ -e "$path" ]] || continue
  from=$(basename "$(dirname "$path")")
  [[ -n "${rank[$from]:-}" ]] || continue
  file="${path#"$src"/}"
  while IFS= read -r line; do
    if [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(([a-z_]+)/[^\"]+)\" ]]; then
      included="${BASH_REMATCH[1]}"
      to="${BASH_REMATCH[2]}"
      [[ "$to" == "$from" ]] && continue
      arrows["$from -> $to"]=$(( ${arrows["$from -> $to"]:-0} + 1 ))
      if [[ -z "${rank[$to]:-}" || ${rank[$to]} -gt ${rank[$from]} ]]; then
        violations+=("$file includes \"$included\" ($from may not include $to)")
      fi
    elif [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header="${BASH_REMATCH[1]}"
      for prefix in "${!outside[@]}"; do
        [[ "$header" == "$prefix"* ]] || continue
        libs["$from uses ${prefix%/}"]=1
        if [[ " ${outside[$prefix]} " != *" $from "* ]]; then
          violations+=("$file includes <$header> (only ${outside[$prefix]// /, } may)")
        fi
      done
    fi
  done < "$path"
done

for arrow in "${!arrows[@]}"; do echo "$arrow  ${arrows[$arrow]}"; done | sort
for lib in "${!libs[@]}"; do echo "$lib"; done | sort

if (( check )); then
  if (( ${#violations[@]} )); then
    printf 'forbidden: %s\n' "${violations[@]}" >&2
    exit 1
  fi
  echo "no include crosses a forbidden arrow"
fi

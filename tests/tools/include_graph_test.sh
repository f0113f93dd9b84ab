#!/usr/bin/env bash
# The layer check must refuse a tree with an include across a forbidden
# arrow (upwards, out of vm, an outside library in the wrong layer) and
# accept one whose includes all go downwards.
set -uo pipefail
script="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{vm,natives,midp,platform,features,app}

write() { printf '%s\n' "${@:2}" > "$tree/$1"; }
write vm/vm.h '#pragma once'
write natives/natives.h '#include "vm/vm.h"'
write midp/midp.h '#include "natives/natives.h"' '#include <stb/stb_image.h>'
write platform/window.cpp '#include <SDL.h>' '#include <fluidsynth.h>' '#include "midp/midp.h"'
write features/net.cpp '#include <curl/curl.h>' '#include "platform/platform.h"'
write app/boot.cpp '#include "features/net.h"' '#include <SDL.h>'

fail=0
if ! out=$("$script" --check "$tree" 2>&1); then
  echo "a clean tree was refused:"; echo "$out"; fail=1
fi

# Each forbidden include alone, and the words the check must say about it.
cases=(
  'vm/host.cpp|#include "platform/platform.h"|vm/host.cpp includes "platform/platform.h" (vm may not include platform)'
  'midp/media.cpp|#include "platform/host.h"|midp may not include platform'
  'natives/hooks.cpp|#include "features/cheats.h"|natives may not include features'
  'platform/input.cpp|#include "features/cheats.h"|platform may not include features'
  'features/x.cpp|#include "app/boot.h"|features may not include app'
  'midp/media.cpp|#include <SDL_mixer.h>|midp/media.cpp includes <SDL_mixer.h>'
  'vm/x.cpp|#include <SDL.h>|vm/x.cpp includes <SDL.h>'
  'features/synth.cpp|#include <fluidsynth.h>|features/synth.cpp includes <fluidsynth.h>'
  'platform/net.cpp|#include <curl/curl.h>|platform/net.cpp includes <curl/curl.h>'
  'natives/sum.cpp|#include <openssl/evp.h>|natives/sum.cpp includes <openssl/evp.h>'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line says <<< "$c"
  write "$file" "$line"
  if out=$("$script" --check "$tree" 2>&1); then
    echo "not refused: $file: $line"; fail=1
  elif [[ "$out" != *"$says"* ]]; then
    echo "refused without naming it: $file: $line"; echo "$out"; fail=1
  fi
  rm "$tree/$file"
done
exit $fail

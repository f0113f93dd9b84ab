#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with, only those
# that are missing; a quick no-op when everything is already there.
# "--bench" adds what bench/host_cost.sh needs.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libcurl4-openssl-dev libssl-dev libstb-dev libfluidsynth-dev
  libgtest-dev openssl
  ecj default-jdk-headless jasmin-sable proguard-cli
  libzip-dev squashfs-tools libsquashfuse-dev libfuse3-dev
  timgm6mb-soundfont fonts-inter
)
# Benchmarks play the program in a virtual X display; the build and the
# test suite never need one.
if [ "${1:-}" = "--bench" ]; then packages+=(xvfb xauth); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

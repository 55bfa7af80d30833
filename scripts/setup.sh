#!/usr/bin/env bash
# Installs what the build, the game and the tests need, from Debian's packages.
# Idempotent: asks apt only for what is missing and prints nothing when all is there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    libsdl1.2-dev libx11-dev libgl-dev libglu1-mesa-dev libglew-dev libboost-all-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libasound2-dev libopenal-dev
    xvfb xauth mesa-utils libgl1-mesa-dri iproute2 libxml2-utils libxtst6
    libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
    espeak-ng python3
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
else
    sudo=
fi
echo "[SETUP] installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

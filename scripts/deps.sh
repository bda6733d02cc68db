#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git python3
  libvorbisidec-dev libvorbis-dev vorbis-tools libmpg123-dev libsamplerate0-dev lame
  libtinyxml2-dev rapidjson-dev libb64-dev
  libssl-dev openssl libcurl4-openssl-dev ca-certificates
  libzip-dev zipcmp zipmerge ziptool zip unzip
  libsqlite3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev fonts-ipafont-gothic
  nginx curl xvfb xauth xdg-utils desktop-file-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  alsa-utils sound-theme-freedesktop
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

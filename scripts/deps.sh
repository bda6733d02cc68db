#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Quiet and quick when everything is already there (one dpkg query); otherwise a line
# per step and apt's percentage.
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

installed=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null | awk '/^ii/ {printf "%s ", $2}') "
missing=()
for p in "${packages[@]}"; do
  case $installed in *" $p "*) ;; *) missing+=("$p") ;; esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "deps: ${#missing[@]} packages to install: ${missing[*]}"
echo "deps: updating the package lists"
$sudo apt-get update -qq
echo "deps: downloading and installing (a few minutes on a fresh machine)"
# apt's machine-readable status lines (fd 3) become one percentage per tenth.
$sudo apt-get install -y -qq --no-install-recommends -o APT::Status-Fd=3 "${missing[@]}" 3>&1 >/dev/null |
  awk -F: '/^(dl|pm)status:/ {
             step = ($1 == "dlstatus") ? "downloading" : "installing"
             tenth = int($3 / 10)
             if (step != last || tenth > shown) { printf "deps: %s %d%%\n", step, tenth * 10; fflush(); last = step; shown = tenth }
           }'

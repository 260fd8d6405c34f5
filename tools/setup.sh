#!/usr/bin/env bash
# Installs every Debian package Korvo needs to build, run and test.
# Idempotent: packages already present are left alone; apt-get update runs once per call
# and only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake ninja-build ccache lld pkg-config git clang-14 libclang-rt-14-dev
  # framework libraries
  libluajit-5.1-dev libssl-dev libasio-dev nlohmann-json3-dev
  libprotobuf-dev protobuf-compiler zlib1g-dev liblzma-dev libarchive-dev libphysfs-dev
  libpng-dev libfreetype-dev libglew-dev libopenal-dev libogg-dev libvorbis-dev
  libspdlog-dev libfmt-dev libutfcpp-dev libqrcodegencpp-dev libinih-dev libabsl-dev
  uuid-dev libboost-dev libpcre2-dev
  # window system
  libx11-dev libxcursor-dev libxtst-dev libgl-dev libgl1-mesa-dri libglx-mesa0 mesa-utils
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libyaml-cpp-dev xvfb xauth xdotool xclip x11-xkb-utils
  x11-utils
  # the QR-code tests read their pictures back with zbarimg
  zbar-tools
  # run time: xdg-open, through which openUrl and openDir hand addresses and folders to the desktop;
  # the font of the bundled modules (and of the text tests)
  xdg-utils fonts-dejavu-core
)

# One question to dpkg for the whole list: asked package by package it takes a second.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

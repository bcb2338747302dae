#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the benchmarks need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev
  qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin
  libcurl4-openssl-dev
  libsqlcipher-dev sqlcipher nettle-dev
  libcpp-httplib-dev
  libxlsxwriter-dev libzip-dev
  xvfb xauth trayer x11-utils xdotool imagemagick fonts-droid-fallback
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 time clang-format curl
  clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the benchmarks and
# the fuzz targets (clang with its libFuzzer runtime) need, when any is
# missing; nlohmann-json3-dev is the independent JSON parser of the tests and
# fuzz targets only; oneTBB runs whole files on every core and help2man
# writes the manual pages. Packages named as arguments are installed with
# them when missing. Runs as root (apt-get).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev
  proj-bin libproj-dev proj-data libsqlite3-dev
  clang libclang-rt-14-dev
  nlohmann-json3-dev
  libtbb-dev help2man
)
# Whatever the caller needs besides (scripts/package.sh: the packaging tools).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

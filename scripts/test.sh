#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks included) and runs
# every test; then runs the tests of the computation, the engine and
# zomerak-convert again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and every fuzz target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 600 -j2

# The sanitizer build: no desktop program (Qt's own code is not ours to
# check and would double the time), no benchmarks.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOMERAK_SANITIZE=ON \
  -DZOMERAK_BUILD_UI=OFF -DZOMERAK_BUILD_BENCH=OFF
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure --timeout 600 -j2

scripts/fuzz.sh 30

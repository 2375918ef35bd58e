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

# Runs CTest in a build folder and adds its counts to the totals.
passed=0
failed=0
run_tests() {
  local log
  log=$(mktemp)
  local status=0
  ctest --test-dir "$1" --output-on-failure --timeout 600 -j2 | tee "$log" || status=$?
  local line
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  rm -f "$log"
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  if ((status != 0)); then
    echo "tests: $passed passed, $failed failed"
    exit "$status"
  fi
}

run_tests build

# The sanitizer build: no desktop program (Qt's own code is not ours to
# check and would double the time), no benchmarks.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOMERAK_SANITIZE=ON \
  -DZOMERAK_BUILD_UI=OFF -DZOMERAK_BUILD_BENCH=OFF
cmake --build build-asan
run_tests build-asan

scripts/fuzz.sh 30

echo "tests: $passed passed, $failed failed"

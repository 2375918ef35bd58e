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

# Runs CTest in a build folder and adds its counts to the totals. The counts
# come from the JUnit report CTest writes (its <testsuite> element carries
# tests= and failures=), not from the text it prints.
passed=0
failed=0
run_tests() {
  local report="$PWD/$1/ctest-results.xml"
  rm -f "$report"
  local status=0
  ctest --test-dir "$1" --output-on-failure --timeout 600 -j2 --output-junit "$report" || status=$?
  if [[ -f $report ]]; then
    local suite total failures
    suite=$(tr '\n\t' '  ' <"$report" | grep -m1 -o '<testsuite [^>]*>' || true)
    total=$(sed -n 's/.* tests="\([0-9]*\)".*/\1/p' <<<"$suite")
    failures=$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$suite")
    failed=$((failed + ${failures:-0}))
    passed=$((passed + ${total:-0} - ${failures:-0}))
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

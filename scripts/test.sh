#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks included) and runs
# every test; then runs the tests of the computation, the engine and
# zomerak-convert again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and under ThreadSanitizer, and every fuzz target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
export QT_QPA_PLATFORM=offscreen

# Runs CTest in a build folder (further arguments go to CTest) and adds its
# counts to the totals. The counts
# come from the JUnit report CTest writes (its <testsuite> element carries
# tests= and failures=), not from the text it prints.
passed=0
failed=0
run_tests() {
  local report="$PWD/$1/ctest-results.xml"
  rm -f "$report"
  local status=0
  ctest --test-dir "$1" --output-on-failure --timeout 600 -j2 --output-junit "$report" "${@:2}" || status=$?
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

# The thread checker, over the tests that run whole files on several
# workers: the computation, the engine and zomerak-convert, built alone (no
# desktop, benchmarks or EPSG code). A report fails its test. oneTBB is the
# system's and not instrumented: scripts/tsan.supp names what may be
# suppressed inside it, and nothing else.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOMERAK_SANITIZE_THREAD=ON \
  -DZOMERAK_BUILD_UI=OFF -DZOMERAK_BUILD_BENCH=OFF -DZOMERAK_EPSG=OFF
cmake --build build-tsan --target core_tests conversion_tests datafiles_tests app_tests
# The checker runs a signal's handler only when the thread it reached next
# enters a function the checker wraps; a worker asleep inside oneTBB never
# does, so a SIGTERM to a live feed waiting for input is never taken there:
# the live-feed stop tests are left to the other builds.
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp history_size=4"
run_tests build-tsan -E '_NOT_BUILT$|^ConvertStream\.LiveFeed'
unset TSAN_OPTIONS

scripts/fuzz.sh 30

echo "tests: $passed passed, $failed failed"

#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang++ (AddressSanitizer
# and UndefinedBehaviorSanitizer on) in build-fuzz and runs each one for
# SECONDS (default 30), one after the other. A target that finds an input
# breaking one of its properties, a crash or a hang stops with the input
# saved in build-fuzz/findings/; the script then fails.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Each target starts from its seed corpus in tests/fuzz/corpus/<target> and
# keeps what it learns in build-fuzz/corpus/<target>, so later runs go on
# from there; the repository's seeds stay small and are never written.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  mapfile -t targets < tests/fuzz/targets.txt
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZOMERAK_FUZZ=ON -DZOMERAK_BUILD_UI=OFF -DZOMERAK_BUILD_TESTS=OFF -DZOMERAK_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target zomerak_fuzz

# Longest input each target is given (bytes).
max_len() {
  case "$1" in
    config_fuzz) echo 16384 ;;
    leading_number_fuzz | angles_formats_fuzz | angle_reader_fuzz) echo 512 ;;
    *) echo 4096 ;;
  esac
}

mkdir -p build-fuzz/findings
failed=()
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: ${seconds} s"
  if ! build-fuzz/bin/"$target" "$corpus" "tests/fuzz/corpus/$target" \
      -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/findings/$target-" -print_final_stats=1 2>"build-fuzz/$target.log"; then
    failed+=("$target")
    tail -n 40 "build-fuzz/$target.log" >&2
  else
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "build-fuzz/$target.log" || true
  fi
done

if ((${#failed[@]})); then
  echo "Fuzzing found inputs that break: ${failed[*]} (see build-fuzz/findings/)" >&2
  exit 1
fi
echo "Fuzzing: no findings."

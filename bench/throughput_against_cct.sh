#!/bin/bash
# Makes an XYZ points file of 1,000,000 grid points in AGD66 / AMG zone 55,
# converts it to GDA2020 / MGA with zomerak_bench (BM_ProcessFileXyz...) and,
# where PROJ's cct is installed, runs the same job through cct in the same
# run and prints the ratio of the two throughputs.
#
#   bench/throughput_against_cct.sh [ZOMERAK_BENCH [INPUT_FILE]]
#
# ZOMERAK_BENCH defaults to build/bin/zomerak_bench under the repository,
# INPUT_FILE to /tmp/zomerak_xyz_input.xyz; POINTS overrides the count and
# ROUNDS the number of rounds (3). Both tools are measured in CPU seconds
# (user + system), which stay fair when other work shares the machine; each
# round runs the two back to back and prints its ratio, and the last line is
# the median ratio.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-$here/../build/bin/zomerak_bench}
input=${2:-/tmp/zomerak_xyz_input.xyz}
points=${POINTS:-1000000}

# Eastings 200 to 800 km, northings 5150 to 6250 km (zone 55, south of the
# equator), heights -50 to 1500 m, three decimals; the same file every run.
awk -v n="$points" 'BEGIN {
  srand(1)
  for (i = 0; i < n; i++)
    printf "%.3f %.3f %.3f\n", 200000 + 600000 * rand(), 5150000 + 1100000 * rand(), -50 + 1550 * rand()
}' > "$input"
echo "input: $input, $points points, $(wc -c < "$input") bytes"

if [ ! -x "$bench" ]; then
  echo "no benchmark at $bench (build the zomerak_bench target)" >&2
  exit 1
fi
# One round: our throughput and peak memory, then (where cct is installed)
# cct's on the same file right after, so that both see the same machine.
ours_once() {
  ZOMERAK_BENCH_XYZ="$input" "$bench" --benchmark_filter='BM_ProcessFileXyz' --benchmark_format=csv 2>/dev/null |
    awk -F, '
      NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
      /BM_ProcessFileXyz/ { print $col["\"points_per_second\""], $col["\"peak_rss_mb\""] }'
  rm -f "$input.out"
}

# The same job: inverse UTM on the Australian National spheroid, geocentric,
# AGD66's seven parameters (position vector) to WGS-84 = GDA2020, back to
# geographic and forward UTM on GRS80. cct writes 3 decimals, as we do.
pipeline="+proj=pipeline
  +step +inv +proj=utm +zone=55 +south +a=6378160 +rf=298.25
  +step +proj=cart +a=6378160 +rf=298.25
  +step +proj=helmert +x=-119.353 +y=-48.301 +z=139.484 +rx=0.415 +ry=0.26 +rz=0.437 +s=-0.613
        +convention=position_vector
  +step +inv +proj=cart +ellps=GRS80
  +step +proj=utm +zone=55 +south +ellps=GRS80"
cct_once() {
  local timing wall user system
  timing=$(mktemp)
  TIMEFORMAT='%R %U %S'
  { time cct -d 3 $pipeline "$input" > "$input.cct"; } 2> "$timing"
  read -r wall user system < "$timing"
  rm -f "$timing" "$input.cct"
  awk -v n="$points" -v user="$user" -v sys="$system" 'BEGIN { printf "%.0f\n", n / (user + sys) }'
}

# A shared or virtual machine's speed wanders from one run to the next:
# ROUNDS rounds (3 unless set), each round's ratio printed, and the median.
rounds=${ROUNDS:-3}
have_cct=1
command -v cct > /dev/null || have_cct=0
ratios=()
for ((r = 1; r <= rounds; r++)); do
  read -r ours peak <<< "$(ours_once)"
  if [ "$have_cct" = 1 ]; then
    theirs=$(cct_once)
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
    ratios+=("$ratio")
    printf 'round %d: zomerak %.0f, cct %.0f points per CPU second, ratio %s; peak memory %.1f MB\n' \
      "$r" "$ours" "$theirs" "$ratio" "$peak"
  else
    printf 'round %d: zomerak %.0f points per CPU second, peak memory %.1f MB\n' "$r" "$ours" "$peak"
  fi
done
if [ "$have_cct" = 0 ]; then
  echo "cct (Debian proj-bin) not installed: no comparison"
  exit 0
fi
printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "ratio:   %.2f (median zomerak / cct of %d rounds)\n", v[int((NR + 1) / 2)], NR }'

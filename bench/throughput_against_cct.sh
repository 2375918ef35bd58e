#!/bin/bash
# Makes an XYZ points file of 1,000,000 grid points in AGD66 / AMG zone 55,
# converts it to GDA2020 / MGA with zomerak_bench (BM_ProcessFileXyz...) and,
# where PROJ's cct is installed, runs the same job through cct in the same
# run and prints the ratio of the two throughputs.
#
#   bench/throughput_against_cct.sh [ZOMERAK_BENCH [INPUT_FILE]]
#
# ZOMERAK_BENCH defaults to build/bin/zomerak_bench under the repository,
# INPUT_FILE to /tmp/zomerak_xyz_input.xyz; POINTS overrides the count.
# Both tools are measured in CPU seconds (user + system), which stay fair when
# other work shares the machine; wall-clock seconds are printed as well.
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
csv=$(ZOMERAK_BENCH_XYZ="$input" "$bench" --benchmark_filter='BM_ProcessFileXyz' --benchmark_format=csv 2>/dev/null)
read -r ours peak <<< "$(printf '%s\n' "$csv" | awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
  /BM_ProcessFileXyz/ { print $col["\"points_per_second\""], $col["\"peak_rss_mb\""] }')"
printf 'zomerak: %.0f points per CPU second, peak memory %.1f MB\n' "$ours" "$peak"
rm -f "$input.out"

if ! command -v cct > /dev/null; then
  echo "cct (Debian proj-bin) not installed: no comparison"
  exit 0
fi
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
timing=$(mktemp)
TIMEFORMAT='%R %U %S'
{ time cct -d 3 $pipeline "$input" > "$input.cct"; } 2> "$timing"
read -r wall user system < "$timing"
rm -f "$timing" "$input.cct"
awk -v n="$points" -v ours="$ours" -v wall="$wall" -v user="$user" -v sys="$system" 'BEGIN {
  cpu = user + sys
  theirs = n / cpu
  printf "cct:     %.0f points per CPU second (%.2f s CPU, %.2f s wall)\n", theirs, cpu, wall
  printf "ratio:   %.2f (zomerak / cct)\n", ours / theirs
}'

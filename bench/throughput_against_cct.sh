#!/bin/bash
# Makes XYZ points files of 1,000,000 grid points, converts them with
# zomerak_bench and, where PROJ's cct is installed, runs the same jobs
# through cct in the same run and prints the ratio of the two throughputs.
# The jobs (JOBS, default both):
#   helmert  AGD66 / AMG zone 55 to GDA2020 / MGA, a seven-parameter shift
#            (BM_ProcessFileXyzAgd66ToGda2020);
#   grid     NTF (Paris) / Lambert II etendu to RGF93 / Lambert-93 through
#            France's NTv2 grid ntf_r93.gsb (BM_ProcessFileXyzNtfToLambert93).
#
#   bench/throughput_against_cct.sh [ZOMERAK_BENCH [INPUT_FOLDER]]
#
# ZOMERAK_BENCH defaults to build/bin/zomerak_bench under the repository,
# INPUT_FOLDER to /tmp; POINTS overrides the count and ROUNDS the number of
# rounds (3). Both tools are measured in CPU seconds (user + system), which
# stay fair when other work shares the machine; each round runs the two back
# to back and prints its ratio, and each job's last line is its median ratio.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-$here/../build/bin/zomerak_bench}
folder=${2:-/tmp}
points=${POINTS:-1000000}
rounds=${ROUNDS:-3}
jobs=${JOBS:-helmert grid}

if [ ! -x "$bench" ]; then
  echo "no benchmark at $bench (build the zomerak_bench target)" >&2
  exit 1
fi
have_cct=1
command -v cct > /dev/null || have_cct=0

# The input of a job: n random lines "E N H" within the ranges, three
# decimals, heights -50 to 1500 m; the same file every run.
make_input() {  # path east0 east1 north0 north1
  awk -v n="$points" -v e0="$2" -v e1="$3" -v n0="$4" -v n1="$5" 'BEGIN {
    srand(1)
    for (i = 0; i < n; i++)
      printf "%.3f %.3f %.3f\n", e0 + (e1 - e0) * rand(), n0 + (n1 - n0) * rand(), -50 + 1550 * rand()
  }' > "$1"
  echo "input: $1, $points points, $(wc -c < "$1") bytes"
}

# One round of ours: throughput and peak memory.
ours_once() {  # filter variable input
  env "$2=$3" "$bench" --benchmark_filter="$1" --benchmark_format=csv 2>/dev/null |
    awk -F, -v name="$1" '
      NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
      index($0, name) { print $col["\"points_per_second\""], $col["\"peak_rss_mb\""] }'
  rm -f "$3.out"
}

# One round of cct on the same file with the same pipeline. cct writes 3
# decimals, as we do.
cct_once() {  # input pipeline
  local timing wall user system
  timing=$(mktemp)
  TIMEFORMAT='%R %U %S'
  { time cct -d 3 $2 "$1" > "$1.cct"; } 2> "$timing"
  read -r wall user system < "$timing"
  rm -f "$timing" "$1.cct"
  awk -v n="$points" -v user="$user" -v sys="$system" 'BEGIN { printf "%.0f\n", n / (user + sys) }'
}

# A shared or virtual machine's speed wanders from one run to the next:
# ROUNDS rounds, each round's ratio printed, and the median.
compare() {  # job filter variable input pipeline
  local ratios=() ours peak theirs ratio r
  for ((r = 1; r <= rounds; r++)); do
    read -r ours peak <<< "$(ours_once "$2" "$3" "$4")"
    if [ "$have_cct" = 1 ]; then
      theirs=$(cct_once "$4" "$5")
      ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
      ratios+=("$ratio")
      printf '%s round %d: zomerak %.0f, cct %.0f points per CPU second, ratio %s; peak memory %.1f MB\n' \
        "$1" "$r" "$ours" "$theirs" "$ratio" "$peak"
    else
      printf '%s round %d: zomerak %.0f points per CPU second, peak memory %.1f MB\n' "$1" "$r" "$ours" "$peak"
    fi
  done
  if [ "$have_cct" = 1 ]; then
    printf '%s\n' "${ratios[@]}" | sort -n |
      awk -v job="$1" '{ v[NR] = $1 } END { printf "%s ratio: %.2f (median zomerak / cct of %d rounds)\n", job, v[int((NR + 1) / 2)], NR }'
  fi
}

# helmert: inverse UTM on the Australian National spheroid, geocentric,
# AGD66's seven parameters (position vector) to WGS-84 = GDA2020, back to
# geographic and forward UTM on GRS80. Eastings 200 to 800 km, northings
# 5150 to 6250 km (zone 55, south of the equator).
helmert_pipeline="+proj=pipeline
  +step +inv +proj=utm +zone=55 +south +a=6378160 +rf=298.25
  +step +proj=cart +a=6378160 +rf=298.25
  +step +proj=helmert +x=-119.353 +y=-48.301 +z=139.484 +rx=0.415 +ry=0.26 +rz=0.437 +s=-0.613
        +convention=position_vector
  +step +inv +proj=cart +ellps=GRS80
  +step +proj=utm +zone=55 +south +ellps=GRS80"

# grid: inverse Lambert II etendu on Clarke 1880 (IGN) from the Paris
# meridian, France's grid to RGF93, forward Lambert-93. Eastings 200 to
# 1000 km, northings 1800 to 2600 km: France, inside the grid.
grid_pipeline="+proj=pipeline
  +step +inv +proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=0 +k_0=0.99987742 +x_0=600000 +y_0=2200000
        +a=6378249.2 +rf=293.466021293627 +pm=paris
  +step +proj=hgridshift +grids=ntf_r93.gsb
  +step +proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80"

for job in $jobs; do
  case "$job" in
    helmert)
      input="$folder/zomerak_xyz_input.xyz"
      make_input "$input" 200000 800000 5150000 6250000
      compare helmert BM_ProcessFileXyzAgd66ToGda2020 ZOMERAK_BENCH_XYZ "$input" "$helmert_pipeline"
      ;;
    grid)
      input="$folder/zomerak_ntf_input.xyz"
      make_input "$input" 200000 1000000 1800000 2600000
      compare grid BM_ProcessFileXyzNtfToLambert93 ZOMERAK_BENCH_NTF_XYZ "$input" "$grid_pipeline"
      ;;
    *)
      echo "unknown job $job (helmert or grid)" >&2
      exit 2
      ;;
  esac
done
if [ "$have_cct" = 0 ]; then
  echo "cct (Debian proj-bin) not installed: no comparison"
fi

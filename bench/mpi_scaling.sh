#!/usr/bin/env bash
# The speed-up of a visibility run from 1 to 2 MPI processes (one thread each) and the
# bytes the processes exchange per chunk, as key<TAB>value lines.
#
#   bench/mpi_scaling.sh [BUILD_DIR [PHOTONS [REPEATS]]]
#
# BUILD_DIR is an MPI build (default build-mpi: bash scripts/setup.sh --mpi, then
# bash scripts/build.sh build-mpi -DSUITE_MPI=ON); PHOTONS per sensor (default 250000,
# about 12 s on one core of a 2-core machine); REPEATS runs of each (default 5), of which
# the median is taken. The same seed on both, so the outputs are checked to agree.
set -euo pipefail
build="${1:-build-mpi}"
photons="${2:-250000}"
repeats="${3:-5}"
orvel="$build/bin/orvel"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run() {  # run RANKS OUT: prints the wall seconds
  local start end
  start=$(date +%s.%N)
  SUITE_MPI_STATS=1 mpirun --allow-run-as-root --oversubscribe -n "$1" --bind-to none "$orvel" run --quiet \
    --threads 1 --seed 1 --set "Nphoton=$photons" >"$2" 2>"$2.err"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }' 
}

for ((i = 0; i < repeats; i++)); do
  run 1 "$work/one.out" >>"$work/one.times"
  run 2 "$work/two.out" >>"$work/two.times"
done
cmp -s "$work/one.out" "$work/two.out" || { echo "1 and 2 ranks gave different outputs" >&2; exit 1; }
one=$(median <"$work/one.times")
two=$(median <"$work/two.times")
printf 'photons_per_sensor\t%s\nrepeats\t%s\n' "$photons" "$repeats"
printf 'seconds_1_rank\t%.2f\nseconds_2_ranks\t%.2f\nspeedup_2_ranks\t%.2f\n' "$one" "$two" "$(awk -v a="$one" -v b="$two" 'BEGIN { print a / b }')"
grep -E '^mpi_(chunks|chunks_from_other_ranks|bytes_sent|bytes_per_chunk)' "$work/two.out.err"

#!/usr/bin/env bash
# What `orvel range` costs for a precision asked: per precision, the median wall time
# (hyperfine), the median CPU time (user + system), the median relative standard error
# reached, and the range over the seeds (its mean and its extremes), as a table.
#
#   bench/orvel_range_bench.sh [BUILD_DIR [SEEDS [PRECISIONS...]]]
#
# BUILD_DIR holds bin/orvel (default build-test); SEEDS the seeds run per precision
# (default 5: seeds 1 ... 5); PRECISIONS the relative standard errors asked (default
# 0.02 0.01 0.005). The initial settings, every core; ORVEL_RANGE_SET="KEY=VALUE ..."
# changes settings (for example ORVEL_RANGE_SET="targetSunwardShare=0" for the run without
# that device). On a busy machine the wall time grows; the CPU time much less.
set -euo pipefail
build="${1:-build-test}"
seeds="${2:-5}"
shift $(( $# > 2 ? 2 : $# ))
precisions=("$@")
[ ${#precisions[@]} -gt 0 ] || precisions=(0.02 0.01 0.005)
orvel="$build/bin/orvel"
sets=()
for kv in ${ORVEL_RANGE_SET:-}; do sets+=(--set "$kv"); done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf 'precision\twall_s\tcpu_s\terror_reached\tstopped_by\trange_od(mean)\trange_od(min..max)\n'
for p in "${precisions[@]}"; do
  : >"$work/cpu" ; : >"$work/error" ; : >"$work/range" ; : >"$work/stop"
  for ((s = 1; s <= seeds; s++)); do
    /usr/bin/time -f '%U %S' -o "$work/time" "$orvel" range --quiet --seed "$s" --precision "$p" "${sets[@]}" \
      --out "$work/out" >/dev/null
    awk '{ print $1 + $2 }' "$work/time" >>"$work/cpu"
    # range.tsv: threshold, od, od_se, m, m_se, precision, precision_reached, stopped_by, ...
    awk -F'\t' 'NR == 2 { print $7 >> "'"$work/error"'"; print $2 >> "'"$work/range"'"; print $8 >> "'"$work/stop"'" }' \
      "$work/out/range.tsv"
  done
  hyperfine --style none --runs 1 --parameter-scan seed 1 "$seeds" \
    --export-json "$work/wall.json" "$orvel range --quiet --seed {seed} --precision $p ${sets[*]}" >/dev/null 2>&1
  wall=$(python3 -c "import json,statistics; r=json.load(open('$work/wall.json'))['results']; \
print(round(statistics.median(x['median'] for x in r), 2))")
  printf '%s\t%s\t%.2f\t%.4f\t%s\t%.3f\t%s..%s\n' "$p" "$wall" "$(median <"$work/cpu")" "$(median <"$work/error")" \
    "$(sort "$work/stop" | uniq -c | awk '{ printf "%s%s x%s", (NR > 1 ? "," : ""), $2, $1 }')" \
    "$(awk '{ s += $1 } END { print s / NR }' "$work/range")" \
    "$(sort -g "$work/range" | head -1)" "$(sort -g "$work/range" | tail -1)"
done

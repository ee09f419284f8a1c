#!/usr/bin/env bash
# Runs spread over MPI processes give, byte for byte, the kept outputs of the build
# without MPI (tests/golden) on 1 and on 2 ranks, and a rank killed mid-run ends the run
# with a non-zero status and no partial file.
#
#   MpiRunsTest.sh ORVEL PALLIX SOURCE_DIR
set -uo pipefail
orvel="$(realpath "$1")"
pallix="$(realpath "$2")"
golden="$(realpath "$3")/tests/golden"
mpirun=(mpirun --allow-run-as-root --oversubscribe)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# same FILE GOLDEN WHAT: FILE equals the kept GOLDEN, the report's elapsed seconds aside.
same() {
  if ! diff <(sed 's/^elapsed time\t.*/elapsed time/' "$1") <(sed 's/^elapsed time\t.*/elapsed time/' "$golden/$2") >/dev/null; then
    fail "$3: $(basename "$1") differs from $2"
  fi
}

# starts FILE GOLDEN WHAT: FILE begins with the kept GOLDEN, the report's elapsed seconds aside
# (the summary table of the main results follows the kept text; the instrument's kept
# outputs are the window's console lines, which --verbose prints).
starts() {
  local expected
  expected="$(sed 's/^elapsed time\t.*/elapsed time/' "$golden/$2")"
  if [ "$(sed 's/^elapsed time\t.*/elapsed time/' "$1" | head -c "${#expected}")" != "$expected" ]; then
    fail "$3: $(basename "$1") does not begin with $2"
  fi
}

# The kept outputs were traced with every array on random streams of its own, a point sun,
# no sunward sampling and no splitting.
plain="--set isCorrelatedSampling=false --set isSunConeAveraged=false --set sunwardSamplingShare=0 --set targetSplitCount=1"
for ranks in 1 2; do
  dir="$work/orvel-$ranks"
  mkdir -p "$dir"
  (cd "$dir" && "${mpirun[@]}" -n "$ranks" "$orvel" run --quiet --threads 1 --seed 7 --set Nphoton=2000 $plain \
    --save report.txt >default.out 2>default.err) || fail "orvel on $ranks ranks exited with $?"
  starts "$dir/default.out" orvel_default.out "orvel run, $ranks ranks"
  starts "$dir/report.txt" orvel_default_report.txt "orvel run, $ranks ranks"
  (cd "$dir" && "${mpirun[@]}" -n "$ranks" "$orvel" run --quiet --threads 1 --seed 11 --set Nphoton=1000 $plain \
    --set NSensor=4 --set isOppositeTargetViewingRadianceSensor=true --set isTargetViewingIrradianceSensor=true \
    --set isOppositeTargetViewingIrradianceSensor=true --set isReferenceTargetPresent=true \
    --set referenceAlbedo=0.3 --set isBottomInfinite=false --set bottomDepth=8 --set bottomAlbedo=0.2 \
    --set pfType=5 --set isPFtruncated=true --set inRadType=1 >all.out 2>all.err) || fail "orvel (all arrays) on $ranks ranks"
  starts "$dir/all.out" orvel_all_arrays.out "orvel run (all arrays), $ranks ranks"

  dir="$work/pallix-$ranks"
  mkdir -p "$dir"
  (
    cd "$dir" || exit 1
    "${mpirun[@]}" -n "$ranks" "$pallix" calibrate --verbose --threads 1 --seed 5 --estimator analog \
      --set Nphoton=20000 >calibrate.out 2>calibrate.err || exit 1
    "${mpirun[@]}" -n "$ranks" "$pallix" run --verbose --threads 1 --channels a,beta --k 0.02 --seed 9 \
      --estimator analog --set Nphoton=200000 >run.out 2>run.err || exit 1
    "${mpirun[@]}" -n "$ranks" "$pallix" sweep --quiet --threads 1 --channels a,beta --k 0.02 --seed 13 \
      --estimator analog --set Nphoton=20000 --set startw0=0.5 --set endw0=0.9 --set intervalw0=0.2 >sweep.out 2>sweep.err
  ) || fail "pallix on $ranks ranks exited with an error"
  starts "$dir/calibrate.out" pallix_calibrate.out "pallix calibrate, $ranks ranks"
  same "$dir/weighting.txt" pallix_calibrate_weighting.txt "pallix calibrate, $ranks ranks"
  starts "$dir/run.out" pallix_run.out "pallix run, $ranks ranks"
  starts "$dir/sweep.out" pallix_sweep.out "pallix sweep, $ranks ranks"
  same "$dir/batchResult.txt" pallix_sweep_batchResult.txt "pallix sweep, $ranks ranks"
done

# The saved reports go on after the kept text with the run's seed, version and standard
# errors: the same on 1 and 2 ranks.
diff <(sed 's/^elapsed time\t.*/elapsed time/' "$work/orvel-1/report.txt") \
  <(sed 's/^elapsed time\t.*/elapsed time/' "$work/orvel-2/report.txt") >/dev/null ||
  fail "orvel run: the saved reports of 1 and 2 ranks differ"
grep -qx '# seed = 7' "$work/orvel-2/report.txt" || fail "orvel run: the saved report does not give its seed"

# The local estimate, with every rank tracing on two threads: the same on 1 and 2 ranks.
# The kept outputs were traced with every array on random streams of its own.
plain="--set isCorrelatedSampling=false"
for ranks in 1 2; do
  dir="$work/local-$ranks"
  mkdir -p "$dir"
  (cd "$dir" && "${mpirun[@]}" -n "$ranks" "$pallix" calibrate --quiet --threads 2 --seed 21 \
    --set Nphoton=20000 >calibrate.out 2>calibrate.err) || fail "pallix calibrate (local estimate) on $ranks ranks"
done
cmp -s "$work/local-1/calibrate.out" "$work/local-2/calibrate.out" || fail "local-estimate calibration: 1 and 2 ranks differ"
cmp -s "$work/local-1/weighting.txt" "$work/local-2/weighting.txt" || fail "local-estimate weighting: 1 and 2 ranks differ"

# Result folders of a visibility sweep and an instrument run: the same tables on 1 and 2 ranks.
# The kept outputs were traced with every array on random streams of its own.
plain="--set isCorrelatedSampling=false"
for ranks in 1 2; do
  dir="$work/folders-$ranks"
  mkdir -p "$dir"
  (
    cd "$dir" || exit 1
    "${mpirun[@]}" -n "$ranks" "$orvel" sweep --quiet --threads 1 --seed 3 --set Nphoton=500 --set NSensor=3 \
      --vary w0=0.6,0.8 --out sweep >sweep.out 2>sweep.err || exit 1
    "${mpirun[@]}" -n "$ranks" "$pallix" run --quiet --threads 1 --seed 4 --channels a --k 0.02 \
      --set Nphoton=20000 --out run >run.out 2>run.err
  ) || fail "result folders on $ranks ranks"
done
for table in sweep.out sweep/sweep.tsv run.out run/run.tsv; do
  cmp -s "$work/folders-1/$table" "$work/folders-2/$table" || fail "$table differs between 1 and 2 ranks"
done

# The camera's images: the same bytes on 1 and 2 ranks.
for ranks in 1 2; do
  dir="$work/image-$ranks"
  mkdir -p "$dir"
  (cd "$dir" && "${mpirun[@]}" -n "$ranks" "$orvel" image --quiet --threads 1 --seed 5 --set imagePixels=9 \
    --set imagePhotons=200 --set imageDistances=1,3 --out img >image.out 2>image.err) || fail "orvel image on $ranks ranks"
done
for file in image.out img/contrast.tsv img/image_1.0od.png img/image_3.0od.png; do
  cmp -s "$work/image-1/$file" "$work/image-2/$file" || fail "orvel image: $file differs between 1 and 2 ranks"
done

# A rank killed mid-run: a non-zero status and no file written.
dir="$work/killed"
mkdir -p "$dir"
(cd "$dir" && exec "${mpirun[@]}" -n 2 "$orvel" run --quiet --threads 1 --seed 1 --set Nphoton=2000000 \
  --save report.txt >out.txt 2>err.txt) &
job=$!
victim=""
for _ in $(seq 1 100); do
  for pid in $(pgrep -f "$orvel run --quiet --threads 1 --seed 1 --set Nphoton=2000000"); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx 'OMPI_COMM_WORLD_RANK=1'; then victim="$pid"; fi
  done
  [ -n "$victim" ] && break
  sleep 0.1
done
if [ -z "$victim" ]; then
  fail "rank 1 of the killed run was not found"
  kill "$job" 2>/dev/null
else
  sleep 1
  kill -9 "$victim"
fi
wait "$job"
status=$?
[ "$status" -ne 0 ] || fail "a run with a killed rank exited with status 0"
leftovers=$(find "$dir" -mindepth 1 ! -name out.txt ! -name err.txt)
[ -z "$leftovers" ] || fail "a run with a killed rank left files: $leftovers"
grep -q '^r\[od\]' "$dir/out.txt" && fail "a run with a killed rank printed its report"
cp "$dir/err.txt" "${MPI_KILLED_RUN_LOG:-/dev/null}" 2>/dev/null

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "MPI runs: outputs identical to the build without MPI on 1 and 2 ranks; a killed rank ends the run"

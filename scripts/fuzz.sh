#!/usr/bin/env bash
# Builds the readers' fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for a fixed time over its
# committed seed corpus; new inputs go to a scratch folder, the corpus is only read.
# A crash, a hang or a sanitizer report fails the script.
#
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 5 s, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(orvel_batch_fuzz phase_file_fuzz weighting_file_fuzz pallix_settings_fuzz run_record_fuzz)
fi

dir=build-fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_FUZZ=ON \
    -DSUITE_BUILD_APPS=OFF -DSUITE_BUILD_TESTS=OFF -DSUITE_BUILD_BENCH=OFF -DSUITE_BUILD_UI=OFF >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  echo "== $target: ${seconds} s" >&2
  # -timeout: an input that takes more than 10 s is a hang; the run stops at the first
  # finding and leaves the input in the scratch folder's crash-* file.
  (cd "$scratch" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$OLDPWD/$dir/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$scratch/$target" "$OLDPWD/tests/fuzz/corpus/$target" 2>"$scratch/$target.log") || {
    tail -n 60 "$scratch/$target.log" >&2
    echo "fuzz target $target failed" >&2
    exit 1
  }
  grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$scratch/$target.log" >&2 || true
done

#!/usr/bin/env bash
# Set-up, and the main job as soon as its program is built: the command line `orvel`
# first, then the default visibility run; then the rest of what users run (`pallix`, the
# window programs, the manual pages), never tests or benchmarks, with a line on standard
# error about once a minute saying how far that build has come. It ends by saying what
# was built, where, and what to try next. scripts/test.sh builds everything in folders
# of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_BUILD_TESTS=OFF -DSUITE_BUILD_BENCH=OFF >/dev/null
cmake --build build --parallel "$(nproc)" --target orvel
(cd build/bin && ./orvel run)

# The last "[done/total]" step ninja wrote to the log, as "done of total steps".
progress() {
  local step
  step=$(grep -o '^\[[0-9]*/[0-9]*\]' build/build.log 2>/dev/null | tail -n 1 | tr -d '[]')
  [ -n "$step" ] && echo "${step%/*} of ${step#*/} steps"
}

echo >&2
echo "Building pallix, OrvelWin and PallixWin32 (build/build.log); on 2 cores this takes about 8 minutes..." >&2
started=$SECONDS
cmake --build build --parallel "$(nproc)" >build/build.log 2>&1 &
builder=$!
while kill -0 "$builder" 2>/dev/null; do
  for _ in $(seq 60); do
    sleep 1
    kill -0 "$builder" 2>/dev/null || break
  done
  if kill -0 "$builder" 2>/dev/null; then
    echo "  ... still building: $(progress || echo "starting"), $(((SECONDS - started) / 60)) min so far" >&2
  fi
done
if ! wait "$builder"; then
  tail -n 40 build/build.log >&2
  echo "The build failed: its last lines are above, all of them in build/build.log." >&2
  exit 1
fi

bin="$PWD/build/bin"
cat >&2 <<EOF

Done in $((SECONDS / 60)) min. Built in $bin:
  orvel        the visibility simulator's command line (the run above)
  pallix       the instrument simulator's command line
  OrvelWin     the visibility simulator with windows
  PallixWin32  the instrument simulator with windows
Manual pages: man build/man/orvel.1, man build/man/pallix.1. Try next:
  build/bin/orvel run --seed 1 --set c=0.5 --out clear    # clearer water, results kept in clear/
  build/bin/OrvelWin                                      # the same run with windows and graphs
  build/bin/pallix run --seed 1                           # the instrument's absorption channel
EOF

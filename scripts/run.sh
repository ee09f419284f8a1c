#!/usr/bin/env bash
# Set-up, and the main job as soon as its program is built: the command line `orvel`
# first, then the default visibility run; then the rest of what users run (`pallix`, the
# window programs, the manual pages), never tests or benchmarks. scripts/test.sh builds
# everything in folders of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_BUILD_TESTS=OFF -DSUITE_BUILD_BENCH=OFF >/dev/null
cmake --build build --parallel "$(nproc)" --target orvel
(cd build/bin && ./orvel run)

echo "Building pallix, OrvelWin and PallixWin32 (build/build.log)..." >&2
if ! cmake --build build --parallel "$(nproc)" >build/build.log 2>&1; then
  tail -n 40 build/build.log >&2
  exit 1
fi

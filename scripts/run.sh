#!/usr/bin/env bash
# Set-up, build of what users run (the command lines and the window programs, with their
# manual pages; no tests or benchmarks), and the main job: the default visibility run.
# scripts/test.sh builds everything in folders of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DSUITE_BUILD_TESTS=OFF -DSUITE_BUILD_BENCH=OFF
cd build/bin
./orvel run

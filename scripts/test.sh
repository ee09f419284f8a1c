#!/usr/bin/env bash
# Set-up, build, and every test: the Release build with warnings as errors runs the
# whole suite, and its Debian packages are installed, run and removed; a second build
# with AddressSanitizer and UndefinedBehaviorSanitizer runs the fast unit tests (the
# window tests, labelled "ui", run in the first build only);
# a third, with Open MPI, runs the command lines on 1 and 2 processes; a fourth, with
# clang, runs each reader's fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests

bash scripts/build.sh build-test -DSUITE_WERROR=ON
(cd build-test && ctest --output-on-failure --parallel "$(nproc)" --timeout 1200)

# The Debian packages of that build: made, checked by lintian and appstreamcli, installed
# with apt-get, run from an unrelated folder, and removed leaving nothing behind.
bash tests/packages/DebianPackagesTest.sh build-test

bash scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_WERROR=ON -DSUITE_SANITIZE=ON \
  -DSUITE_BUILD_APPS=OFF -DSUITE_BUILD_BENCH=OFF -DSUITE_BUILD_UI=OFF
(cd build-sanitize && ctest --output-on-failure --parallel "$(nproc)" --timeout 1200 -L fast)

# The MPI build of the command lines: runs on 1 and 2 ranks give the kept outputs of
# the build without MPI, and a killed rank ends the run.
bash scripts/setup.sh --mpi
bash scripts/build.sh build-mpi -DSUITE_WERROR=ON -DSUITE_MPI=ON -DSUITE_BUILD_UI=OFF -DSUITE_BUILD_BENCH=OFF \
  -DSUITE_BUILD_TESTS=OFF
bash tests/mpi/MpiRunsTest.sh build-mpi/bin/orvel build-mpi/bin/pallix "$PWD"

# The readers' fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), 5 seconds each over their seed corpora.
bash scripts/fuzz.sh 5

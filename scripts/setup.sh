#!/usr/bin/env bash
# Installs the Debian 12 packages the suite needs, only those that are missing.
set -euo pipefail

packages=(build-essential cmake ninja-build libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev python3
  # The window program: Qt 6 Widgets (with the offscreen platform its tests run on), SVG
  # export, and a font so that the offscreen windows draw their labels.
  qt6-base-dev qt6-svg-dev fonts-dejavu-core
  # The readers' fuzz targets: clang with libFuzzer and the sanitizer runtimes, and
  # clang's OpenMP.
  clang libclang-rt-14-dev libomp-14-dev)

# `setup.sh --mpi` adds Open MPI, for the build that runs under mpirun.
if [ "${1:-}" = "--mpi" ]; then packages+=(libopenmpi-dev openmpi-bin); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

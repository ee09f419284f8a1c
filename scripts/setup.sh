#!/usr/bin/env bash
# Installs the Debian 12 packages the suite needs, only those that are missing.
#
#   bash scripts/setup.sh            what building and running the programs needs
#   bash scripts/setup.sh --tests    and what the tests, benchmarks, fuzz targets and
#                                    package checks need
#   bash scripts/setup.sh --mpi      and Open MPI, for the build that runs under mpirun
set -euo pipefail

# The programs: the compilers and CMake, the command lines' option parser, the NetCDF
# library for the result folders' results.nc (found with pkg-config), Qt 6 Widgets
# (with the offscreen platform) and SVG export for the window programs, a font so that
# offscreen windows draw their labels, and `file`, with which CPack finds the Debian
# packages' dependencies.
packages=(build-essential cmake ninja-build pkgconf libcli11-dev libnetcdf-dev qt6-base-dev qt6-svg-dev
  fonts-dejavu-core file)

for option in "$@"; do
  case "$option" in
    --tests)
      # GoogleTest and Google Benchmark; Python, with xarray and netCDF4, for the
      # result-folder checks; lintian and appstream for the package checks; clang with
      # libFuzzer, the sanitizer runtimes and clang's OpenMP for the readers' fuzz targets.
      packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3 python3-xarray python3-netcdf4 lintian appstream
        clang libclang-rt-14-dev libomp-14-dev) ;;
    --mpi) packages+=(libopenmpi-dev openmpi-bin) ;;
    *) echo "setup.sh: unknown option $option (--tests, --mpi)" >&2; exit 2 ;;
  esac
done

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

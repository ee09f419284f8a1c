#!/usr/bin/env bash
# The window programs' CPU time against the command line's for the same runs, with the
# same seed: OrvelWin "Run  MC" at the initial settings against `orvel run`, PallixWin32
# RUN of the a channel against `pallix run`, and its w0 sweep against `pallix sweep`,
# all tracing on 2 threads. The window side is `window-run` (bench/window_run_main.cpp):
# the real main window on the offscreen platform, its run started by its own command and
# saved through its own "Save result folder...". The runs of a case alternate (window,
# command line, window, ...) so that a change of the machine's load falls on both.
#
# CPU time is user + system of the process and all its threads (bash's `time`); the
# window's is also split, as window-run measures it, into its start-up (Qt, the windows)
# and the run itself. Prints, per case, the medians and their ratios, and whether every
# table (*.tsv, and batchResult.txt of a sweep) of the window run is byte for byte the
# command line's. Then the start-up alone, with no run: each window program's main window
# shown (`window-run idle`), an empty Qt main window in the same process image (the
# start-up any Qt window program pays: loading Qt, its platform plugin and fonts), and
# each command line's `--version` (loading the programs); the difference between a
# window and the empty one is what the window itself costs to build and show.
#
# Usage: bench/window_cpu.sh [BUILD_DIR] [REPEATS] [SEED]
#   BUILD_DIR  a build folder with window-run, orvel and pallix in bin/ (default build)
#   REPEATS    runs of each program per case (default 5)
set -euo pipefail

build=${1:-build}
repeats=${2:-5}
seed=${3:-20261213}
bin=$(cd "$build/bin" && pwd)
for program in window-run orvel pallix; do
  [[ -x $bin/$program ]] || { echo "window_cpu.sh: $bin/$program is missing (cmake --build $build --target $program)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
k=0.05  # the k of the a channel, typed in the window's k field and given as --k

# cpu COMMAND...: runs COMMAND (output to log), prints its user + system CPU seconds.
cpu() {
  local TIMEFORMAT='%U %S'
  local times
  times=$({ time "$@" > log 2>&1; } 2>&1) || { cat log >&2; return 1; }
  awk '{ printf "%.3f\n", $1 + $2 }' <<< "$times"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-28s %9s %9s %9s %9s %9s %9s  %s\n' "run (seed $seed, ${repeats}x)" window "start-up" "w. run" "cmd line" ratio "run ratio" tables
for case in orvel pallix-a pallix-sweep; do
  : > window.cpu; : > run.cpu; : > startup.cpu; : > cli.cpu
  for ((i = 0; i < repeats; ++i)); do
    rm -rf w c
    case $case in
      orvel)
        cpu "$bin/window-run" orvel "$seed" w >> window.cpu
        cp log window.log
        cpu "$bin/orvel" run --seed "$seed" --threads 2 --out c --quiet >> cli.cpu ;;
      pallix-a)
        cpu "$bin/window-run" pallix-a "$seed" "$k" w >> window.cpu
        cp log window.log
        cpu "$bin/pallix" run --k "$k" --seed "$seed" --threads 2 --out c --quiet >> cli.cpu ;;
      pallix-sweep)
        cpu "$bin/window-run" pallix-sweep "$seed" "$k" w >> window.cpu
        cp log window.log
        cpu "$bin/pallix" sweep --k "$k" --seed "$seed" --threads 2 --out c --quiet >> cli.cpu ;;
    esac
    sed -n 's/^window-run: CPU start-up \([0-9.]*\) s, run \([0-9.]*\) s$/\1 \2/p' window.log > split
    awk '{ print $1 }' split >> startup.cpu
    awk '{ print $2 }' split >> run.cpu
  done
  same=identical
  count=0
  for table in w/*.tsv w/batchResult.txt; do
    [[ -e $table ]] || continue
    count=$((count + 1))
    cmp -s "$table" "c/${table#w/}" || same="DIFFER: ${table#w/}"
  done
  window=$(median < window.cpu)
  startup=$(median < startup.cpu)
  run=$(median < run.cpu)
  cli=$(median < cli.cpu)
  awk -v name="$case" -v w="$window" -v s="$startup" -v r="$run" -v c="$cli" -v same="$same ($count files)" \
    'BEGIN { printf "%-28s %8.2fs %8.2fs %8.2fs %8.2fs %9.3f %9.3f  %s\n", name, w, s, r, c, w / c, r / c, same }'
done

echo
printf '%-28s %9s\n' "start-up, no run (${repeats}x)" "CPU (whole process)"
startup_of() {
  : > startup.cpu
  for ((i = 0; i < repeats; ++i)); do
    case $1 in
      window) cpu "$bin/window-run" idle "$2" >> startup.cpu ;;
      cli) cpu "$bin/$2" --version >> startup.cpu ;;
    esac
  done
  median < startup.cpu
}
for what in "window qt:empty Qt window" "window orvel:OrvelWin window" "window pallix:PallixWin32 window" \
            "cli orvel:orvel --version" "cli pallix:pallix --version"; do
  read -r kind name <<< "${what%%:*}"
  awk -v label="${what#*:}" -v c="$(startup_of "$kind" "$name")" 'BEGIN { printf "%-28s %8.3fs\n", label, c }'
done

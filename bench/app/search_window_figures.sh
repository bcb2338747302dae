#!/usr/bin/env bash
# The search window's figures (see bench/app/search_window_figures.cpp), each measured RUNS times
# on an Xvfb display of its own, in a fresh program folder each time.
#   bench/app/search_window_figures.sh [BUILD-DIR] [RUNS]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
program="$build/bin/search_window_figures"
[ -x "$program" ] || cmake --build "$build" --target search_window_figures

source "$root/tools/x_display.sh"
make_scratch bench
start_x_display "$scratch"
mkdir -m 700 "$scratch/runtime" "$scratch/tmp"
export XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp"

for figure in runs display tasks; do
  for _ in $(seq "$runs"); do
    "$program" "$figure"
  done
done

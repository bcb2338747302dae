#!/usr/bin/env bash
# The search page's figures (see bench/app/search_page_figures.cpp) on an Xvfb display of its
# own: "开始搜索" to the dialog, ROUNDS presses in each of RUNS processes; the start of the
# process to the main window and to its three pages loaded, RUNS times.
#   bench/app/search_page_figures.sh [BUILD-DIR] [RUNS] [ROUNDS]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
rounds=${3:-10}
program="$build/bin/search_page_figures"
[ -x "$program" ] || cmake --build "$build" --target search_page_figures

source "$root/tools/x_display.sh"
make_scratch bench
start_x_display "$scratch" tray
mkdir -m 700 "$scratch/runtime" "$scratch/tmp"
export XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp"

for _ in $(seq "$runs"); do
  "$program" click "$rounds"
done
for _ in $(seq "$runs"); do
  "$program" start "$(($(date +%s%N) / 1000000))"
done

#!/usr/bin/env bash
# Memory of the program with the search page loaded against the simulator (see
# search_page_memory.cpp), on an Xvfb display of its own, three runs.
#   bench/app/search_page_memory.sh [BUILD-DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
program="$build/bin/search_page_memory"
[ -x "$program" ] || cmake --build "$build" --target search_page_memory

for run in 1 2 3; do
  echo "run $run"
  "$root/tests/app/run_under_xvfb.sh" --no-tray "$program"
done

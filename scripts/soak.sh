#!/usr/bin/env bash
# Long-running checks that are too slow for every CI run.
#   shutdown [rounds]  start/pause/resume/stop rounds against a listing fetch that hangs, under a
#                      watchdog that aborts on a deadlock (default 10000 rounds)
# Builds what it needs in $BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
mode=${1:-}

configure() {
  [ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target "$@"
}

case "$mode" in
  shutdown)
    rounds=${2:-10000}
    configure core_run_run_shutdown_test
    echo "shutdown soak: $rounds rounds"
    start=$(date +%s)
    CORPGATHER_SHUTDOWN_ROUNDS=$rounds "$build/bin/core_run_run_shutdown_test" \
      --gtest_filter='*StopsWhileTheFetchHangsNeverDeadlock'
    echo "shutdown soak: $rounds rounds passed in $(($(date +%s) - start)) s"
    ;;
  *)
    echo "usage: $0 shutdown [rounds]" >&2
    exit 2
    ;;
esac

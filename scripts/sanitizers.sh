#!/usr/bin/env bash
# The sanitizer trees, without the desktop program and the benchmarks:
#   build-asan  core, simulator, CLI and their tests with ASan and UBSan (any finding aborts),
#               every test run
#   build-tsan  the same with TSan; the run, registry and CLI tests run, with the suppressions
#               of tests/sanitizers/tsan.supp (races inside libraries not built with TSan)
# Usage: scripts/sanitizers.sh [asan|tsan]... (both by default)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
root=$PWD

tree() {
  local dir=$1 sanitize=$2
  [ -f "$dir/build.ninja" ] ||
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORPGATHER_BUILD_GUI=OFF \
      -DCORPGATHER_BUILD_BENCH=OFF -DCORPGATHER_SANITIZE="$sanitize" >/dev/null
}

asan() {
  tree build-asan address,undefined
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900 -E '^clang_format$'
}

tsan() {
  tree build-tsan thread
  local targets=(marketplace-sim corpgather-cli e2e_cli_test)
  for source in tests/core/run/*_test.cpp; do
    targets+=("core_run_$(basename "$source" .cpp)")
  done
  cmake --build build-tsan -j "$jobs" --target "${targets[@]}"
  TSAN_OPTIONS="suppressions=$root/tests/sanitizers/tsan.supp second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 900 -L '^(core_run|e2e)$'
}

for what in "${@:-asan tsan}"; do
  for step in $what; do
    case "$step" in
      asan | tsan) "$step" ;;
      *) echo "usage: $0 [asan|tsan]..." >&2; exit 2 ;;
    esac
  done
done

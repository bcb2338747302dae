#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang's libFuzzer, ASan and UBSan in $FUZZ_DIR
# (default build-fuzz) and runs each for the given seconds (default 30), starting from the seeds
# made from the tests' fixtures and from what earlier runs kept in $FUZZ_DIR/corpus. Prints per
# target the inputs run, the coverage reached and the corpus kept; fails on the first crash, leak
# or time-out (the input is left in $FUZZ_DIR/crashes). Without clang it says so and does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
dir=${FUZZ_DIR:-build-fuzz}

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing, no fuzz targets built"
  exit 0
fi

if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORPGATHER_BUILD_TESTS=OFF -DCORPGATHER_BUILD_BENCH=OFF -DCORPGATHER_BUILD_GUI=OFF \
    -DCORPGATHER_BUILD_FUZZ=ON -DCORPGATHER_SANITIZE=address,undefined >/dev/null
fi
cmake --build "$dir" -j "$(nproc)" --target fuzz_targets

rm -rf "$dir/seeds"
python3 tests/fuzz/make_seeds.py "$dir/seeds"
mkdir -p "$dir/crashes" "$dir/logs"

printf '%-22s %8s %12s %8s %8s %8s\n' target seconds inputs cov ft corpus
for seeds in "$dir"/seeds/*; do
  target=$(basename "$seeds")
  corpus="$dir/corpus/$target"
  log="$dir/logs/$target.log"
  mkdir -p "$corpus"
  # A page of 64 KB is larger than any fixture, small enough for many runs a second.
  if ! "$dir/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$dir/crashes/$target-" \
    "$corpus" "$seeds" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz: $target failed; its input is in $dir/crashes"
    exit 1
  fi
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  printf '%-22s %8s %12s %8s %8s %8s\n' "$target" "$seconds" "$inputs" "$cov" "$ft" \
    "$(ls "$corpus" | wc -l)"
done

#!/usr/bin/env bash
# Long-running checks that are too slow for every CI run.
#   shutdown [rounds]  start/pause/resume/stop rounds against a listing fetch that hangs, under a
#                      watchdog that aborts on a deadlock (default 10000 rounds)
#   kills [N]          a task of 2,000 companies whose `corpgather-cli task run` is SIGKILLed N
#                      times at random moments (default 50) and run again each time; after each
#                      kill the database is checked (integrity, Num against the stored rows,
#                      duplicates, blank rows), at the end the stored companies against the
#                      simulator's. SOAK_SEED picks the moments and the companies, SOAK_LATENCY_MS
#                      (default 15) slows the simulator so that the task outlasts the kills,
#                      SOAK_CONCURRENCY (default 1) is the run's Concurrency.
# Builds what it needs in $BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
mode=${1:-}

configure() {
  [ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target "$@"
}

# Starts the simulator in the background (sim_pid) and sets sim_port from its first line.
start_simulator() {
  local out=$1
  shift
  "$build/bin/marketplace-sim" "$@" >"$out" &
  sim_pid=$!
  for _ in $(seq 100); do
    sim_port=$(head -1 "$out")
    [ -n "$sim_port" ] && return 0
    sleep 0.1
  done
  echo "kill soak: the simulator did not start" >&2
  return 1
}

kill_soak() {
  local kills=$1 seed=${SOAK_SEED:-$RANDOM} latency=${SOAK_LATENCY_MS:-15}
  local concurrency=${SOAK_CONCURRENCY:-1}
  work=$(mktemp -d)
  sim_pid=
  trap '[ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null; rm -rf "$work"' EXIT
  start_simulator "$work/sim.out" --pages 100 --per-page 20 --seed "$seed" \
    --latency-ms "$latency"
  local home=$work/home
  mkdir -p "$home"
  # No pause every IntervalData records, no wait before another try.
  cat >"$home/CorpGather.ini" <<EOF
[Option]
IntervalTime=0
Concurrency=$concurrency
RetryDelay=0
[Hosts]
Market=127.0.0.1:$sim_port
ShopSuffix=.shop.localhost:$sim_port
CompanySite=company.localhost:$sim_port
MemberProfile=member.localhost:$sim_port
EOF
  local cli=("$build/bin/corpgather-cli" --home "$home")
  local url="http://127.0.0.1:$sim_port/company/company_search.htm?keywords=abc&beginPage=1&n=y"
  "${cli[@]}" task add --url "$url" >/dev/null

  echo "kill soak: $kills kills, seed $seed, latency $latency ms, concurrency $concurrency"
  RANDOM=$seed
  local killed=0 sound=0 kill delay pid status check first_rows= last_rows=0
  for ((kill = 1; kill <= kills; kill++)); do
    delay=$((RANDOM % 2000))
    "${cli[@]}" task run 0 >"$work/run.out" 2>&1 &
    pid=$!
    sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
    kill -KILL "$pid" 2>/dev/null || true
    status=0
    wait "$pid" 2>/dev/null || status=$?
    if [ "$status" -ne 137 ]; then
      echo "kill $kill/$kills: the run ended by itself (exit $status) before the kill:"
      cat "$work/run.out"
      break
    fi
    killed=$((killed + 1))
    status=0
    check=$("$build/bin/store-check" --home "$home" --task 0) || status=$?
    [ "$status" -eq 0 ] && sound=$((sound + 1))
    printf 'kill %2d/%d at %4d ms: %s %s\n' "$kill" "$kills" "$delay" "$check" \
      "$([ "$status" -eq 0 ] && echo sound || echo WRONG)"
    last_rows=$(sed -n 's/.* rows=\([0-9]*\).*/\1/p' <<<"$check")
    [ -n "$first_rows" ] || first_rows=$last_rows
  done

  status=0
  "${cli[@]}" task run 0 >"$work/run.out" 2>&1 || status=$?
  echo "last run: exit $status, $(tail -1 "$work/run.out")"
  check=$("$build/bin/store-check" --home "$home" --task 0 --members "$work/members.tsv") ||
    status=1
  echo "after it: $check"
  python3 - "$sim_port" "$url" "$work/members.tsv" <<'PY' || status=1
import json, sys, urllib.parse, urllib.request
port, url, stored_file = sys.argv[1:]
answer = urllib.request.urlopen(
    f"http://127.0.0.1:{port}/__sim/listing?url=" + urllib.parse.quote(url, safe=""))
listed = {c["memberId"]: c["name"] for c in json.load(answer)["companies"]}
stored = {}
duplicates = 0
with open(stored_file, encoding="utf-8") as rows:
    for row in rows:
        member, name = row.rstrip("\n").split("\t", 1)
        duplicates += member in stored
        stored[member] = name
missing = listed.keys() - stored.keys()
extra = stored.keys() - listed.keys()
renamed = [m for m in stored.keys() & listed.keys() if stored[m] != listed[m]]
print(f"stored {len(stored.keys() & listed.keys())} of the simulator's {len(listed)} companies: "
      f"{len(missing)} missing, {len(extra)} not listed, {duplicates} twice, "
      f"{len(renamed)} under another name")
sys.exit(1 if missing or extra or duplicates or renamed else 0)
PY
  echo "kill soak: $killed of $kills kills made, $sound sound; rows at the kills went from" \
    "${first_rows:-0} to $last_rows"
  [ "$status" -eq 0 ] && [ "$killed" -eq "$kills" ] && [ "$sound" -eq "$killed" ]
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
  kills)
    configure marketplace-sim corpgather-cli store-check
    kill_soak "${2:-50}"
    ;;
  *)
    echo "usage: $0 shutdown [rounds] | kills [N]" >&2
    exit 2
    ;;
esac

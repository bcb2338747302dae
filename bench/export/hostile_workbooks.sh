#!/usr/bin/env bash
# The hostile-workbook table: each workbook of tests/core/export/make_hostile_xlsx.py as the
# existing file of `corpgather-cli export`, with the command's peak memory, its time and what it
# said. Usage: bench/export/hostile_workbooks.sh [build-dir] [kind...]
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build}
shift || true
cli="$build/bin/corpgather-cli"
maker=tests/core/export/make_hostile_xlsx.py
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && mapfile -t kinds < <(python3 "$maker" --list)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
home="$scratch/home"
mkdir -p "$home"
id=$("$cli" --home "$home" task add --url "http://127.0.0.1:9/?beginPage=1&" --total-page 1 \
  --total-num 0 | tail -1)

printf '| workbook | file | peak memory | time | message |\n|---|---|---|---|---|\n'
for kind in "${kinds[@]}"; do
  target="$scratch/$kind.xlsx"
  python3 "$maker" "$kind" "$target"
  size=$(stat -c %s "$target")
  before=$(sha256sum <"$target")
  set +e
  /usr/bin/time -f '%M %e' -o "$scratch/time" "$cli" --home "$home" export "$id" --out "$target" \
    >/dev/null 2>"$scratch/err"
  status=$?
  set -e
  read -r peak seconds < <(tail -1 "$scratch/time")
  message=$(grep -m1 '导出失败' "$scratch/err" || true)
  [ -z "$message" ] && message="exported (exit $status)"
  [ "$status" -ne 0 ] && [ "$(sha256sum <"$target")" != "$before" ] && message="$message; TARGET CHANGED"
  printf '| %s | %d KB | %d MB | %s s | %s |\n' "$kind" $((size / 1024)) $((peak / 1024)) \
    "$seconds" "$message"
  rm -f "$target"
done

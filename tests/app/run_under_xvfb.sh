#!/usr/bin/env bash
# Runs one window test on an X display of its own: Xvfb on a free display number, a system
# tray host (trayer) unless --no-tray is given, and private temporary and home folders, so that
# tests running in parallel never share a display, a tray, a single-instance lock or browser
# files. The browsers run as root there too: the program switches Chromium's sandbox off where
# it cannot work.
#   run_under_xvfb.sh [--no-tray] TEST-BINARY [ARGUMENTS...]
set -euo pipefail

tray=1
if [ "${1:-}" = "--no-tray" ]; then
  tray=0
  shift
fi

# shellcheck source=../../tools/x_display.sh
source "$(dirname "$0")/../../tools/x_display.sh"
make_scratch xvfb

if [ "$tray" -eq 1 ]; then
  start_x_display "$scratch" tray
else
  start_x_display "$scratch"
fi

mkdir -m 700 "$scratch/tmp" "$scratch/runtime" "$scratch/home" "$scratch/user"
# The browsers (Chromium) keep a few files of their own under the user's home folder: each test
# has its own, so that tests running in parallel never share them.
export HOME="$scratch/user" XDG_CONFIG_HOME="$scratch/user/.config"
export XDG_CACHE_HOME="$scratch/user/.cache" XDG_DATA_HOME="$scratch/user/.local/share"
export TMPDIR="$scratch/tmp"
export XDG_RUNTIME_DIR="$scratch/runtime"
export CORPGATHER_HOME="$scratch/home"
"$@"

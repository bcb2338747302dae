#!/usr/bin/env bash
# Pictures of the desktop program's main window and each dialog, taken under Xvfb with a tray
# host, for checking the layout. Saves PNGs to docs/screenshots/ (or the folder given).
#   tools/screenshots.sh [BUILD-DIR] [OUTPUT-DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
output=${2:-$root/docs/screenshots}
driver="$build/bin/corpgather-screenshots"
if [ ! -x "$driver" ]; then
  cmake --build "$build" --target corpgather-screenshots
fi

source "$root/tools/x_display.sh"
make_scratch shots
start_x_display "$scratch" tray

# A scratch program folder; the pictures are read beside the driver, as the program reads them.
mkdir -m 700 "$scratch/home" "$scratch/tmp" "$scratch/runtime"
mkdir -p "$output"
CORPGATHER_HOME="$scratch/home" TMPDIR="$scratch/tmp" XDG_RUNTIME_DIR="$scratch/runtime" \
  QT_QPA_PLATFORM=xcb "$driver" "$output"

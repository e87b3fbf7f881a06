#!/usr/bin/env bash
# Takes a screenshot of erphost with the balance sheet window open, under a virtual X
# display with a small window manager (so that windows carry their title bars).
#   host/screenshot.sh DBDIR OUT.png [BUILD_DIR]
set -euo pipefail
db="$1"; out="$2"
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${3:-${BUILD_DIR:-$top/build}}"
rc="$(mktemp)"
trap 'rm -f "$rc"' EXIT
printf 'RandomPlacement\nUsePPosition "on"\nNoGrabServer\nTitleFont "fixed"\nMenuFont "fixed"\nIconFont "fixed"\nResizeFont "fixed"\nIconManagerFont "fixed"\n' >"$rc"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  if command -v twm >/dev/null; then LC_ALL=C twm -f "$0" 2>/dev/null & sleep 0.5; fi
  "$1/bin/erphost" --db "$2" --screenshot "$3"
' "$rc" "$build" "$db" "$out"

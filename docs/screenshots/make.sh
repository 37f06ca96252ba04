#!/usr/bin/env bash
# Remakes the README's pictures of real play with the game's own --screenshot, under a private X
# server when there is no display: level 1 from a fresh save as it appears, a merge and a fight after
# the level checker's winning taps, and the win panel. Usage: docs/screenshots/make.sh [BINARY]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/release/countermarch}"
taps="0,0 1,0 2,0"  # level 1's winning taps, as `countermarch check-levels` finds them
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
run() {  # NAME AFTER [TAPS] [LEVEL] [WxH]
  rm -f "$scratch/save.db"
  if [ -n "${4:-}" ]; then "$bin" save --save "$scratch/save.db" set currentLevel int $(( $4 - 1 )) > /dev/null; fi
  local args=(--save "$scratch/save.db" --windowed "${5:-540x960}" --screenshot "$here/$1.png" --after "$2")
  if [ -n "${3:-}" ]; then args+=(--taps "$3" --tap-gap 1.0); fi
  if [ -n "${DISPLAY:-}" ]; then
    COUNTERMARCH_MSAA=4 "$bin" "${args[@]}" > /dev/null
  else
    COUNTERMARCH_MSAA=4 xvfb-run -a -s "-screen 0 1280x2560x24" "$bin" "${args[@]}" > /dev/null
  fi
  echo "$here/$1.png"
}
run board 1
run fight 3.3 "$taps"
run win 9 "$taps"
# The largest shipped board on a small and on a tall phone: the view fits both.
run level22 1.5 "" 22 540x960
run level22-tall 1.5 "" 22 1080x2400

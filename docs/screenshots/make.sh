#!/usr/bin/env bash
# Remakes the README's pictures of real play with the game's own --screenshot, under a private X
# server when there is no display: level 1 from a fresh save as it appears, a merge and a fight after
# the level checker's winning taps, and the win panel; then the teaching and the lost panel: the hand
# pressing on level 1 with its line of text (two moments of its press), the panel that introduces
# Retake on level 3, and level 4 lost to a full bar with its reason. Usage: docs/screenshots/make.sh
# [BINARY]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/release/countermarch}"
taps="0,0 1,0 2,0"  # level 1's winning taps, as `countermarch check-levels` finds them
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
run() {  # NAME AFTER [TAPS [GAP [LEVELS_DONE [WxH]]]]
  rm -f "$scratch/save.db"
  if [ -n "${5:-}" ]; then  # a player who has finished that many levels
    "$bin" save --save "$scratch/save.db" set playedLevelCount int "$5" > /dev/null
    "$bin" save --save "$scratch/save.db" set currentLevel int "$5" > /dev/null
  fi
  local args=(--save "$scratch/save.db" --windowed "${6:-540x960}" --screenshot "$here/$1.png" --after "$2")
  if [ -n "${3:-}" ]; then args+=(--taps "$3" --tap-gap "${4:-1.0}"); fi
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
run hand-up 1.0
run hand-down 1.2
run unlock 1.5 "" 1.0 2
# Level 4 lost with the level checker's --seek-loss taps; the lost panel comes a second after the bar fills.
run lost 13.5 "0,3 0,2 0,1 1,0 3,1 1,1 1,2" 1.5 3
# The largest shipped board on a small and on a tall phone: the view fits both.
run level22 1.5 "" 1.0 21 540x960
run level22-tall 1.5 "" 1.0 21 1080x2400

#!/usr/bin/env bash
# The headless game compiled to WebAssembly plays every shipped level with the level checker's winning
# taps, under node, and must write the same trace as the native build, byte for byte.
# usage: wasm_traces.sh NATIVE_BINARY WASM_JS ASSETS_DIR
# Exit 77 (skipped) when the web build is absent.
set -euo pipefail
native=$1 wasm=$2 assets=$3
if [ ! -f "$wasm" ] || ! command -v node >/dev/null; then
  echo "wasm_traces: no web build at $wasm (make web builds it); skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The checker's answer: "level N (FILE): winnable in K taps at gap G s: X,Y X,Y ...". The winning orders
# measured in docs/levels.csv are replayed first, so only a level whose order no longer wins is searched.
proofs=()
[ -f "$assets/../docs/levels.csv" ] && proofs=(--proofs "$assets/../docs/levels.csv")
"$native" check-levels --assets "$assets" "${proofs[@]}" -j "${WASM_TRACE_JOBS:-2}" >"$work/check.txt" 2>"$work/check.err" || {
  echo "wasm_traces: the native level checker failed:"; cat "$work/check.txt" "$work/check.err"; exit 1; }
passed=0 failed=0
while IFS= read -r line; do
  [[ $line =~ ^level\ ([0-9]+)\ \((.*)\):\ winnable\ in\ [0-9]+\ taps\ at\ gap\ ([0-9.]+)\ s:\ (.*)$ ]] || continue
  n=${BASH_REMATCH[1]} file=${BASH_REMATCH[2]} gap=${BASH_REMATCH[3]} taps=${BASH_REMATCH[4]}
  args=(sim --assets "$assets" --level "$file" --taps "$taps" --tap-gap "$gap")
  "$native" "${args[@]}" --trace "$work/native_$n.jsonl" >/dev/null 2>"$work/native_$n.err" || true
  node --no-experimental-fetch "$wasm" "${args[@]}" --trace "$work/wasm_$n.jsonl" >/dev/null 2>"$work/wasm_$n.err" || true
  if [ -s "$work/native_$n.jsonl" ] && cmp -s "$work/native_$n.jsonl" "$work/wasm_$n.jsonl" &&
     grep -q '"event":"end","result":"won"' "$work/native_$n.jsonl"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "level $n: the WebAssembly trace differs from the native one (or the level was not won)"
    diff <(head -c 200000 "$work/native_$n.jsonl") <(head -c 200000 "$work/wasm_$n.jsonl") | head -n 8 || true
    tail -n 3 "$work/wasm_$n.err" || true
  fi
done <"$work/check.txt"
if [ $((passed + failed)) -eq 0 ]; then
  echo "wasm_traces: the checker reported no winnable level"; cat "$work/check.txt"; exit 1
fi
echo "wasm traces: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

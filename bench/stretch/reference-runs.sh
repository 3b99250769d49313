#!/usr/bin/env bash
# Headless reference runs (each theme, a miss run, a revive run, the first start's loop) written
# as events files without since_start into OUT, so two builds can be compared with diff -r.
#   bench/stretch/reference-runs.sh OUT [extra --set ...]
set -euo pipefail
out=${1:?output folder}; shift
bin=${BIN:-build/release/beatbounce}
mkdir -p "$out"
song=(--song assets/notaderepudio.mp3 --bpm 124 --start 0.6)
run() {
  local name=$1; shift
  local d; d=$(mktemp -d)
  "$bin" --headless --fps 60 --data-dir "$d" --events "$out/$name.raw" "$@" >/dev/null 2>&1
  # since_start differs from run to run, the song's folder from checkout to checkout.
  sed -E -e 's/,?"since_start":[-0-9.e+]+//' -e "s#\"song\":\"$PWD/#\"song\":\"#" "$out/$name.raw" > "$out/$name.jsonl"
  rm -f "$out/$name.raw"; rm -rf "$d"
}
for t in 0 1 2 3 4 5 6 7; do run "theme$t" --seconds 400 "${song[@]}" --autoplay --set forceTheme=$t "$@"; done
run miss --seconds 120 "${song[@]}" --autoplay=miss:45 "$@"
run revive --seconds 90 --set AdKitOutcome=watch --autoplay=miss:45 --click continueButton@0 --click cancelButton@40 "$@"
run firststart --seconds 60 --set AdKitOutcome=watch --autoplay=miss:15,lift:3 --click continueButton@0 \
  --click cancelButton@20 --click Replay@27 --click Home@40 "$@"
wc -l "$out"/*.jsonl | tail -1

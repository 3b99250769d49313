#!/usr/bin/env bash
# Landing - heard click at landings 40/60/100/300, headless, on click tracks of 128 and 93 BPM
# (186 s, ffmpeg's tone generator), effects off:
#   bench/stretch/landings.sh [BINARY] [game options, e.g. --set UpSpeedMax=2]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/release/beatbounce}
shift $(( $# >= 1 ? 1 : 0 ))
out=${OUT:-/tmp/stretch-landings}
mkdir -p "$out"
for bpm in 128 93; do
  period=$(python3 -c "print(60/$bpm)")
  track=$out/clicks$bpm.mp3
  [[ -f $track ]] || ffmpeg -loglevel error -y -f lavfi \
    -i "aevalsrc=exprs='if(gte(t\,1)\,0.9*exp(-mod(t-1\,$period)*400)*sin(2*PI*1800*t)\,0)':s=44100:d=186" \
    -ac 2 -c:a libmp3lame -b:a 192k "$track"
  d=$(mktemp -d)
  python3 - "$d/prefs.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, value)")
db.execute("INSERT OR REPLACE INTO prefs VALUES('sound', 0, 0)")
db.commit()
PY
  "$bin" --headless --fps 60 --seconds 190 --data-dir "$d" --events "$out/ev$bpm.jsonl" --record-audio "$out/out$bpm.wav" \
    --song "$track" --bpm "$bpm" --start 1.0 --autoplay "$@" >/dev/null 2>&1
  printf '%3s BPM  ' "$bpm"
  python3 bench/stretch/landing-clicks.py "$out/out$bpm.wav" "$out/ev$bpm.jsonl"
  rm -rf "$d"
done

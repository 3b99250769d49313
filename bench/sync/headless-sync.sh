#!/usr/bin/env bash
# Landing versus heard click in headless runs, measured from the recorded output:
#   bench/sync/headless-sync.sh [OUT_DIR] [game options]
# Click tracks of 128 and 93 BPM (first click at 1 s; ffmpeg's tone generator, encoded by lame),
# autopilot at 30, 60 and 144 fps, effects off and UpSpeedMax 1 (the speed-up would leave the
# song). headless-sync.py finds the clicks in the --record-audio file. Needs ffmpeg.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-/tmp/headless-sync}
shift $(( $# >= 1 ? 1 : 0 ))
game=build/release/beatbounce
mkdir -p "$out"
for bpm in 128 93; do
    period=$(python3 -c "print(60/$bpm)")
    [[ -f $out/clicks$bpm.mp3 ]] || ffmpeg -loglevel error -y -f lavfi \
        -i "aevalsrc=exprs='if(gte(t\,1)\,0.9*exp(-mod(t-1\,$period)*400)*sin(2*PI*1800*(t-1))\,0)':s=44100:d=120" \
        -ac 2 -c:a libmp3lame -b:a 192k "$out/clicks$bpm.mp3"
    for fps in 30 60 144; do
        run=$out/$bpm-$fps
        rm -rf "$run"
        mkdir -p "$run/data"
        python3 - "$run/data/prefs.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, value)")
db.execute("INSERT OR REPLACE INTO prefs VALUES('sound', 0, 0)")
db.commit()
PY
        "$game" --headless --fps "$fps" --seconds 122 --data-dir "$run/data" --events "$run/events.jsonl" \
            --record-audio "$run/out.wav" --song "$out/clicks$bpm.mp3" --bpm "$bpm" --start 1.0 --autoplay \
            --set UpSpeedMax=1 "$@" > "$run/stdout.txt" 2> "$run/stderr.txt" || true
        python3 bench/sync/headless-sync.py --wav "$run/out.wav" --events "$run/events.jsonl" \
            --label "${bpm} BPM ${fps} fps"
    done
done

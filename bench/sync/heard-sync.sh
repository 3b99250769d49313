#!/usr/bin/env bash
# Landing versus heard click in a real-time windowed run over a 3-minute click track (120 BPM,
# made by ffmpeg's tone generator), measured from the recorded output stream:
#   bench/sync/heard-sync.sh disk|dummy [OUT_DIR] [game options, e.g. --stall 1@90]
# disk: SDL's disk driver writes what the device plays to OUT/stream.raw; dummy: the device plays
# nothing and --record-audio writes the mixed stream to OUT/stream.wav. A watcher dates each
# buffer as the file grows; heard-sync.py finds the clicks and compares the landings' moments.
# LOAD=1 runs one busy loop per core meanwhile. Needs Xvfb and ffmpeg.
set -euo pipefail
cd "$(dirname "$0")/../.."
driver=${1:?disk or dummy}
out=${2:-/tmp/heard-sync-$driver}
shift $(( $# >= 2 ? 2 : 1 ))
game=${GAME:-build/release/beatbounce}
display=${DISPLAY_NUMBER:-58}
rm -rf "$out"
mkdir -p "$out/data"

ffmpeg -loglevel error -y -f lavfi \
    -i "aevalsrc=exprs='if(gte(t\,1)\,0.9*exp(-mod(t\,0.5)*400)*sin(2*PI*1800*t)\,0)':s=44100:d=186" \
    -ac 2 -c:a libmp3lame -b:a 192k "$out/clicks.mp3"
# Effects off, so the stream holds the clicks only.
python3 - "$out/data/prefs.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, value)")
db.execute("INSERT OR REPLACE INTO prefs VALUES('sound', 0, 0)")
db.commit()
PY

Xvfb ":$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
loads=()
trap 'kill $xvfb ${loads[@]:-} 2>/dev/null || true' EXIT
sleep 1
if [[ "${LOAD:-0}" == 1 ]]; then
    for _ in $(seq "$(nproc)"); do (while :; do :; done) & loads+=($!); done
fi

if [[ $driver == disk ]]; then
    stream=$out/stream.raw header=0
    record=()
else
    stream=$out/stream.wav header=44
    record=(--record-audio "$stream")
fi
watch=(python3 bench/sync/stream-watch.py "$stream" "$out/trace.txt" --until "$out/done")
if command -v chrt >/dev/null && chrt -f 50 true 2>/dev/null; then watch=(chrt -f 50 "${watch[@]}"); fi
"${watch[@]}" &
watcher=$!

SDL_AUDIODRIVER=$driver SDL_DISKAUDIOFILE=$out/stream.raw DISPLAY=":$display" \
    "$game" --data-dir "$out/data" --seconds "${RUN_SECONDS:-190}" --events "$out/events.jsonl" \
    --song "$out/clicks.mp3" --bpm 120 --start 1.0 --autoplay --set UpSpeedMax=1 \
    "${record[@]}" "$@" 2> "$out/stderr.txt" || true
touch "$out/done"
wait $watcher
grep -m1 'AudioOutput.Init' "$out/stderr.txt" || true
python3 bench/sync/heard-sync.py --stream "$stream" --header $header --trace "$out/trace.txt" \
    --events "$out/events.jsonl" | tee "$out/report.txt"

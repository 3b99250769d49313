#!/usr/bin/env bash
# Real time from the press on a song's row to its play scene, for a 3-minute song (192 kbps)
# that is not decoded yet: an imported song, so the home screen's music has not decoded it.
# Read from the events file's `since_start`; the press is at a known game time, placed on the
# real clock through the loading scene's `scene_loaded` at game time 0 (headless at real time the
# game clock catches up after a slow frame, so by the press it runs with real time again). Headless at real time by default; WINDOW=1 runs in a window under Xvfb instead. The
# screen's fade-out (1/3 s, deliberate) is part of the figure, so it is also given without it.
#   bench/play-entry.sh [RUNS] [GAME ARGS...]    (GAME=path: another binary)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/until-event.sh
runs=${1:-5}
shift || true
game=${GAME:-build/release/beatbounce}
out=$(mktemp -d)
xvfb=
cleanup() {
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$out"
}
trap cleanup EXIT
mode=(--headless)
if [[ "${WINDOW:-0}" == 1 ]]; then
    display=${DISPLAY_NUMBER:-64}
    Xvfb ":$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
    mode=()
fi
# The song: a tone over a beat, 180 s.
python3 - "$out/song.wav" <<'PY'
import math, struct, sys, wave
rate, secs = 44100, 180
w = wave.open(sys.argv[1], "wb")
w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate)
frames = bytearray()
for i in range(rate * secs):
    t = i / rate
    v = int(1800 * math.sin(2 * math.pi * 220 * t) + 12000 * math.exp(-(t % 0.5) * 18) * math.sin(2 * math.pi * 60 * t))
    frames += struct.pack("<hh", v, v)
w.writeframes(bytes(frames))
PY
lame --quiet -b 192 "$out/song.wav" "$out/song.mp3"
rm "$out/song.wav"
# A first start plays the tutorial; the runs measured are returning starts with the song imported.
"$game" --headless --seconds 6 --data-dir "$out/data" "$@" >/dev/null 2>&1
python3 - "$out/data/songlocal.csv" "$out/song.mp3" <<'PY'
import base64, sys
b64 = lambda s: base64.b64encode(s.encode()).decode()
open(sys.argv[1], "w").write("Path,Name,BMP,StartTime,Diamonds,Type,MP3 version\n%s,%s,120,0,0,OPEN,0" % (b64(sys.argv[2]), b64("Three minutes")))
PY
for ((i = 0; i < runs; i++)); do
    rm -f "$out/ev.jsonl"
    until_event '"scene":"Theme' "$out/ev.jsonl" "$game" "${mode[@]}" --data-dir "$out/data" --events "$out/ev.jsonl" \
        --set DailyGiftOnStart=false --click SongList@1 --click "$out/song.mp3@1.3" "$@" >"$out/log.txt" 2>&1
    python3 - "$out/ev.jsonl" "$out/log.txt" "$out/song.mp3" <<'PY'
import json, re, sys
start = play = None
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e.get("event") == "scene_loaded" and e.get("scene") == "Loading" and start is None:
        start = e
    if e.get("event") == "scene_loaded" and e.get("scene", "").startswith("Theme"):
        play = e
m = re.search(r"NamedClicks\.Click " + re.escape(sys.argv[3]) + r" at ([0-9.]+)", open(sys.argv[2]).read())
if not (start and play and m):
    print("no play scene within 10 s")
else:
    press = start["since_start"] + float(m.group(1)) - start["t"]
    total = play["since_start"] - press
    print("%.3f s press to play scene (%.3f s beyond the 1/3 s fade-out)" % (total, total - 1 / 3))
PY
done

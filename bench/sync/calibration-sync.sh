#!/usr/bin/env bash
# Latency calibration in a window against known taps: Settings -> Calibrate under Xvfb with SDL's
# disk driver; tapper.py presses Space at OFFSET ms after each click as heard (XTest), and the
# game's result is compared with the taps' true offsets, found afterwards from the stream file as
# heard-sync.py finds them:
#   bench/sync/calibration-sync.sh OFFSET_MS [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
offset=${1:?offset in ms}
out=${2:-/tmp/calibration-sync}
game=${GAME:-build/release/beatbounce}
display=${DISPLAY_NUMBER:-59}
rm -rf "$out"
mkdir -p "$out/data"
# No menu music and no button sounds: the stream holds the calibration's clicks only.
python3 - "$out/data/prefs.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, value)")
for k in ("sound", "music"):
    db.execute("INSERT OR REPLACE INTO prefs VALUES(?, 0, 0)", (k,))
db.commit()
PY
Xvfb ":$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
stream=$out/stream.raw
rt=()
if command -v chrt >/dev/null && chrt -f 50 true 2>/dev/null; then rt=(chrt -f 50); fi
"${rt[@]}" python3 bench/sync/stream-watch.py "$stream" "$out/trace.txt" --until "$out/done" &
watcher=$!
# A first start shows the tutorial; a short one first makes this a returning start.
SDL_AUDIODRIVER=dummy DISPLAY=":$display" "$game" --data-dir "$out/data" --headless --seconds 4 >/dev/null 2>&1 || true
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$stream DISPLAY=":$display" \
    "$game" --data-dir "$out/data" --seconds 40 --click Claim@2 --click Settings@3 --click Calibrate@4 2> "$out/stderr.txt" &
game_pid=$!
DISPLAY=":$display" "${rt[@]}" python3 bench/sync/tapper.py "$stream" "$out/taps.txt" --offset-ms "$offset" --after 7
wait $game_pid || true
touch "$out/done"
wait $watcher
python3 - "$out" <<'PY'
import os, re, statistics, sys
sys.path.insert(0, "bench/sync")
import clicks as C
out = sys.argv[1]
rate, buf = 44100, 1024
left = C.read_left(f"{out}/stream.raw", 0)
onsets = C.onsets(left, rate)
heard = C.Handovers(f"{out}/trace.txt", 0, buf, rate).heard
hc = [h for h in map(heard, onsets) if h is not None]
true = []
for line in open(f"{out}/taps.txt"):
    down = float(line.split()[1])
    near = min(hc, key=lambda h: abs(h - down))
    true.append((down - near) * 1000)
log = open(f"{out}/data/log.txt", errors="replace").read()
m = re.findall(r"Calibration.Result ok:(\d) good:(\d+) offset_ms:([+-]?\d+)", log)
game = [float(x) for x in re.findall(r"Calibration.Tap offset_ms:([+-]?[\d.]+)", log)]
if len(game) == len(true):
    d = [g - t for g, t in zip(game, true)]
    print(f"each tap, game - true: median {statistics.median(d):+.2f} ms, mean {statistics.mean(d):+.2f}, "
          f"worst {max(d, key=abs):+.2f}")
print(f"taps: {len(true)}, true offset median {statistics.median(true):+.2f} ms "
      f"(spread {min(true):+.1f}..{max(true):+.1f})")
print("game's result:", f"{m[-1][2]} ms (ok {m[-1][0]}, {m[-1][1]} good)" if m else "none")
PY

#!/usr/bin/env bash
# The file browser over a big music folder, in a 540 x 960 window (Xvfb, the default renderer):
# the frame that opens it, the frames while it is open and scrolled (the focus ring down the first
# rows, then wrapping to the last row and back up), and the game's peak memory; for an empty
# folder and for one of FILES empty song files. Frame lengths come from the input recording (it
# keeps each frame's real duration; the game caps one at 1/3 s).
#   bench/big-folder.sh [FILES]          (GAME=path: another binary; 10000 files)
#   bench/compare BEFORE/build/release build/release --rounds 3 --cmd 'GAME={build}/beatbounce bench/big-folder.sh'
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-10000}
game=${GAME:-build/release/beatbounce}
display=${DISPLAY_NUMBER:-$((70 + RANDOM % 20))}
out=$(mktemp -d)
Xvfb ":$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$out"' EXIT
sleep 1
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
mkdir -p "$out/big/Album A" "$out/empty"
(cd "$out/big" && for ((i = 1; i <= files; i++)); do : >"track $i.mp3"; done)
keys=(--key Tab@4)
for t in 4.2 4.4 4.6 4.8 5.0; do keys+=(--key "Down@$t"); done
for t in 5.2 5.4 5.6 5.8 5.8 6.0 6.2 6.4 6.6 6.8; do keys+=(--key "Up@$t"); done
for folder in empty big; do
    data="$out/data-$folder"
    # A first start (the tutorial), the daily gift claimed; the browser opens in the folder (the
    # one shown last: a text setting).
    "$game" --headless --seconds 6 --data-dir "$data" >/dev/null 2>&1
    "$game" --headless --seconds 5 --data-dir "$data" --click Claim@3 >/dev/null 2>&1
    python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("insert or replace into prefs values (?, 2, ?)", ("CurrentFolder", sys.argv[2]))
db.commit()' "$data/prefs.db" "$out/$folder"
    # A game too slow to reach the end of the script in 30 s is stopped there (as a player would).
    start=$(date +%s.%N)
    /usr/bin/time -f "%M" -o "$out/rss" timeout -s INT 30 "$game" --seconds 7.5 --size 540x960 --data-dir "$data" \
        --set "MusicFolder=$out/$folder" --set DailyGiftOnStart=false --record-input "$out/in.jsonl" --events "$out/ev.jsonl" \
        --click SongList@2 --click Button1@3 "${keys[@]}" >/dev/null 2>&1 || true
    wall=$(echo "$(date +%s.%N) - $start" | bc -l)
    grep -q "FileSelector.Start" "$data/log.txt" || echo "$folder: the browser did not open"
    python3 - "$folder" "$out/in.jsonl" "$(tail -1 "$out/rss")" "$out/ev.jsonl" "$wall" <<'PY'
import json, sys
folder, path, rss, events, wall = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], float(sys.argv[5])
frames, last = {}, 0
for line in open(path):
    j = json.loads(line)
    if "f" in j:
        last = max(last, j["f"])
        if "dt" in j:
            frames[j["f"]] = j["dt"]
dts, d = [], 1 / 60
for f in range(1, last + 1):
    d = frames.get(f, d)
    dts.append(d)
t, times = 0.0, []
for d in dts:
    t += d
    times.append(t)
k = next(i for i, x in enumerate(times) if x >= 3.0)  # the click's frame
opening = max(dts[k:k + 30])
held = sorted(d for d, x in zip(dts, times) if 3.5 <= x <= 7.2)
if not held:
    held = sorted(dts[k + 1:]) or [opening]
print("FIGURE open_frame_%s %.1f ms" % (folder, opening * 1000))
print("FIGURE frame_median_%s %.2f ms" % (folder, held[len(held) // 2] * 1000))
print("FIGURE frame_p95_%s %.2f ms" % (folder, held[int(len(held) * 0.95)] * 1000))
print("FIGURE peak_rss_%s %.1f MB" % (folder, rss / 1024))
# Recorded lengths are capped: the real mean from outside, the opening's real moment taken from
# the home screen's (frames until then are paced at 60 a second).
home = next(e for e in map(json.loads, open(events)) if e.get("event") == "scene_loaded" and e.get("scene") == "Home")
opened_at = home["since_start"] + 3.0 - home["t"]
print("FIGURE frame_mean_real_%s %.1f ms" % (folder, (wall - opened_at) / max(1, last - k) * 1000))
print("%s: %d frames from the opening, game time at the end %.2f s" % (folder, last - k, times[-1]))
PY
done

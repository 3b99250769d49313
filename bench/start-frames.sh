#!/usr/bin/env bash
# A returning start in a window (Xvfb, the default renderer): real seconds from process start to
# the home screen's build (`since_start` of Home's `scene_loaded` in the events file) and to the
# end of its first frame, the build frame's and the first frame's length, and the longest frame
# of the next 3 s.
# Frame lengths come from the input recording (--record-input keeps each frame's duration).
#   bench/start-frames.sh [RUNS] [GAME ARGS...]    (GAME=path: another binary; COLD=1: no
#                                                  painted pictures kept from an earlier run)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
shift || true
game=${GAME:-build/release/beatbounce}
display=${DISPLAY_NUMBER:-65}
out=$(mktemp -d)
Xvfb ":$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$out"' EXIT
sleep 1
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
# A first start plays the tutorial; the runs measured are returning starts.
"$game" --headless --seconds 6 --data-dir "$out/data" "$@" >/dev/null 2>&1
for ((i = 0; i < runs; i++)); do
    rm -f "$out/ev.jsonl" "$out/in.jsonl"
    [[ "${COLD:-0}" == 1 ]] && rm -rf "$out/data/cache/art"
    "$game" --data-dir "$out/data" --events "$out/ev.jsonl" --record-input "$out/in.jsonl" --seconds 4 \
        --set DailyGiftOnStart=false "$@" >/dev/null 2>&1 || true
    python3 - "$out/ev.jsonl" "$out/in.jsonl" <<'PY'
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
home = next((e for e in events if e.get("event") == "scene_loaded" and e.get("scene") == "Home"), None)
frames, dt = {}, None
for line in open(sys.argv[2]):
    j = json.loads(line)
    if "f" in j:
        dt = j.get("dt", dt)
        frames[j["f"]] = dt
last = max(frames) if frames else 0
dts, d = [], None
for f in range(1, last + 1):
    d = frames.get(f, d)
    dts.append(d)  # dts[f - 1]: the time since the frame before f started
if not home or not dts:
    print("no home screen")
    sys.exit()
# The game time of frame k is the sum of the durations of frames 1..k as given to it (dts[0..k-1],
# frame 1's is a nominal 1/60 s); Home's event carries the time of the frame that built it.
times, t = [], 0.0
for d in dts:
    t += d
    times.append(t)
k = min(range(1, len(dts) - 1), key=lambda n: abs(times[n - 1] - home["t"]))
build, first = dts[k], dts[k + 1]  # frame n lasts until frame n + 1 starts: dts[n]
after, total = [], 0.0
for d in dts[k + 2:]:
    if total >= 3:
        break
    after.append(d)
    total += d
print("home built at %.3f s, first home frame ends at %.3f s; build frame %.1f ms, first frame %.1f ms, "
      "longest of the next 3 s %.1f ms (%d over 33 ms)" % (home["since_start"], home["since_start"] + first,
      build * 1000, first * 1000, max(after) * 1000, sum(a > 0.033 for a in after)))
PY
done

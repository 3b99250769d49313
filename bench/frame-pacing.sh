#!/usr/bin/env bash
# Frame pacing in a window: a 3-minute autopilot run under a virtual display (Xvfb) with the
# default renderer, at the sizes given (default 540x960 and 1080x1920). Frame times are the
# intervals between frame starts, taken from the run's input recording (--record-input keeps each
# frame's duration); frames before the run starts (loading) are left out.
#   bench/frame-pacing.sh [SECONDS] [WxH ...]     (NICE=-10: the game ahead of other work;
#   GAME=path: another binary; prints FIGURE lines for bench/compare too)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(540x960 1080x1920)
display=${DISPLAY_NUMBER:-63}
out=${OUT:-/tmp/frame-pacing}
mkdir -p "$out"
Xvfb ":$display" -screen 0 1920x2160x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
for size in "${sizes[@]}"; do
    rm -rf "$out/data-$size"
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} DISPLAY=":$display" nice -n "${NICE:-0}" "${GAME:-build/release/beatbounce}" \
        --data-dir "$out/data-$size" --size "$size" --seconds "$((seconds + 8))" \
        --song assets/notaderepudio.mp3 --bpm 124 --start 0.6 --autoplay \
        --record-input "$out/input-$size.jsonl" 2> "$out/stderr-$size.txt" || true
    python3 - "$out/input-$size.jsonl" "$size" "$seconds" <<'PY'
import json, sys
path, size, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
frames, started, dt = [], False, None
for line in open(path):
    j = json.loads(line)
    if "f" not in j:
        continue
    if "dt" in j:
        dt = j["dt"]
    if not started and any(e["k"] == "press" for e in j.get("ev", [])):
        started, first = True, j["f"]
    if started:
        frames.append((j["f"], dt))
# Lines are written only when a frame has inputs or a new duration: expand to every frame.
times, total = [], 0.0
for (f, d), nxt in zip(frames, frames[1:] + [(frames[-1][0] + 1, None)]):
    for _ in range(nxt[0] - f):
        if total >= seconds:
            break
        times.append(d * 1000)
        total += d
times.sort()
budget = 1000 / 60  # the display's 60 Hz (Xvfb)
over = sum(t > 2 * budget for t in times)
print(f"{size}: {len(times)} frames over {total:.0f} s, p50 {times[len(times) // 2]:.2f} ms, "
      f"p99 {times[int(len(times) * 0.99)]:.2f} ms, max {times[-1]:.2f} ms, "
      f"{over} frames over twice the {budget:.1f} ms frame")
print(f"FIGURE frames_{size} {len(times)}")
print(f"FIGURE p50_{size} {times[len(times) // 2]:.3f} ms")
print(f"FIGURE p99_{size} {times[int(len(times) * 0.99)]:.3f} ms")
print(f"FIGURE over2x_{size} {over}")
PY
done

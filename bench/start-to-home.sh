#!/usr/bin/env bash
# Real time from process start to the home screen on a returning start, read from the events file
# (`since_start` of the `scene_loaded` of Home). Headless at real time (no --seconds), so real
# waits count as a player sees them; the run is stopped once Home is there.
#   bench/start-to-home.sh [RUNS] [GAME ARGS...]    (GAME=path: another binary)
#   bench/start-to-home.sh 5 --set RemoteSettingsUrl=http://127.0.0.1:1/r.json   # offline, refused
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/until-event.sh
runs=${1:-5}
shift || true
game=${GAME:-build/release/beatbounce}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# A first start plays the tutorial; the runs measured are returning starts.
"$game" --headless --seconds 6 --data-dir "$out/data" "$@" >/dev/null 2>&1
for ((i = 0; i < runs; i++)); do
    rm -f "$out/ev.jsonl"
    until_event '"scene":"Home"' "$out/ev.jsonl" \
        "$game" --headless --data-dir "$out/data" --events "$out/ev.jsonl" "$@" >/dev/null 2>&1
    python3 -c '
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e.get("event") == "scene_loaded" and e.get("scene") == "Home":
        print("%.3f" % e["since_start"]); break
else:
    print("no home within 10 s")' "$out/ev.jsonl"
done

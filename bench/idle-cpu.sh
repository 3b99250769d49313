#!/usr/bin/env bash
# Share of a core the game uses on an idle home screen in a window (nothing moving: a returning
# start, the hourly gift claimed so its button does not shake, no daily gift popup). Needs an X
# display (DISPLAY, e.g. Xvfb). Prints FIGURE lines for bench/compare.
#   DISPLAY=:57 bench/idle-cpu.sh [SECONDS] [SIZE]        (GAME=path: another binary)
#   bench/compare BEFORE/build/release build/release --rounds 3 --cmd 'GAME={build}/beatbounce bench/idle-cpu.sh 10'
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
size=${2:-540x960}
game=${GAME:-build/release/beatbounce}
out=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$out"' EXIT
# First start (the tutorial), then the hourly gift claimed from the free gift popup.
"$game" --headless --seconds 6 --data-dir "$out" >/dev/null 2>&1
"$game" --headless --seconds 8 --data-dir "$out" --set DailyGiftOnStart=false --set AdKitOutcome=watch \
    --click FreeGift@3 --click HOURLY@4 >/dev/null 2>&1
SDL_AUDIODRIVER=dummy "$game" --data-dir "$out" --size "$size" --set DailyGiftOnStart=false >/dev/null 2>&1 &
pid=$!
sleep 4  # start-up and the loading screen
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
xpid=$(pgrep -f "Xvfb ${DISPLAY%%.*}( |$)" | head -1 || true)
a=$(ticks "$pid"); xa=${xpid:+$(ticks "$xpid")}
sleep "$secs"
b=$(ticks "$pid"); xb=${xpid:+$(ticks "$xpid")}
kill -INT "$pid"; wait "$pid" 2>/dev/null || true
echo "FIGURE idle_game_core $(echo "($b - $a) / $hz / $secs" | bc -l | cut -c1-6) cores"
[ -n "$xpid" ] && echo "FIGURE idle_xserver_core $(echo "($xb - $xa) / $hz / $secs" | bc -l | cut -c1-6) cores"
grep -h "RenderSystem.Frames" "$out/log.txt" | tail -1 || true

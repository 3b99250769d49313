#!/usr/bin/env bash
# Builds and runs the time-stretch comparison (choose.cc): both libraries, outside the game.
set -euo pipefail
cd "$(dirname "$0")"
out=${TMPDIR:-/tmp}/stretch-choose
g++ -x c++ -std=c++20 -O2 -Wall -Wextra choose.cc -o "$out" $(pkg-config --cflags --libs rubberband soundtouch)
uptime
"$out"

#!/usr/bin/env bash
# Own songs in FLAC, Ogg Vorbis and Opus: decode time of the game's decoder as a process against
# the formats' own tools on the same files, and the memory a decoded song takes in the game.
#   bench/song-formats.sh [WORK_DIR] [SECONDS]
# A 5-minute song of our generator (songgen, 124 BPM) as WAV, encoded by flac, oggenc -q 5 and
# opusenc 128 kbps. Outputs go to WORK_DIR (default /dev/shm/beatbounce-formats: no disk in the
# figures). Needs hyperfine, flac, vorbis-tools, opus-tools.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$PWD/build/release/beatbounce-tool
work=${1:-/dev/shm/beatbounce-formats}
seconds=${2:-300}
mkdir -p "$work"
cd "$work"
if [[ ! -f song.wav ]]; then
    "$tool" songgen --out song.mp3 --wav song.wav --bpm 124 --offset 0.6 --seconds "$seconds" --seed 3 >/dev/null
    flac -s -f -o song.flac song.wav
    oggenc -Q -q 5 -o song.ogg song.wav
    opusenc --quiet --bitrate 128 song.wav song.opus
fi
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
hyperfine -N --warmup 2 --runs "${RUNS:-15}" --export-json times.json \
    "$tool decode song.flac a.wav" "flac -d -s -f -o b.wav song.flac" \
    "$tool decode song.ogg c.wav" "oggdec -Q -o d.wav song.ogg" \
    "$tool decode song.opus e.wav" "opusdec --quiet song.opus f.wav" >/dev/null
python3 - <<'PY'
import json
rows = json.load(open("times.json"))["results"]
for ours, theirs in zip(rows[0::2], rows[1::2]):
    print("%-28s %7.1f ms   %-34s %7.1f ms   ratio %.3f" % (ours["command"].split("/")[-1], ours["mean"] * 1000,
          theirs["command"], theirs["mean"] * 1000, ours["mean"] / theirs["mean"]))
PY
# The decoded song in the game: the clip buffer is reserved once from the announced length, so
# the peak is the process at rest plus the clip's 16-bit size.
base=$( { /usr/bin/time -f %M "$tool" decode --clip missing.flac >/dev/null; } 2>&1 | tail -1 || true)
for f in song.flac song.ogg song.opus; do
    out=$( { /usr/bin/time -f "peak %M" "$tool" decode --clip "$f"; } 2>&1 || true)
    bytes=$(sed -n 's/.*bytes=\([0-9]*\).*/\1/p' <<<"$out")
    peak=$(sed -n 's/^peak \([0-9]*\)/\1/p' <<<"$out")
    echo "$f: clip $((bytes / 1024)) KB, peak $peak KB, at rest $base KB, peak - rest - clip = $((peak - base - bytes / 1024)) KB"
done

#!/usr/bin/env python3
"""Landing versus heard click, measured from outside: the clicks are found in the recorded output
stream, each stream buffer is dated by when the file grew by it (stream-watch.py), a sample is
heard at its buffer's hand-over plus its place in the buffer (SDL's disk and dummy drivers play a
buffer while they wait out its length), and each landing's wall moment comes from the events
file. Prints the error at the landings nearest 0, 30, 60 ... s of the song and over all."""
import argparse, array, bisect, json, statistics

ap = argparse.ArgumentParser()
ap.add_argument("--stream", required=True)
ap.add_argument("--header", type=int, default=0, help="bytes before the first sample (44 for WAV)")
ap.add_argument("--rate", type=int, default=44100)
ap.add_argument("--buffer", type=int, default=1024, help="frames per device buffer")
ap.add_argument("--trace", required=True)
ap.add_argument("--events", required=True)
ap.add_argument("--period", type=float, default=0.5, help="seconds between clicks")
ap.add_argument("--until", type=float, default=182, help="seconds of song compared")
a = ap.parse_args()

raw = open(a.stream, "rb").read()[a.header:]
pcm = array.array("h")
pcm.frombytes(raw[: len(raw) // 4 * 4])
left = pcm[0::2]
n = len(left)

# Click onsets: a sample above a low level after quiet, refined to the first one above 30 % of the
# click's peak.
clicks = []
i, quiet = 0, int(0.2 * a.rate)
while i < n:
    if abs(left[i]) > 400:
        peak = max(abs(x) for x in left[i : i + int(0.01 * a.rate)])
        j = i
        while abs(left[j]) < 0.3 * peak:
            j += 1
        clicks.append(j)
        i += quiet
    else:
        i += 1

# Hand-over moments of the buffers: each time the file grew, the newest buffer it had begun was
# handed over then (stdio may hold a buffer back and write two at once); buffers in between are
# placed evenly between those moments.
bytes_per = a.buffer * 4
anchors = []  # (buffer index, moment)
for line in open(a.trace):
    t0, t1, size = line.split()
    size = int(size)
    if size <= a.header:
        continue
    b = (size - a.header - 1) // bytes_per
    if not anchors or b > anchors[-1][0]:
        anchors.append((b, (float(t0) + float(t1)) / 2))
index = [b for b, _ in anchors]
def handover(b):
    k = bisect.bisect_left(index, b)
    if k >= len(anchors):
        return None
    if anchors[k][0] == b or k == 0:
        return anchors[k][1] - (anchors[k][0] - b) * a.buffer / a.rate
    (b0, t0), (b1, t1) = anchors[k - 1], anchors[k]
    return t0 + (t1 - t0) * (b - b0) / (b1 - b0)

def heard(sample):
    b = sample // a.buffer
    h = handover(b)
    return None if h is None else h + (sample - b * a.buffer) / a.rate

heard_clicks = [h for h in (heard(c) for c in clicks) if h is not None]
landings = [json.loads(l) for l in open(a.events)]
landings = [e for e in landings if e.get("event") == "landing" and "wall" in e]
if not heard_clicks or not landings:
    raise SystemExit(f"nothing to compare: {len(heard_clicks)} clicks, {len(landings)} landings")

start = heard_clicks[0]
errors = []
for e in landings:
    w = e["wall"]
    if w - start > a.until:
        break  # past the song's end endless mode starts it again
    k = bisect.bisect_left(heard_clicks, w)
    near = min((heard_clicks[j] for j in (k - 1, k) if 0 <= j < len(heard_clicks)), key=lambda h: abs(h - w))
    errors.append((w - start, (w - near) * 1000, e["score"]))

print(f"{len(clicks)} clicks heard, {len(errors)} landings while they played")
print("song s   landing   error ms")
for mark in range(0, 181, 30):
    s, err, score = min(errors, key=lambda x: abs(x[0] - mark))
    print(f"{mark:6d}   {score:7d}   {err:+8.2f}")
worst = max(errors, key=lambda x: abs(x[1]))
print(f"all landings: mean {statistics.mean(x[1] for x in errors):+.2f} ms, worst {worst[1]:+.2f} ms "
      f"(landing {worst[2]} at {worst[0]:.1f} s)")
print(f"within +-5 ms: {sum(abs(x[1]) <= 5 for x in errors)} of {len(errors)} landings")

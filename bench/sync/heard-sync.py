#!/usr/bin/env python3
"""Landing versus heard click, measured from outside: the clicks are found in the recorded output
stream, each stream buffer is dated by when the file grew by it (stream-watch.py), a sample is
heard at its buffer's hand-over plus its place in the buffer (SDL's disk and dummy drivers play a
buffer while they wait out its length), and each landing's wall moment comes from the events
file. Prints the error at the landings nearest 0, 30, 60 ... s of the song and over all."""
import argparse, array, bisect, json, os, statistics, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import clicks as C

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

left = C.read_left(a.stream, a.header)
clicks = C.onsets(left, a.rate)

ho = C.Handovers(a.trace, a.header, a.buffer, a.rate)
heard = ho.heard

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
absolute = [abs(x[1]) for x in errors]
print(f"p95 {C.percentile(absolute, 95):.2f} ms, max {max(absolute):.2f} ms, "
      f"beyond 10 ms: {sum(x > 10 for x in absolute)} of {len(errors)}")
# Skips heard: the stream's clicks a click period apart (to a millisecond), unless the music was
# moved: a realign jumps it.
period = a.period * a.rate
skips = [(clicks[k] / a.rate, (clicks[k + 1] - clicks[k] - period) / a.rate * 1000)
         for k in range(len(clicks) - 1)
         if clicks[k + 1] - clicks[0] < a.until * a.rate and abs(clicks[k + 1] - clicks[k] - period) > 0.001 * a.rate]
print(f"skips in the stream: {len(skips)}" + "".join(f"  [{s:.1f} s: {d:+.1f} ms]" for s, d in skips[:8]))

#!/usr/bin/env python3
"""Landing n against the n-th heard click of a headless run, from outside: the clicks are found in
the recorded output (--record-audio; the recording starts with the game's clock), each landing's
moment comes from the events file. Prints the error (landing - click, ms) at the landings asked
for and the mean and worst over 1..N."""
import argparse, array, json

ap = argparse.ArgumentParser()
ap.add_argument("wav")
ap.add_argument("events")
ap.add_argument("--at", default="40,60,100,300")
ap.add_argument("--upto", type=int, default=120)
a = ap.parse_args()

rate = 44100
raw = open(a.wav, "rb").read()[44:]
pcm = array.array("h")
pcm.frombytes(raw[: len(raw) // 4 * 4])
x = pcm[0::2]
n = len(x)
# A burst well above the quiet; its peak within 10 ms; the onset is the first sample above 30 % of
# the peak in the 16 ms before it (a stretcher's faint pre-echo is not the click).
clicks, i = [], 0
while i < n:
    if abs(x[i]) < 3000:
        i += 1
        continue
    seg = range(i, min(n, i + rate // 100))
    p = max(seg, key=lambda k: abs(x[k]))
    j = max(0, p - rate // 60)
    while abs(x[j]) < 0.3 * abs(x[p]):
        j += 1
    clicks.append(j / rate)
    i = p + rate // 8

land = [json.loads(l) for l in open(a.events)]
land = [e for e in land if e.get("event") == "landing"]
# Landing n on the n-th click; after the song started again (endless) the loop's silences shift the
# count, so those are taken against the nearest click (marked *).
err, looped = {}, set()
for k, e in enumerate(land):
    if e.get("endless", 0) == 0 and k < len(clicks) and e["score"] == k + 1:
        err[e["score"]] = (e["t"] - clicks[k]) * 1000
    elif e.get("endless", 0) > 0 and clicks:
        err[e["score"]] = (e["t"] - min(clicks, key=lambda c: abs(c - e["t"]))) * 1000
        looped.add(e["score"])
cols = [int(s) for s in a.at.split(",")]
print("  ".join(f"{c}: {err[c]:+.1f}{'*' if c in looped else ''}" if c in err else f"{c}: -" for c in cols), end="")
upto = [err[k] for k in range(1, a.upto + 1) if k in err]
if upto:
    print(f"  | 1..{a.upto}: mean {sum(upto)/len(upto):+.2f} ms, worst {max(upto, key=abs):+.2f} ms")

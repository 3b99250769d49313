#!/usr/bin/env python3
"""Landing versus heard click in a headless run: the virtual device mixes exactly each frame's
duration from the first frame on, so sample n of the --record-audio file is heard at game time
n / rate (the run must not pause). The clicks are found in the file; each landing's game time `t`
from the events file is compared with the nearest click. Error = landing - click."""
import argparse, bisect, json, os, statistics, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import clicks as C

ap = argparse.ArgumentParser()
ap.add_argument("--wav", required=True)
ap.add_argument("--events", required=True)
ap.add_argument("--rate", type=int, default=44100)
ap.add_argument("--label", default="")
a = ap.parse_args()

left = C.read_left(a.wav, 44)
heard = [c / a.rate for c in C.onsets(left, a.rate)]
landings = [json.loads(l) for l in open(a.events)]
landings = [e for e in landings if e.get("event") == "landing" and e.get("endless", 0) == 0]
if not heard or not landings:
    raise SystemExit(f"nothing to compare: {len(heard)} clicks, {len(landings)} landings")
errors = []
for e in landings:
    t = e["t"]
    if t > heard[-1] + 0.1:
        break
    k = bisect.bisect_left(heard, t)
    near = min((heard[j] for j in (k - 1, k) if 0 <= j < len(heard)), key=lambda h: abs(h - t))
    errors.append((e["score"], (t - near) * 1000))
ms = [x[1] for x in errors]
worst = max(errors, key=lambda x: abs(x[1]))
print(f"{a.label:14s} {len(heard):4d} clicks {len(ms):4d} landings  mean {statistics.mean(ms):+6.2f} ms  "
      f"p95|e| {C.percentile([abs(x) for x in ms], 95):5.2f}  max|e| {abs(worst[1]):5.2f} (landing {worst[0]})")

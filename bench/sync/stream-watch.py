#!/usr/bin/env python3
"""Watches a growing audio stream file (SDL's disk driver output, or a --record-audio WAV) and
writes "monotonic-seconds size" each time its size changes, until the file named by --until
exists or --seconds pass. The lines tell when each buffer of the stream was handed over."""
import argparse, os, time

ap = argparse.ArgumentParser()
ap.add_argument("stream")
ap.add_argument("out")
ap.add_argument("--until", required=True)
ap.add_argument("--seconds", type=float, default=400)
a = ap.parse_args()

end = time.monotonic() + a.seconds
last = -1
prev_t = time.monotonic()
with open(a.out, "w") as out:
    while time.monotonic() < end and not os.path.exists(a.until):
        try:
            size = os.stat(a.stream).st_size
        except FileNotFoundError:
            size = -1
        now = time.monotonic()
        if size != last:
            # The change happened between the last look and this one.
            out.write(f"{prev_t:.6f} {now:.6f} {size}\n")
            last = size
        prev_t = now
        time.sleep(0.0003)

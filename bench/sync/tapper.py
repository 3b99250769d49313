#!/usr/bin/env python3
"""Taps Space on an X display at a known offset from each click as heard, watching the stream of
SDL's disk driver: each time the file grows, the newest buffer was handed over then (the driver
plays a buffer while it waits out its length). Clicks are found in the stream as it grows; the
next click's heard moment is predicted from the pace of the recent hand-overs, and the key goes
down (XTest) at that moment plus the offset. Writes one line per tap: the click's predicted heard
moment and the moment the key went down, CLOCK_MONOTONIC seconds."""
import argparse, array, ctypes, os, time

ap = argparse.ArgumentParser()
ap.add_argument("stream")
ap.add_argument("out")
ap.add_argument("--offset-ms", type=float, required=True)
ap.add_argument("--taps", type=int, default=16)
ap.add_argument("--period", type=float, default=0.6)
ap.add_argument("--rate", type=int, default=44100)
ap.add_argument("--buffer", type=int, default=1024)
ap.add_argument("--seconds", type=float, default=120)
ap.add_argument("--after", type=float, default=0, help="seconds to wait before the first tap")
a = ap.parse_args()

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
dpy = x11.XOpenDisplay(os.environ["DISPLAY"].encode())
if not dpy:
    raise SystemExit("cannot open the display")
space = x11.XKeysymToKeycode(dpy, 0x20)


def key(down):
    xtst.XTestFakeKeyEvent(dpy, space, 1 if down else 0, 0)
    x11.XFlush(dpy)


def wait_until(t):
    while True:
        left = t - time.monotonic()
        if left <= 0:
            return
        time.sleep(left - 0.002 if left > 0.003 else 0)


end = time.monotonic() + a.seconds
first_tap = time.monotonic() + a.after
frame_bytes = 4
read = 0
samples = array.array("h")
handovers = []  # (buffer index, moment)
quiet_until = 0
clicks = []  # heard moments
taps = []
blind = False  # the file grew while we waited for a tap: when is not known
prev = time.monotonic()
out = open(a.out, "w")
while time.monotonic() < end and len(taps) < a.taps:
    try:
        size = os.stat(a.stream).st_size
    except FileNotFoundError:
        size = 0
    now = time.monotonic()
    if size // frame_bytes * frame_bytes > read:
        with open(a.stream, "rb") as f:
            f.seek(read)
            chunk = f.read(size // frame_bytes * frame_bytes - read)
        start_frame = read // frame_bytes
        read += len(chunk)
        newest = (read // frame_bytes - 1) // a.buffer
        if not blind:
            handovers.append((newest, (prev + now) / 2))
            handovers = handovers[-80:]
        blind = False
        pcm = array.array("h")
        pcm.frombytes(chunk)
        left = pcm[0::2]
        for i, v in enumerate(left):
            n = start_frame + i
            if n >= quiet_until and abs(v) > 2000:
                quiet_until = n + int(0.2 * a.rate)
                b = n // a.buffer
                # Heard: the hand-over of its buffer, on the line through the recent ones (a
                # reading taken in the middle of a two-buffer write, followed by the next within
                # half a buffer's time, is no hand-over), plus its place in the buffer.
                span = a.buffer / a.rate
                good = [handovers[k] for k in range(len(handovers) - 1)
                        if handovers[k + 1][1] - handovers[k][1] >= 0.5 * span * (handovers[k + 1][0] - handovers[k][0])]
                good = good[-30:]
                if len(good) >= 10:
                    nb = len(good)
                    mb = sum(g[0] for g in good) / nb
                    mt = sum(g[1] for g in good) / nb
                    var = sum((g[0] - mb) ** 2 for g in good)
                    pace = sum((g[0] - mb) * (g[1] - mt) for g in good) / var if var > 0 else span
                    heard = mt + (b - mb) * pace + (n - b * a.buffer) / a.rate
                    clicks.append(heard)
                    # The next click, a period on: tap it at its heard moment plus the offset.
                    due = heard + a.period + a.offset_ms / 1000
                    if due >= first_tap:
                        wait_until(due)
                        down = time.monotonic()
                        key(True)
                        time.sleep(0.05)
                        key(False)
                        taps.append(down)
                        blind = True
                        out.write(f"{heard + a.period:.6f} {down:.6f}\n")
                        out.flush()
    prev = time.monotonic() if blind else now
    time.sleep(0.0003)
print(f"{len(taps)} taps sent")

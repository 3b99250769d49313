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
read = 0
quiet_until = 0
taps = []
blind = False  # the file grew while we waited for a tap: when, is not known
prev = time.monotonic()
out = open(a.out, "w")
while time.monotonic() < end and len(taps) < a.taps:
    try:
        size = os.stat(a.stream).st_size
    except FileNotFoundError:
        size = 0
    now = time.monotonic()
    if size // 4 * 4 > read:
        grew = (prev + now) / 2
        # A write of two buffers may be seen half done: let it finish, the moment stays.
        time.sleep(0.001)
        size = os.stat(a.stream).st_size // 4 * 4
        with open(a.stream, "rb") as f:
            f.seek(read)
            chunk = f.read(size - read)
        start_frame = read // 4
        read += len(chunk)
        newest = (read // 4 - 1) // a.buffer
        pcm = array.array("h")
        pcm.frombytes(chunk)
        stale, blind = blind, False
        for i, v in enumerate(pcm[0::2]):
            n = start_frame + i
            if n < quiet_until or abs(v) <= 2000:
                continue
            quiet_until = n + int(0.2 * a.rate)
            if stale:
                continue
            # Heard: the newest buffer was handed over as the file grew; this one so many
            # samples from its start.
            heard = grew + (n - newest * a.buffer) / a.rate
            # This click if there is time, else the next one a period on.
            due = heard + a.offset_ms / 1000
            while due < time.monotonic() + 0.002:
                due += a.period
            if due < first_tap:
                continue
            wait_until(due)
            down = time.monotonic()
            key(True)
            time.sleep(0.05)
            key(False)
            taps.append(down)
            out.write(f"{due - a.offset_ms / 1000:.6f} {down:.6f}\n")
            out.flush()
            quiet_until = n + int(0.9 * a.period * a.rate)  # one tap a click
            blind = True
            break
    prev = time.monotonic()
    time.sleep(0.0003)
print(f"{len(taps)} taps sent")

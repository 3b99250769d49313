#!/usr/bin/env python3
"""Tempo and first-beat detection against songs whose beat is known.

Makes click tracks (three click sounds, some with accented bars, some with a stray sound before
the grid) and demo songs of our song generator between 70 and 180 BPM, runs
`beatbounce-tool tempo` on them and prints the errors. Usage: bench/tempo-accuracy.py [BUILD_DIR]
"""
import math, os, random, re, struct, subprocess, sys, tempfile, wave

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'build', 'release')
tool = os.path.join(build, 'beatbounce-tool')
R = 44100


def click(buf, t, kind, amp, seed):
    rnd = random.Random(seed)
    i0 = int(round(t * R))
    hz, decay = (2200, 90) if kind == 'wood' else (1000, 120 if kind == 'sine' else 200)
    for i in range(int(0.035 * R)):
        if i0 + i >= len(buf):
            break
        w = rnd.uniform(-1, 1) if kind == 'noise' else math.sin(2 * math.pi * hz * i / R)
        buf[i0 + i] += amp * w * math.exp(-i / R * decay)


def click_track(path, bpm, first, kind, accent, lead, seconds=60):
    buf = [0.0] * int(seconds * R)
    if lead is not None:
        click(buf, lead, 'noise', 0.5, 1)
    k = 0
    while first + k * 60.0 / bpm < seconds - 0.5:
        strong = accent and k % 4 == 0
        click(buf, first + k * 60.0 / bpm, 'wood' if strong else kind, 0.8 if strong else 0.45, k)
        k += 1
    with wave.open(path + '.wav', 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(R)
        w.writeframes(b''.join(struct.pack('<h', max(-32767, min(32767, int(x * 32767)))) for x in buf))
    subprocess.run(['lame', '--quiet', '-b', '128', path + '.wav', path], check=True)


def detect(path):
    out = subprocess.run([tool, 'tempo', path], capture_output=True, text=True).stdout
    m = re.search(r'bpm=([\d.]+) first=([\d.]+)', out)
    return ('none' not in out, float(m.group(1)), float(m.group(2))) if m else (False, 0.0, 0.0)


def report(name, cases):
    worst_t = worst_f = 0.0
    misses = 0
    for path, bpm, first in cases:
        found, b, f = detect(path)
        if not found:
            misses += 1
            print(f'  {os.path.basename(path)}: not found')
            continue
        worst_t = max(worst_t, abs(b - bpm) / bpm * 100)
        worst_f = max(worst_f, abs(f - first) * 1000)
    print(f'{name}: {len(cases)} songs, {misses} not found, worst tempo error {worst_t:.4f} %, '
          f'worst first-beat error {worst_f:.2f} ms')


with tempfile.TemporaryDirectory() as d:
    clicks = []
    for i, bpm in enumerate([70, 80, 90, 97.3, 100, 110, 120, 128, 135.5, 140, 150, 160, 170, 180]):
        first = [0.0, 0.05, 0.37, 1.5, 0.8][i % 5]
        p = os.path.join(d, f'c{i}.mp3')
        click_track(p, bpm, first, ['sine', 'noise', 'wood'][i % 3], i % 2 == 1, 0.1 if first >= 0.37 else None)
        clicks.append((p, bpm, first))
    report('click tracks', clicks)
    songs = []
    for i, bpm in enumerate([70, 74.5, 78, 83, 88.8, 92, 99, 104, 111.1, 117, 123, 131, 137.7, 144, 152, 158.5,
                             163, 171, 176, 180]):
        first = round((i + 1) * 0.37 % 1.6, 3)
        p = os.path.join(d, f's{i}.mp3')
        subprocess.run([tool, 'songgen', '--out', p, '--bpm', str(bpm), '--offset', str(first), '--seconds', '60',
                        '--seed', str(13 * (i + 1))], check=True, capture_output=True)
        songs.append((p, bpm, first))
    report('demo songs', songs)

#!/usr/bin/env python3
"""The software renderer's cost per frame in real runs: each theme's autopilot run, headless at
1080 x 1920, once drawing every frame (--renderer software with a screenshot at the end) and
once drawing nothing (--renderer none); the difference in CPU time over the frames is what the
drawing costs (the world, the backgrounds and the UI over them). Prints FIGURE lines, so
bench/compare can set two builds side by side:

  bench/software-frames.py [--build DIR] [--themes 0,5] [--seconds 40] [--size 1080x1920]
  bench/compare OLD/build/release build/release --rounds 3 \\
      --cmd 'bench/software-frames.py --build {build} --themes 0,4,5'
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OFFLINE = ["--set", "DefaultConfigPath=http://127.0.0.1:1/songconfig.json",
           "--set", "DefaultDataPath=http://127.0.0.1:1/songs/",
           "--set", "Z7KConfigUrl=http://127.0.0.1:1/z7kconfig.json"]


def cpu_of(cmd):
    """CPU seconds (user + system) of one child run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(cmd, cwd=ROOT, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--themes", default="0,1,2,3,4,5,6,7")
    ap.add_argument("--seconds", type=float, default=40)
    ap.add_argument("--size", default="1080x1920")
    args = ap.parse_args()
    game = os.path.join(args.build, "beatbounce")
    frames = int(args.seconds * 60)
    work = tempfile.mkdtemp(prefix="software-frames.")
    total = 0.0
    themes = [int(t) for t in args.themes.split(",")]
    try:
        for t in themes:
            def run(renderer, extra):
                data = tempfile.mkdtemp(dir=work)
                return cpu_of([game, "--headless", "--fps", "60", "--seed", "7", "--data-dir", data] + OFFLINE +
                              ["--seconds", str(args.seconds), "--song", "assets/notaderepudio.mp3", "--bpm", "124",
                               "--start", "0.6", "--set", "forceTheme=%d" % t, "--autoplay", "--renderer", renderer,
                               "--size", args.size] + extra)
            shot = os.path.join(work, "t%d.png" % t)
            drawn = run("software", ["--screenshot", "%s@%g" % (shot, args.seconds - 0.5)])
            bare = run("none", [])
            ms = (drawn - bare) / frames * 1000
            total += ms
            print("FIGURE theme%d_draw %.3f ms" % (t, ms))
            print("FIGURE theme%d_frame %.3f ms" % (t, drawn / frames * 1000))
        print("FIGURE mean_draw %.3f ms" % (total / len(themes)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

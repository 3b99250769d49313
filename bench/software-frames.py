#!/usr/bin/env python3
"""The software renderer's cost per frame in real runs: each theme's autopilot run in a window
(under a virtual display, Xvfb) with --renderer software at 1080 x 1920, at the display's 60 Hz.
CPU time of the whole process (drawing, the UI over it, presenting to the display, play) divided
by the frames it ran (from its --record-input file), and once more for a run drawing nothing
(headless, --renderer none, same frames) so the drawing's own share shows. Prints FIGURE lines,
so bench/compare can set two builds side by side:

  bench/software-frames.py [--build DIR] [--themes 0,5] [--seconds 20] [--size 1080x1920]
  bench/compare OLD/build/release build/release --rounds 3 \\
      --cmd 'bench/software-frames.py --build {build} --themes 0,4,5'
"""
import argparse
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OFFLINE = ["--set", "DefaultConfigPath=http://127.0.0.1:1/songconfig.json",
           "--set", "DefaultDataPath=http://127.0.0.1:1/songs/",
           "--set", "Z7KConfigUrl=http://127.0.0.1:1/z7kconfig.json"]


def cpu_of(cmd, env):
    """CPU seconds (user + system) of one child run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(cmd, cwd=ROOT, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def frames_of(recording):
    last = 0
    for line in open(recording):
        j = json.loads(line)
        last = max(last, j.get("f", 0), j.get("end", 0))
    return last


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--themes", default="0,1,2,3,4,5,6,7")
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--size", default="1080x1920")
    ap.add_argument("--display", default=os.environ.get("DISPLAY_NUMBER", "71"))
    args = ap.parse_args()
    game = os.path.join(args.build, "beatbounce")
    work = tempfile.mkdtemp(prefix="software-frames.")
    w, h = (int(v) for v in args.size.split("x"))
    xvfb = subprocess.Popen(["Xvfb", ":" + args.display, "-screen", "0", "%dx%dx24" % (w + 100, h + 100)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    env = dict(os.environ, DISPLAY=":" + args.display, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    themes = [int(t) for t in args.themes.split(",")]
    frame_sum = draw_sum = 0.0
    try:
        for t in themes:
            common = OFFLINE + ["--song", "assets/notaderepudio.mp3", "--bpm", "124", "--start", "0.6",
                                "--set", "forceTheme=%d" % t, "--autoplay", "--size", args.size]
            rec = os.path.join(work, "input-%d.jsonl" % t)
            cpu = cpu_of([game, "--data-dir", tempfile.mkdtemp(dir=work), "--renderer", "software",
                          "--seconds", str(args.seconds), "--record-input", rec] + common, env)
            frames = frames_of(rec)
            bare = cpu_of([game, "--headless", "--fps", "60", "--data-dir", tempfile.mkdtemp(dir=work),
                           "--renderer", "none", "--seconds", "%.3f" % (frames / 60.0)] + common, env)
            frame_ms = cpu / frames * 1000
            draw_ms = (cpu - bare) / frames * 1000
            frame_sum += frame_ms
            draw_sum += draw_ms
            print("FIGURE theme%d_frame %.3f ms" % (t, frame_ms))
            print("FIGURE theme%d_draw %.3f ms" % (t, draw_ms))
            print("FIGURE theme%d_frames %d" % (t, frames))
        print("FIGURE mean_frame %.3f ms" % (frame_sum / len(themes)))
        print("FIGURE mean_draw %.3f ms" % (draw_sum / len(themes)))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

"""Click onsets in a recorded stream, found from the samples alone: a sample above a low level
after quiet, refined to the first one above 30 % of the click's peak. The peak is looked for over
25 ms: a time-stretched click can be preceded by a faint pre-echo (-20 to -32 dB, 8-10 ms ahead),
and a shorter look took that for the click. Shared by the sync scripts."""
import array


def read_left(path, header):
    raw = open(path, "rb").read()[header:]
    pcm = array.array("h")
    pcm.frombytes(raw[: len(raw) // 4 * 4])
    return pcm[0::2]


def onsets(left, rate, level=400, quiet_s=0.2, look_s=0.025):
    clicks = []
    i, quiet, n = 0, int(quiet_s * rate), len(left)
    while i < n:
        if abs(left[i]) > level:
            peak = max(abs(x) for x in left[i : i + int(look_s * rate)])
            j = i
            while abs(left[j]) < 0.3 * peak:
                j += 1
            clicks.append(j)
            i = j + quiet
        else:
            i += 1
    return clicks


def percentile(values, p):
    s = sorted(values)
    if not s:
        return float("nan")
    k = min(len(s) - 1, max(0, int(round(p / 100 * (len(s) - 1)))))
    return s[k]


class Handovers:
    """When each buffer of a growing stream file was handed over, from stream-watch.py's trace:
    each time the file grew, the newest buffer it had begun was handed over then (stdio may hold a
    buffer back and write two at once); buffers in between are placed evenly between those
    moments. A size seen in the middle of a write of two buffers is no hand-over of the first:
    such a reading, followed by the next within half a buffer's time per buffer, is dropped."""

    def __init__(self, trace, header=0, buffer=1024, rate=44100):
        self.buffer, self.rate = buffer, rate
        seen = []
        for line in open(trace):
            t0, t1, size = line.split()
            size = int(size)
            if size <= header:
                continue
            b = (size - header - 1) // (buffer * 4)
            if not seen or b > seen[-1][0]:
                seen.append((b, (float(t0) + float(t1)) / 2))
        span = buffer / rate
        self.anchors = [seen[k] for k in range(len(seen))
                        if k + 1 == len(seen) or seen[k + 1][1] - seen[k][1] >= 0.5 * span * (seen[k + 1][0] - seen[k][0])]
        self.index = [b for b, _ in self.anchors]

    def handover(self, b):
        import bisect
        k = bisect.bisect_left(self.index, b)
        if k >= len(self.anchors):
            return None
        if self.anchors[k][0] == b or k == 0:
            return self.anchors[k][1] - (self.anchors[k][0] - b) * self.buffer / self.rate
        (b0, t0), (b1, t1) = self.anchors[k - 1], self.anchors[k]
        return t0 + (t1 - t0) * (b - b0) / (b1 - b0)

    def heard(self, sample):
        b = sample // self.buffer
        h = self.handover(b)
        return None if h is None else h + (sample - b * self.buffer) / self.rate

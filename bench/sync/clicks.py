"""Click onsets in a recorded stream, found from the samples alone: a sample above a low level
after quiet, refined to the first one above 30 % of the click's peak. Shared by the sync scripts."""
import array


def read_left(path, header):
    raw = open(path, "rb").read()[header:]
    pcm = array.array("h")
    pcm.frombytes(raw[: len(raw) // 4 * 4])
    return pcm[0::2]


def onsets(left, rate, level=400, quiet_s=0.2):
    clicks = []
    i, quiet, n = 0, int(quiet_s * rate), len(left)
    while i < n:
        if abs(left[i]) > level:
            peak = max(abs(x) for x in left[i : i + int(0.01 * rate)])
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

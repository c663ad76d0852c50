# SPDX-License-Identifier: MIT
"""Measure every generated audio file as the game will decode it.

For each file: format, rate, channels, length, peak and RMS (sox stat), and for
the loops the seam: the level of the last and first 50 ms and the sample jump
from the last frame to the first, against the largest steps found anywhere in
the file.  Exits non-zero when a file is missing, clips, has the wrong format,
or a loop's seam jumps more than the music itself does.
"""
import os
import re
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from build import ASSETS, OUT  # noqa: E402
from synth import active_rms_db  # noqa: E402


def sox_stat(path, *effects):
    r = subprocess.run(["sox", path, "-n"] + list(effects) + ["stat"], capture_output=True, text=True)
    vals = {}
    for line in r.stderr.splitlines():
        m = re.match(r"\s*([A-Za-z ()]+?):\s+(-?[\d.]+)", line)
        if m:
            vals[m.group(1).strip()] = float(m.group(2))
    return vals


def dbfs(a):
    return 20 * np.log10(max(a, 1e-9))


def soxi(path, flag):
    return subprocess.run(["soxi", flag, path], capture_output=True, text=True, check=True).stdout.strip()


def decode(path, tmp):
    """Decode as a gapless player would: Vorbis through sox, MP3 through LAME,
    which honours the encoder delay and padding recorded in the file."""
    wav = os.path.join(tmp, os.path.basename(path) + ".wav")
    if path.endswith(".mp3"):
        subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
    else:
        subprocess.run(["sox", path, wav], check=True)
    with wave.open(wav, "rb") as w:
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float) / 32768.0
        x = x.reshape(-1, w.getnchannels())
    return wav, x


def main():
    failures = []
    rows, seams = [], []
    with tempfile.TemporaryDirectory() as tmp:
        for rel, _maker, _target, _measure, loop in ASSETS:
            path = os.path.join(OUT, rel)
            if not os.path.exists(path):
                failures.append(rel + ": missing")
                continue
            kind = soxi(path, "-t")
            rate, chans = int(soxi(path, "-r")), int(soxi(path, "-c"))
            wav, x = decode(path, tmp)
            st = sox_stat(wav)
            peak = dbfs(max(abs(st["Maximum amplitude"]), abs(st["Minimum amplitude"])))
            rms = dbfs(st["RMS     amplitude"] if "RMS     amplitude" in st else st["RMS amplitude"])
            length = x.shape[0] / 44100.0
            rows.append((rel, kind, length, peak, rms, active_rms_db(x), os.path.getsize(path)))
            want = "vorbis" if rel.endswith(".ogg") else "mp3"
            if kind != want:
                failures.append("%s: format %s" % (rel, kind))
            if rate != 44100 or chans != 2:
                failures.append("%s: %d Hz, %d channels" % (rel, rate, chans))
            if peak >= -1.0:
                failures.append("%s: peak %.2f dBFS" % (rel, peak))
            if rel.endswith("_bgm.ogg") or rel.startswith("level_bgm"):
                if not 40.0 <= length <= 90.0:
                    failures.append("%s: %.1f s long" % (rel, length))
            if loop:
                tail = sox_stat(wav, "trim", "-0.05")
                head = sox_stat(wav, "trim", "0", "0.05")
                jump = np.abs(x[0] - x[-1]).max()
                steps = np.abs(np.diff(x, axis=0)).max(axis=1)
                p999 = np.percentile(steps, 99.9)
                seams.append((rel, dbfs(tail["RMS     amplitude"]), dbfs(head["RMS     amplitude"]),
                              jump, p999, steps.max()))
                if jump > p999:
                    failures.append("%s: seam jump %.4f above the file's 99.9th percentile step %.4f"
                                    % (rel, jump, p999))
    print("%-32s %-6s %8s %10s %9s %13s %8s" % ("file", "format", "length", "peak dBFS", "RMS dB",
                                                "audible RMS", "bytes"))
    for rel, kind, length, peak, rms, arms, size in rows:
        print("%-32s %-6s %7.2fs %10.2f %9.2f %13.2f %8d" % (rel, kind, length, peak, rms, arms, size))
    print()
    print("%-32s %12s %12s %10s %12s %10s" % ("loop seam", "last 50ms", "first 50ms", "jump",
                                            "p99.9 step", "max step"))
    for rel, t, h, jump, p, mx in seams:
        print("%-32s %9.2f dB %9.2f dB %10.4f %12.4f %10.4f" % (rel, t, h, jump, p, mx))
    print("total %.2f MB" % (sum(r[6] for r in rows) / 1e6))
    for f in failures:
        print("FAIL", f)
    print("%d passed, %d failed" % (len(rows) - len({f.split(':')[0] for f in failures}),
                                    len({f.split(':')[0] for f in failures})))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

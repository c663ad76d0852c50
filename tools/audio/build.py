# SPDX-License-Identifier: MIT
"""Render, level and encode every audio file the game loads.

Run through generate.sh, which installs the tools first.  Usage:
    /usr/bin/python3 tools/audio/build.py [--only NAME ...]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import music  # noqa: E402
import sfx  # noqa: E402
import voices  # noqa: E402
from synth import SR, compress, fft_filter, loudness, peak_db, rms_db, active_rms_db  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "audio")

# Levels: the music sits about 5 dB under the effects (and the game takes
# another 8 dB off its music player).  Music is measured over the whole file;
# short effects over their audible part, or the decay tail would decide it.
MUSIC_DB = -20.0
VICTORY_DB = -19.0
SFX_DB = -15.0
VOICE_DB = -15.0
LOOP_DB = -16.0

# (path under assets/audio, maker, target dB, how to measure, is a loop)
ASSETS = [
    ("menu_bgm.ogg", music.menu_theme, MUSIC_DB, "rms", True),
    ("level_bgm_1.ogg", music.level_theme, MUSIC_DB, "rms", True),
    ("victory.ogg", music.victory_fanfare, VICTORY_DB, "active", False),
    ("sfx/sfx_freeze.ogg", sfx.freeze, SFX_DB, "active", False),
    ("sfx/sfx_glass_shatter.ogg", sfx.glass_shatter, SFX_DB, "active", False),
    ("sfx/sfx_antimatter.ogg", sfx.antimatter, SFX_DB, "active", False),
    ("sfx/sfx_missile_flight.ogg", sfx.missile_flight_loop, LOOP_DB, "rms", True),
    ("sfx/sfx_missile_explosion.ogg", sfx.missile_explosion, SFX_DB, "active", False),
    ("sfx/sfx_furball_pop.mp3", sfx.furball_pop, SFX_DB, "active", False),
    ("sfx/sfx_meow_loop.mp3", sfx.meow_loop, LOOP_DB, "active", True),
    ("sfx/sfx_charging.mp3", sfx.charging_loop, LOOP_DB, "rms", True),
    ("sfx/sfx_demo_complete.mp3", sfx.demo_complete, SFX_DB, "active", False),
]
for name, maker in voices.VOICES:
    ASSETS.append(("praise/" + name, maker, VOICE_DB, "active", False))


def write_wav(path, x, seed=0):
    """16-bit stereo WAV with triangular dither (seeded: the build repeats)."""
    rng = np.random.default_rng(seed)
    if x.ndim == 1:
        x = np.stack([x, x], axis=1)
    d = (rng.random(x.shape) - rng.random(x.shape))
    q = np.clip(np.round(x * 32767.0 + d), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(q.tobytes())


DECODED_CEILING_DB = -1.3


def decoded_peak_db(path, tmp):
    wav = os.path.join(tmp, "decoded.wav")
    if path.endswith(".mp3"):
        subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
    else:
        subprocess.run(["sox", path, wav], check=True)
    with wave.open(wav, "rb") as w:
        q = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float)
    return 20 * np.log10(max(np.abs(q).max(), 1.0) / 32768.0)


def encode(wav_path, dest):
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    if dest.endswith(".ogg"):
        # a fixed stream serial keeps the output byte-identical between runs
        subprocess.run(["oggenc", "-Q", "-q", "4", "--serial", "20260101", "-o", dest, wav_path], check=True)
    elif dest.endswith(".mp3"):
        # the LAME tag records encoder delay and padding, so gapless-aware
        # decoders (mpg123) loop the file without the codec's silent edges
        subprocess.run(["lame", "--quiet", "-b", "128", "--cbr", "-q", "2", "--noreplaygain",
                        wav_path, dest], check=True)
    else:
        raise ValueError(dest)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", nargs="*", help="substrings of the paths to rebuild")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        for i, (rel, maker, target, measure, loop) in enumerate(ASSETS):
            if args.only and not any(o in rel for o in args.only):
                continue
            x = maker()
            # nothing above 17 kHz: the codecs drop it anyway, and removing it
            # first keeps their reconstruction from ringing past our peaks
            x = fft_filter(x, high=17000.0, order=4, pad=not loop)
            if not loop and measure == "active":
                # one-shots: even out the first crack and the body so the
                # event reads at its level without a spike the codec can't hold
                x = compress(x / np.max(np.abs(x)), threshold_db=-14.0, ratio=2.5,
                             attack=0.002, release=0.07)
            wav = os.path.join(tmp, "%02d.wav" % i)
            dest = os.path.join(OUT, rel)
            ceiling = -1.5
            shaped = x
            for _ in range(6):
                x = loudness(shaped, target, measure=measure, ceiling_db=ceiling)
                write_wav(wav, x, seed=i)
                encode(wav, dest)
                # lossy coding overshoots sharp transients: check the decoded
                # peak and limit harder (then, if need be, play softer) until
                # it stays clear
                over = decoded_peak_db(dest, tmp) - DECODED_CEILING_DB
                if over <= 0:
                    break
                if ceiling - over - 0.2 >= -5.0:
                    ceiling -= over + 0.2
                else:
                    shaped = x * 10 ** (-(over + 0.2) / 20)
                    target -= over + 0.2
            print("%-32s %6.2f s  peak %6.2f dBFS  rms %6.2f dB  audible rms %6.2f dB%s" % (
                rel, x.shape[0] / SR, peak_db(x), rms_db(x), active_rms_db(x), "  loop" if loop else ""))
            sys.stdout.flush()


if __name__ == "__main__":
    main()

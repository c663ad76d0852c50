# SPDX-License-Identifier: MIT
"""Praise voices: espeak-ng speaks each word in its own language, sox turns the
dry synthetic voice into an arena announcer (deeper, doubled for body, EQ'd
for chest and presence, compressed, with a short hall behind it)."""
import os
import subprocess
import tempfile
import wave

import numpy as np

# espeak-ng's Mandarin dictionary here lacks some of these characters, so the
# Chinese words are given as tone-numbered pinyin to its Mandarin pinyin voice.
EN = ("en-us", 150, 48)
ZH = ("cmn-latn-pinyin", 135, 52)

PHRASES = [
    ("en_bullseye.ogg", EN, "Bull's eye!"),
    ("en_niceshot.ogg", EN, "Nice shot!"),
    ("en_incredible.ogg", EN, "Incredible!"),
    ("en_touchez.ogg", EN, "Touché!"),
    ("en_perfect.ogg", EN, "Perfect!"),
    ("zh_hang.ogg", ZH, "hang1!"),
    ("zh_piaoliang.ogg", ZH, "piao4 liang4!"),
    ("zh_shuai.ogg", ZH, "shuai4!"),
    ("zh_niu.ogg", ZH, "niu2!"),
    ("zh_lihai.ogg", ZH, "li4 hai4!"),
]

TRIM = ["silence", "1", "0.003", "-48d", "reverse", "silence", "1", "0.003", "-48d", "reverse"]
ANNOUNCER = [
    "highpass", "75",
    "pitch", "-170",
    "equalizer", "150", "0.9q", "+4",
    "equalizer", "420", "1.4q", "-2",
    "equalizer", "2900", "1.1q", "+4",
    "treble", "+2", "8000",
    "compand", "0.004,0.12", "6:-50,-50,-30,-15,-12,-9,0,-6", "-3", "-60", "0.01",
    "reverb", "30", "55", "45", "70", "8", "-6",
]


def _read(path):
    with wave.open(path, "rb") as w:
        ch, n = w.getnchannels(), w.getnframes()
        data = np.frombuffer(w.readframes(n), dtype="<i2").astype(float) / 32768.0
    data = data.reshape(-1, ch)
    if ch == 1:
        data = np.repeat(data, 2, axis=1)
    return data


def speak(voice, text):
    name, speed, pitch = voice
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        dry = os.path.join(tmp, "dry.wav")
        dbl = os.path.join(tmp, "double.wav")
        out = os.path.join(tmp, "out.wav")
        subprocess.run(["espeak-ng", "-v", name, "-s", str(speed), "-p", str(pitch), "-a", "90",
                        "-w", raw, text], check=True)
        subprocess.run(["sox", "-R", "-V1", raw, "-r", "44100", dry] + TRIM + ["gain", "-n", "-6", "pad", "0", "0.45"],
                       check=True)
        # a second take a few cents sharp and 14 ms late: two voices in unison
        # read as a person in a room, not a single buzzing oscillator
        subprocess.run(["sox", "-R", "-V1", dry, dbl, "pitch", "14", "delay", "0.014", "vol", "0.5"], check=True)
        subprocess.run(["sox", "-R", "-V1", "-m", dry, dbl, "-c", "2", out] + ANNOUNCER, check=True)
        voice = _read(out)
    # the reverb tail ends in a short fade rather than a cut
    fade = int(0.08 * 44100)
    voice[-fade:] *= np.linspace(1.0, 0.0, fade)[:, None]
    return voice


def _maker(voice, text):
    return lambda: speak(voice, text)


VOICES = [(fname, _maker(voice, text)) for fname, voice, text in PHRASES]

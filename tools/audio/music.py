# SPDX-License-Identifier: MIT
"""Kwirlo's music: the menu theme, the level theme and the victory fanfare.

The two themes are written on a sixteenth-note grid and rendered into a
circular buffer exactly a whole number of bars long: every note's release and
the reverb tail that runs past the last bar land on the first bars, so the file
loops with no gap and no click, as if the song had always been playing.
"""
import numpy as np

import instruments as ins
from synth import SR, midi_hz, note_midi, pan, reverb_ir, convolve, fft_filter

CHORDS = {
    "C": (0, 4, 7), "Dm": (2, 5, 9), "Em": (4, 7, 11), "F": (5, 9, 12),
    "G": (7, 11, 14), "G7": (7, 11, 14, 17), "Am": (9, 12, 16), "E": (4, 8, 11),
}


def parse_line(text):
    """'E5:2 G5:2 r:4' -> [(start16, len16, midi or None)]."""
    out, pos = [], 0
    for tok in text.split():
        name, length = tok.split(":")
        length = int(length)
        out.append((pos, length, None if name == "r" else note_midi(name)))
        pos += length
    return out, pos


class Mix:
    """A stereo bus with a dry part and a reverb send.

    circular=True: the bus is `length` samples and wraps anything written past
    its end onto its start.  circular=False: it grows to fit."""

    def __init__(self, length, circular, rng):
        self.length = length
        self.circular = circular
        self.rng = rng
        extra = 0 if circular else int(3.0 * SR)
        self.dry = np.zeros((length + extra, 2))
        self.send = np.zeros((length + extra, 2))

    def _write(self, buf, sig, start):
        n = sig.shape[0]
        if self.circular:
            idx = (start + np.arange(n)) % self.length
            np.add.at(buf, idx, sig)
        else:
            end = min(start + n, buf.shape[0])
            buf[start:end] += sig[: end - start]

    def add(self, mono, start, gain=1.0, p=0.0, send=0.0):
        st = pan(mono * gain, p)
        self._write(self.dry, st, start)
        if send:
            self._write(self.send, st * send, start)

    def render(self, rt60, ir_seconds, wet=1.0):
        ir = reverb_ir(ir_seconds, rt60, self.rng)
        wet_sig = convolve(self.send, ir, circular=True)
        if not self.circular:
            wet_sig = convolve(self.send, ir, circular=False)[: self.dry.shape[0]]
        out = self.dry + wet * wet_sig
        # keep the lows tidy: nothing below 30 Hz is music here
        return fft_filter(out, low=30.0, order=2, pad=not self.circular)


class Song:
    def __init__(self, bpm, bars, circular, seed):
        self.six = 60.0 / bpm / 4.0 * SR          # samples per sixteenth
        self.bar16 = 16
        self.bars = bars
        self.rng = np.random.default_rng(seed)
        length = int(round(bars * 16 * self.six))
        self.mix = Mix(length, circular, self.rng)
        self._drum_cache = {}

    def at(self, bar, six16):
        return int(round((bar * 16 + six16) * self.six))

    def sec(self, n16):
        return n16 * self.six / SR

    def melody(self, bar, text, inst, gain, p=0.0, send=0.2, transpose=0, legato=0.92, **kw):
        notes, total = parse_line(text)
        for s, l, m in notes:
            if m is None:
                continue
            sig = inst(float(midi_hz(m + transpose)), self.sec(l) * legato, **kw)
            self.mix.add(sig, self.at(bar, s), gain, p, send)
        return total

    def drum(self, name, bar, six16, gain=1.0, p=0.0, send=0.0):
        # a handful of takes per drum so repeated hits are not identical
        takes = self._drum_cache.setdefault(name, [])
        if len(takes) < 4:
            maker = {
                "kick": lambda: ins.kick(self.rng), "snare": lambda: ins.snare(self.rng),
                "clap": lambda: ins.clap(self.rng), "hat": lambda: ins.hat(self.rng),
                "ohat": lambda: ins.hat(self.rng, open_=True), "shaker": lambda: ins.shaker(self.rng),
                "crash": lambda: ins.crash(self.rng), "tom_hi": lambda: ins.tom(self.rng, 190.0),
                "tom_lo": lambda: ins.tom(self.rng, 130.0),
            }[name]
            takes.append(maker())
        sig = takes[int(self.rng.integers(len(takes)))]
        vel = gain * (1.0 + self.rng.uniform(-0.06, 0.06))
        self.mix.add(sig, self.at(bar, six16), vel, p, send)


def chord_tones(name, root_midi):
    return [root_midi + i for i in CHORDS[name]]


def _root(name, low):
    """Root of the chord as the first note at or above `low`."""
    pc = CHORDS[name][0] % 12
    m = low
    while m % 12 != pc:
        m += 1
    return m


# ================================================================ menu theme

MENU_MELODY_A = [
    "E5:2 G5:2 C6:4 B5:2 G5:2 E5:4",
    "A5:2 C6:2 E6:4 D6:2 C6:2 A5:4",
    "F5:2 A5:2 C6:3 A5:1 G5:2 F5:2 A5:4",
    "G5:3 A5:1 B5:2 D6:2 G5:8",
    "E5:2 G5:2 C6:4 D6:2 E6:2 C6:4",
    "A5:2 E6:2 D6:2 C6:2 B5:2 A5:2 G5:4",
    "F5:2 A5:2 D6:4 G5:2 B5:2 D6:4",
    "C6:6 G5:2 E5:2 D5:2 C5:4",
]
MENU_MELODY_B = [
    "r:2 A5:2 A5:2 G5:2 F5:2 A5:2 C6:4",
    "r:2 B5:2 B5:2 A5:2 G5:2 B5:2 D6:4",
    "E6:4 D6:2 B5:2 G5:4 B5:4",
    "C6:4 B5:2 A5:2 E5:8",
    "F5:2 A5:2 D6:2 F6:2 E6:2 D6:2 C6:2 A5:2",
    "B5:2 D6:2 G6:4 F6:2 D6:2 B5:4",
    "C6:2 E6:2 G6:4 E6:2 C6:2 G5:4",
    "D6:4 B5:4 G5:4 r:4",
]
MENU_CHORDS_A = [["C"], ["Am"], ["F"], ["G"], ["C"], ["Am"], ["F", "G"], ["C"]]
MENU_CHORDS_B = [["F"], ["G"], ["Em"], ["Am"], ["Dm"], ["G"], ["C"], ["G7"]]


def menu_theme(seed=7):
    """Cheerful and bouncy: C major at 126 BPM, A B A' B', 32 bars."""
    s = Song(bpm=126, bars=32, circular=True, seed=seed)
    sections = [("A", 0), ("B", 8), ("A", 16), ("B", 24)]
    for si, (kind, start) in enumerate(sections):
        mel = MENU_MELODY_A if kind == "A" else MENU_MELODY_B
        chords = MENU_CHORDS_A if kind == "A" else MENU_CHORDS_B
        second = si >= 2
        for b in range(8):
            bar = start + b
            # lead melody; the second time round bells double it an octave up
            s.melody(bar, mel[b], ins.lead, 0.30, p=0.0, send=0.22)
            if second:
                s.melody(bar, mel[b], ins.bell, 0.16, p=0.25, send=0.35, transpose=12)
            names = chords[b]
            span = 16 // len(names)
            for ci, name in enumerate(names):
                off = ci * span
                root = _root(name, 36)
                # bass: root, fifth, octave bounce on the beats, a pickup on the last
                pattern = [(0, root), (4, root + 7), (8, root + 12), (12, root + 7)]
                if span == 8:
                    pattern = [(0, root), (4, root + 7)]
                for pos, m in pattern:
                    s.mix.add(ins.bass(float(midi_hz(m)), s.sec(3)), s.at(bar, off + pos), 0.55, 0.0, 0.02)
                # off-beat chord plucks, the bright skank that makes it skip
                tones = chord_tones(name, _root(name, 60))
                for pos in range(2, span, 4):
                    for j, m in enumerate(tones[:3]):
                        s.mix.add(ins.pluck(float(midi_hz(m)), s.sec(1)), s.at(bar, off + pos),
                                  0.12, -0.35 + 0.35 * j, 0.18)
                # pad under the B sections
                if kind == "B":
                    for m in chord_tones(name, _root(name, 55)):
                        s.mix.add(ins.pad(float(midi_hz(m)), s.sec(span)), s.at(bar, off), 0.13, 0.0, 0.4)
            # drums
            s.drum("kick", bar, 0, 0.8)
            s.drum("kick", bar, 8, 0.8)
            if kind == "B" or second:
                s.drum("kick", bar, 10, 0.45)
            s.drum("clap", bar, 4, 0.55, 0.05, 0.2)
            s.drum("clap", bar, 12, 0.55, 0.05, 0.2)
            for e in range(0, 16, 2):
                s.drum("hat", bar, e, 0.45 if e % 4 else 0.3, 0.3)
            if kind == "B":
                for e in range(1, 16, 2):
                    s.drum("shaker", bar, e, 0.6, -0.4)
            if b == 7:  # a tom run into the next section
                for pos, name in ((12, "tom_hi"), (13, "tom_hi"), (14, "tom_lo"), (15, "tom_lo")):
                    s.drum(name, bar, pos, 0.5, 0.2, 0.15)
        s.drum("crash", start, 0, 0.4, -0.2, 0.3)
    return s.mix.render(rt60=1.3, ir_seconds=2.4, wet=0.9)


# ================================================================ level theme

LEVEL_MELODY_A = [
    "A5:3 C6:3 E6:2 D6:2 C6:2 B5:2 C6:2",
    "A5:3 C6:3 F6:2 E6:4 C6:4",
    "G5:3 C6:3 E6:2 G6:2 F6:2 E6:2 C6:2",
    "D6:6 B5:2 G5:4 B5:4",
    "E6:3 D6:3 C6:2 B5:2 C6:2 E6:4",
    "F6:3 E6:3 C6:2 A5:4 C6:4",
    "B5:3 D6:3 G6:2 F6:2 E6:2 D6:4",
    "G#5:2 B5:2 E6:4 D6:2 B5:2 G#5:4",
]
LEVEL_MELODY_B = [
    "C6:2 C6:2 A5:2 C6:2 F6:4 E6:4",
    "D6:2 D6:2 B5:2 D6:2 G6:4 F6:4",
    "E6:6 C6:2 A5:8",
    "r:4 A5:2 B5:2 C6:2 D6:2 E6:4",
    "F6:2 E6:2 D6:2 C6:2 A5:4 C6:4",
    "G6:2 F6:2 E6:2 D6:2 B5:4 D6:4",
    "E6:4 B5:4 G#5:4 B5:4",
    "E6:12 r:4",
]
LEVEL_CHORDS_A = ["Am", "F", "C", "G", "Am", "F", "G", "E"]
LEVEL_CHORDS_B = ["F", "G", "Am", "Am", "F", "G", "E", "E"]


def level_theme(seed=11):
    """Driving: A minor at 140 BPM, four on the floor, eighth-note bass,
    sixteenth arpeggios; intro, A, B, A' over 32 bars."""
    s = Song(bpm=140, bars=32, circular=True, seed=seed)
    sections = [("intro", 0), ("A", 8), ("B", 16), ("A2", 24)]
    arp_shape = [0, 1, 2, 3, 2, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 1]
    for kind, start in sections:
        chords = LEVEL_CHORDS_B if kind == "B" else LEVEL_CHORDS_A
        mel = LEVEL_MELODY_B if kind == "B" else LEVEL_MELODY_A
        for b in range(8):
            bar = start + b
            name = chords[b]
            if kind != "intro":
                s.melody(bar, mel[b], ins.saw_lead, 0.24, p=0.0, send=0.2, transpose=-12)
            if kind == "A2":
                s.melody(bar, mel[b], ins.bell, 0.12, p=-0.3, send=0.35)
            # driving bass: straight eighths with octave kicks
            root = _root(name, 40)
            for e in range(8):
                m = root + (12 if e in (3, 7) else 0)
                s.mix.add(ins.bass(float(midi_hz(m)), s.sec(1.7), pluckiness=0.7), s.at(bar, 2 * e),
                          0.5 if e % 2 == 0 else 0.42, 0.0, 0.0)
            # sixteenth arpeggio over the chord, swapping sides every beat
            tones = chord_tones(name, _root(name, 57)) + [_root(name, 57) + 12]
            tones = (tones + tones)[:4]
            lift = 12 if kind == "B" else 0
            for i, idx in enumerate(arp_shape):
                m = tones[idx] + lift
                s.mix.add(ins.pluck(float(midi_hz(m)), s.sec(0.9), bright=1.4), s.at(bar, i),
                          0.11 if i % 4 else 0.14, -0.45 if (i // 4) % 2 else 0.45, 0.22)
            # pad holds the harmony
            for m in chord_tones(name, _root(name, 52)):
                s.mix.add(ins.pad(float(midi_hz(m)), s.sec(16)), s.at(bar, 0), 0.1, 0.0, 0.45)
            # drums
            for q in range(4):
                s.drum("kick", bar, 4 * q, 0.85)
            s.drum("snare", bar, 4, 0.6, 0.0, 0.2)
            s.drum("snare", bar, 12, 0.6, 0.0, 0.2)
            for x in range(16):
                acc = 0.5 if x % 4 == 2 else (0.32 if x % 2 == 0 else 0.22)
                if kind in ("B", "A2") and x % 4 == 2:
                    s.drum("ohat", bar, x, 0.35, 0.35, 0.1)
                else:
                    s.drum("hat", bar, x, acc, 0.35)
            if b == 7:  # snare roll into the next section
                for x in (13, 14, 15):
                    s.drum("snare", bar, x, 0.3 + 0.1 * (x - 13), 0.0, 0.2)
        s.drum("crash", start, 0, 0.45, 0.25, 0.3)
    return s.mix.render(rt60=1.0, ir_seconds=2.0, wet=0.8)


# ================================================================ victory

def victory_fanfare(seed=23):
    """A short brass fanfare in C: a rising call, a held dominant, a big tonic
    chord with timpani and cymbal, and bells sparkling on top."""
    s = Song(bpm=132, bars=2, circular=False, seed=seed)
    call = "G4:2 C5:2 E5:2 G5:6 E5:2 G5:2 C6:16"
    s.melody(0, call, ins.brass, 0.34, p=0.0, send=0.3, legato=0.95)
    # harmony voices under the call
    s.melody(0, "r:6 D5:6 C5:4 E5:16", ins.brass, 0.2, p=-0.35, send=0.3, legato=0.95)
    s.melody(0, "r:6 B4:6 G4:4 G4:16", ins.brass, 0.2, p=0.35, send=0.3, legato=0.95)
    s.melody(0, "C3:6 G2:6 C3:4 C3:16", ins.bass, 0.5, send=0.05, legato=0.95)
    # snare roll under the pickup, timpani on the two long notes
    for x in range(0, 6):
        s.drum("snare", 0, x, 0.18 + 0.04 * x, 0.0, 0.2)
    s.mix.add(ins.timpani(s.rng, float(midi_hz(43))), s.at(0, 6), 0.55, 0.0, 0.2)
    s.mix.add(ins.timpani(s.rng, float(midi_hz(36))), s.at(0, 16), 0.7, 0.0, 0.2)
    s.drum("crash", 0, 16, 0.5, 0.0, 0.35)
    s.drum("kick", 0, 16, 0.7)
    # sparkle
    for i, m in enumerate(("C6", "E6", "G6", "C7", "E7", "G7", "C8")):
        s.mix.add(ins.bell(float(midi_hz(note_midi(m))), s.sec(1)), s.at(0, 17 + i), 0.13,
                  -0.6 + 0.2 * i, 0.4)
    out = s.mix.render(rt60=1.6, ir_seconds=3.0, wet=1.0)
    end = s.at(0, 32) + int(1.6 * SR)
    out = out[:end]
    fade = int(0.8 * SR)
    out[-fade:] *= np.linspace(1.0, 0.0, fade)[:, None] ** 2
    return out

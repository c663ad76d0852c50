# SPDX-License-Identifier: MIT
"""Kwirlo's sampled effects, synthesised: one-shots and seamless loops."""
import numpy as np

import instruments as ins
from synth import (SR, seconds, phase_of, fft_filter, resonator, onepole_lowpass, pan,
                   reverb_ir, convolve, adsr, additive, midi_hz, note_midi, fade_edges)


def _stereo_space(mono, rng, rt60=0.6, wet=0.18, width=0.0, tail=0.6):
    """Place a mono effect in a small bright room."""
    ir = reverb_ir(max(rt60 * 1.6, 0.3), rt60, rng, predelay=0.006, damp_hz=8000)
    dry = np.stack([mono, mono], axis=1)
    if width:
        d = int(width * SR)
        dry[:, 1] = np.concatenate([np.zeros(d), mono[:-d]]) if d else mono
    padded = np.concatenate([dry, np.zeros((int(tail * SR), 2))])
    wet_sig = convolve(padded, ir)[: padded.shape[0]]
    return padded + wet * wet_sig


def _trim_tail(x, floor_db=-70.0):
    """Cut the silent end and fade the last few milliseconds."""
    a = np.max(np.abs(x), axis=1)
    thr = a.max() * 10 ** (floor_db / 20)
    last = np.nonzero(a > thr)[0][-1] + 1
    return fade_edges(x[: last + int(0.01 * SR)], fin=0.0, fout=0.02)


# ---------------------------------------------------------------- freeze

def freeze(seed=101):
    """Ice spreading over the arena: a crackle of tiny frost ticks, a cold
    breathy whoosh and a glassy chord that glitters upward, then rings."""
    rng = np.random.default_rng(seed)
    dur = 1.6
    n = int(dur * SR)
    t = seconds(n)
    out = np.zeros(n)
    # whoosh of cold air, brightening as it passes
    air = fft_filter(rng.standard_normal(n), low=2500.0, high=11000.0)
    out += 0.22 * air * np.minimum(t / 0.08, 1.0) * np.exp(-t * 3.2)
    # frost crackle: many tiny clicks, dense at first
    for _ in range(260):
        at = rng.exponential(0.22)
        if at > 1.0:
            continue
        i = int(at * SR)
        m = int(0.01 * SR)
        seg = fft_filter(rng.standard_normal(m), low=3500.0, high=11000.0) * np.exp(-seconds(m) * 600.0)
        end = min(i + m, n)
        out[i:end] += 0.35 * np.exp(-at * 2.5) * seg[: end - i]
    # crystalline bells rising through an icy chord (E minor add 9)
    for k, name in enumerate(("E6", "B6", "F#7", "G7", "B7", "E8")):
        start = 0.03 + 0.055 * k
        i = int(start * SR)
        f = float(midi_hz(note_midi(name)))
        m = n - i
        tt = seconds(m)
        ph = phase_of(f, m)
        tone = np.sin(ph + 0.8 * np.exp(-tt * 10) * np.sin(2.01 * ph)) * np.exp(-tt * 3.0)
        tone += 0.3 * np.sin(2.76 * ph) * np.exp(-tt * 7.0)
        out[i:] += 0.16 * tone
    # a low icy shimmer underneath: two close sines beating
    out += 0.12 * (np.sin(2 * np.pi * 659.3 * t) + np.sin(2 * np.pi * 663.0 * t)) \
        * np.minimum(t / 0.05, 1) * np.exp(-t * 2.2)
    st = _stereo_space(out, rng, rt60=1.1, wet=0.35, width=0.0007, tail=0.9)
    return _trim_tail(st)


# ---------------------------------------------------------------- glass shatter

def glass_shatter(seed=102):
    """A crystal ball breaking: a hard crack, then shards: dozens of short
    inharmonic pings scattering and thinning out, over bright grit."""
    rng = np.random.default_rng(seed)
    n = int(1.1 * SR)
    t = seconds(n)
    left, right = np.zeros(n), np.zeros(n)
    crack = fft_filter(rng.standard_normal(n), low=1800.0) * np.exp(-t * 70.0)
    crack += 0.5 * np.sin(2 * np.pi * 2650 * t) * np.exp(-t * 45)
    left += 0.6 * crack
    right += 0.6 * crack
    grit = fft_filter(rng.standard_normal(n), low=5000.0, high=14000.0)
    grit *= np.exp(-t * 7.0) * (0.6 + 0.4 * rng.random(n) ** 8)
    left += 0.18 * grit
    right += 0.18 * np.roll(grit, 37)
    for _ in range(90):
        at = rng.exponential(0.12) + 0.003
        if at > 0.85:
            continue
        i = int(at * SR)
        f = rng.uniform(2200, 9000)
        m = int(rng.uniform(0.05, 0.25) * SR)
        m = min(m, n - i)
        tt = seconds(m)
        decay = rng.uniform(18, 45)
        ping = (np.sin(2 * np.pi * f * tt) + 0.5 * np.sin(2 * np.pi * f * 2.71 * tt) * np.exp(-tt * decay)) \
            * np.exp(-tt * decay)
        amp = 0.28 * np.exp(-at * 3.0) * rng.uniform(0.4, 1.0)
        p = rng.uniform(-0.8, 0.8)
        left[i:i + m] += amp * np.cos((p + 1) * np.pi / 4) * ping
        right[i:i + m] += amp * np.sin((p + 1) * np.pi / 4) * ping
    dry = np.stack([left, right], axis=1)
    ir = reverb_ir(0.8, 0.5, rng, damp_hz=9000)
    padded = np.concatenate([dry, np.zeros((int(0.4 * SR), 2))])
    st = padded + 0.2 * convolve(padded, ir)[: padded.shape[0]]
    return _trim_tail(st)


# ---------------------------------------------------------------- antimatter

def antimatter(seed=103):
    """The black hole annihilated: a reversed in-rush, a bright flash of
    ring-modulated tones, a deep sub drop, and a shimmering afterglow that
    rises away."""
    rng = np.random.default_rng(seed)
    n = int(2.0 * SR)
    t = seconds(n)
    out = np.zeros(n)
    suck_len = 0.28
    s = t < suck_len
    ts = t[s]
    rise = (ts / suck_len) ** 2
    f_in = 200 + 1800 * rise
    inrush = np.sin(phase_of(f_in, s.sum())) * rise * 0.35
    inrush += fft_filter(rng.standard_normal(s.sum()), low=800, high=7000) * rise ** 1.5 * 0.3
    out[s] += inrush
    i0 = int(suck_len * SR)
    m = n - i0
    tt = seconds(m)
    # flash: two sweeping tones multiplied together (ring modulation)
    a = np.sin(phase_of(1400 * np.exp(-tt * 3) + 180, m))
    b = np.sin(phase_of(310 + 90 * np.sin(2 * np.pi * 7 * tt), m))
    out[i0:] += 0.5 * a * b * np.exp(-tt * 4.5)
    # sub drop
    out[i0:] += 0.75 * np.sin(phase_of(95 * np.exp(-tt * 2.2) + 32, m)) * np.exp(-tt * 2.6) \
        * np.minimum(tt / 0.004, 1)
    # noise blast, darkening
    blast = rng.standard_normal(m)
    bright = fft_filter(blast, low=400) * np.exp(-tt * 14)
    dark = fft_filter(blast, high=700) * np.exp(-tt * 4.5)
    out[i0:] += 0.45 * bright + 0.5 * dark
    # afterglow: a rising shimmer of detuned partials
    glow = np.zeros(m)
    for k, f0 in enumerate((523.3, 659.3, 784.0, 1046.5)):
        f = f0 * 2 ** (tt * 0.7)
        glow += np.sin(phase_of(f, m) + k) * (1 + 0.5 * np.sin(2 * np.pi * (6 + k) * tt))
    out[i0:] += 0.1 * glow * np.minimum(tt / 0.15, 1) * np.exp(-tt * 2.2)
    st = _stereo_space(out, rng, rt60=1.4, wet=0.3, width=0.0009, tail=0.8)
    return _trim_tail(st)


# ---------------------------------------------------------------- missile

def missile_flight_loop(seed=104, length=2.4):
    """Rocket motor while a missile flies, seamless: band-passed roaring noise
    that breathes slowly, a low rumble and a faint whistle with vibrato.
    Every modulation completes a whole number of cycles per loop and the noise
    is filtered circularly, so the end runs straight into the start."""
    rng = np.random.default_rng(seed)
    n = int(length * SR)
    t = seconds(n)
    L = length

    def cyc(k):  # a frequency that fits exactly k cycles into the loop
        return k / L

    roar = fft_filter(rng.standard_normal(n), low=700.0, high=4200.0, pad=False)
    roar *= 1.0 + 0.25 * np.sin(2 * np.pi * cyc(3) * t) + 0.12 * np.sin(2 * np.pi * cyc(17) * t + 1.0)
    rumble = fft_filter(rng.standard_normal(n), low=40.0, high=220.0, pad=False) * 2.2
    hiss = fft_filter(rng.standard_normal(n), low=6000.0, high=12000.0, pad=False)
    hiss *= 1.0 + 0.3 * np.sin(2 * np.pi * cyc(5) * t)
    wf = 1650.0 + 40 * np.sin(2 * np.pi * cyc(14) * t)
    # 1650 Hz fits 3,960 whole cycles and the vibrato integrates to nothing over
    # its 14 cycles, so the whistle's phase closes exactly at the seam
    whistle = np.sin(phase_of(wf, n)) * (0.6 + 0.4 * np.sin(2 * np.pi * cyc(2) * t))
    mono = 0.5 * roar + 0.45 * rumble + 0.18 * hiss + 0.07 * whistle
    left = mono + 0.1 * np.roll(roar, 811)
    right = mono + 0.1 * np.roll(roar, 2211)
    return np.stack([left, right], axis=1)


def missile_explosion(seed=105):
    """A missile going off: sharp crack, deep boom with a falling thump,
    a fireball roar that darkens, and debris crackling as it settles."""
    rng = np.random.default_rng(seed)
    n = int(1.8 * SR)
    t = seconds(n)
    out = np.zeros(n)
    out += 0.9 * fft_filter(rng.standard_normal(n), low=1500.0) * np.exp(-t * 90.0)
    out += 1.0 * np.sin(phase_of(30 + 110 * np.exp(-t * 9.0), n)) * np.exp(-t * 3.6) \
        * np.minimum(t / 0.003, 1)
    noise = rng.standard_normal(n)
    cutoff = 200 + 5200 * np.exp(-t * 7.0)
    roar = onepole_lowpass(onepole_lowpass(noise, cutoff), cutoff)
    out += 1.3 * roar * np.minimum(t / 0.006, 1) * np.exp(-t * 3.0)
    for _ in range(70):
        at = 0.05 + rng.exponential(0.28)
        if at > 1.5:
            continue
        i = int(at * SR)
        m = int(0.012 * SR)
        seg = fft_filter(rng.standard_normal(m), low=1200.0, high=7000) * np.exp(-seconds(m) * 400.0)
        end = min(i + m, n)
        out[i:end] += 0.25 * np.exp(-at * 2.2) * seg[: end - i]
    st = _stereo_space(out, rng, rt60=1.2, wet=0.3, width=0.0008, tail=0.8)
    return _trim_tail(st)


# ---------------------------------------------------------------- furball

def furball_pop(seed=106):
    """A fluffy burst: a round bubble pop that bends upward, a soft puff of
    fur, and a tiny springy boing as the tufts fly."""
    rng = np.random.default_rng(seed)
    n = int(0.7 * SR)
    t = seconds(n)
    out = np.zeros(n)
    f = 260 + 900 * (1 - np.exp(-t * 40))
    out += 0.8 * np.sin(phase_of(f, n)) * np.exp(-t * 30.0) * np.minimum(t / 0.002, 1)
    puff = fft_filter(rng.standard_normal(n), low=300.0, high=3500.0)
    out += 0.45 * puff * np.minimum(t / 0.004, 1) * np.exp(-t * 16.0)
    i = int(0.035 * SR)
    m = n - i
    tt = seconds(m)
    boing = np.sin(phase_of(620 * (1 + 0.25 * np.sin(2 * np.pi * 22 * tt) * np.exp(-tt * 6)), m))
    out[i:] += 0.3 * boing * np.exp(-tt * 7.0) * np.minimum(tt / 0.005, 1)
    st = _stereo_space(out, rng, rt60=0.4, wet=0.15, width=0.0004, tail=0.3)
    return _trim_tail(st)


# ---------------------------------------------------------------- meow

def _meow(n, f0_curve, formants, breath, rng):
    """Formant-synthesised meow.  f0_curve is the pitch per sample; formants a
    list of (centre frequencies per sample, bandwidth, gain).  Each harmonic of
    the voice gets the spectral envelope's gain at its own frequency."""
    ph = phase_of(f0_curve, n)
    out = np.zeros(n)
    kmax = int(9000 / f0_curve.min())
    for k in range(1, kmax + 1):
        fk = k * f0_curve
        amp = np.zeros(n)
        for fc, bw, g in formants:
            amp += g / (1.0 + ((fk - fc) / (bw / 2)) ** 2)
        amp *= (1.0 / k) ** 0.4 * (fk < 16000)
        out += amp * np.sin(k * ph)
    noise = fft_filter(rng.standard_normal(n), low=2500.0, high=8000.0)
    return out + breath * noise


def meow_loop(seed=107, length=3.2):
    """Two cute meows, 'mi-aa-ow' and a shorter questioning 'mew?', with quiet
    gaps: the loop starts and ends in silence, so it repeats seamlessly."""
    rng = np.random.default_rng(seed)
    total = int(length * SR)
    out = np.zeros(total)

    def one(start, dur, f_lo, f_hi, f_end, bright, gain):
        n = int(dur * SR)
        t = seconds(n)
        p = t / dur
        # pitch: up into the 'a', a little wobble, down on the 'ow'
        f0 = np.interp(p, [0, 0.3, 0.6, 1.0], [f_lo, f_hi, f_hi * 0.96, f_end])
        f0 = f0 * (1 + 0.012 * np.sin(2 * np.pi * 7.5 * t))
        # formants glide from a closed 'i' through an open 'a' to a rounded 'u'
        f1 = np.interp(p, [0, 0.25, 0.6, 1.0], [500, 1100, 950, 550])
        f2 = np.interp(p, [0, 0.25, 0.6, 1.0], [2400 * bright, 1900 * bright, 1400, 900])
        f3 = np.interp(p, [0, 0.5, 1.0], [3600 * bright, 3300, 2900])
        form = [(f1, 260.0, 1.0), (f2, 320.0, 0.55), (f3, 500.0, 0.25)]
        v = _meow(n, f0, form, 0.02, rng)
        env = np.interp(p, [0, 0.08, 0.25, 0.75, 1.0], [0, 0.75, 1.0, 0.7, 0])
        # nasal 'm' onset: darker and softer for the first few tens of ms
        v = v * env ** 1.3
        i = int(start * SR)
        out[i:i + n] += gain * v

    one(0.25, 0.78, 520, 860, 430, 1.0, 1.0)
    one(1.75, 0.5, 600, 980, 760, 1.1, 0.8)
    st = pan(out, 0.0)
    ir = reverb_ir(0.5, 0.35, rng, damp_hz=7000)
    st = st + 0.12 * convolve(st, ir, circular=True)
    return st


# ---------------------------------------------------------------- charging

def charging_loop(seed=108, length=3.0):
    """Full-charge hum, seamless: an endlessly rising tone (octave-spaced
    partials gliding up one octave per loop under a bell-shaped level curve, so
    the end is the start) over a steady electric buzz with a pulse."""
    rng = np.random.default_rng(seed)
    n = int(length * SR)
    t = seconds(n)
    s = t / length                            # 0 -> 1 over the loop
    base = 110.0
    centre, spread = 3.0, 1.0               # level curve over octaves above base
    out = np.zeros(n)
    phase_start = 0.0
    for j in range(-2, 7):
        x = j + s                             # octave position of this partial
        f = base * 2.0 ** x
        ph = 2 * np.pi * np.cumsum(f) / SR - 2 * np.pi * f[0] / SR + phase_start
        w = np.exp(-0.5 * ((x - centre) / spread) ** 2)
        out += w * np.sin(ph)
        # the next partial starts where this one would continue, so at the seam
        # partial j+1's start phase equals partial j's phase one sample past the end
        phase_start = ph[-1] + 2 * np.pi * f[-1] / SR
    out *= 0.5
    # steady buzz: harmonics of 90 Hz (270 cycles per loop), a slow pulse
    buzz = additive(np.full(n, 90.0), n, [1.0 / k ** 1.2 for k in range(1, 14)])
    pulse = 0.75 + 0.25 * np.sin(2 * np.pi * (12 / length) * t)
    out += 0.22 * buzz * pulse
    shimmer = fft_filter(rng.standard_normal(n), low=3000.0, high=9000.0, pad=False)
    out += 0.04 * shimmer * pulse
    left = out
    right = out.copy()
    right += 0.05 * np.sin(2 * np.pi * (90.0 * 2 + 1 / length) * t)
    return np.stack([left, right], axis=1)


# ---------------------------------------------------------------- demo complete

def demo_complete(seed=109):
    """Congratulations jingle for finishing every level: a bright cadence on
    bells and plucks (C, F, G, C), a rolled final chord and a sparkle."""
    from music import Song
    s = Song(bpm=120, bars=2, circular=False, seed=seed)
    mel = "C6:2 E6:2 G6:4 A6:2 F6:2 C6:4 B5:2 D6:2 G6:4 C7:12"
    s.melody(0, mel, ins.bell, 0.3, p=0.1, send=0.3)
    s.melody(0, mel, ins.lead, 0.16, p=-0.1, send=0.25, transpose=-12)
    for pos, name in ((0, "C"), (8, "F"), (16, "G"), (24, "C")):
        root = {"C": 48, "F": 53, "G": 55}[name]
        s.mix.add(ins.bass(float(midi_hz(root - 12)), s.sec(7)), s.at(0, pos), 0.45, 0.0, 0.05)
        for j, iv in enumerate((0, 4 if name != "G" else 4, 7, 12)):
            m = root + 12 + iv
            s.mix.add(ins.pluck(float(midi_hz(m)), s.sec(6)), s.at(0, pos) + j * 900, 0.14,
                      -0.5 + j * 0.33, 0.25)
        s.drum("kick", 0, pos, 0.5)
        s.drum("clap", 0, pos + 4, 0.35, 0.0, 0.2)
    s.drum("crash", 0, 24, 0.35, 0.0, 0.3)
    for i, name in enumerate(("G6", "C7", "E7", "G7", "C8")):
        s.mix.add(ins.bell(float(midi_hz(note_midi(name))), s.sec(2)), s.at(0, 26 + i), 0.1, 0.6 - 0.3 * i, 0.4)
    out = s.mix.render(rt60=1.3, ir_seconds=2.5)
    end = s.at(0, 36) + int(1.2 * SR)
    out = out[:end]
    fade = int(0.7 * SR)
    out[-fade:] *= np.linspace(1, 0, fade)[:, None] ** 2
    return out

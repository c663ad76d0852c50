# SPDX-License-Identifier: MIT
"""Instruments and drum voices: each returns a mono note, release tail included."""
import numpy as np

from synth import SR, seconds, adsr, additive, vibrato, fft_filter, resonator, phase_of


def _n(dur, tail):
    return int((dur + tail) * SR)


def pluck(f, dur, vel=1.0, bright=1.0):
    """Bright plucked string: every harmonic decays, the high ones faster."""
    n = _n(dur, 0.35)
    t = seconds(n)
    amps = [(1.0 / k) * np.exp(-t * (3.0 + 2.4 * k / bright)) for k in range(1, 16)]
    tone = additive(f, n, amps)
    env = adsr(n, 0.002, 0.35, 0.25, 0.07, dur)
    return vel * 0.9 * tone * env


def lead(f, dur, vel=1.0, detune_cents=7.0):
    """Square-ish lead with a little even-harmonic colour, vibrato on long notes
    and a second voice a few cents up for width."""
    n = _n(dur, 0.18)
    fv = vibrato(f, n)
    amps = []
    for k in range(1, 14):
        a = (1.0 / k) if k % 2 else (0.28 / k)
        amps.append(a * np.exp(-0.13 * k))
    tone = additive(fv, n, amps) + 0.6 * additive(fv * 2 ** (detune_cents / 1200), n, amps)
    env = adsr(n, 0.008, 0.18, 0.72, 0.09, dur)
    return vel * 0.55 * tone * env


def saw_lead(f, dur, vel=1.0):
    """Brighter, edgier lead for the level theme: two detuned saws whose
    brightness follows the envelope."""
    n = _n(dur, 0.15)
    fv = vibrato(f, n, depth=0.005)
    env = adsr(n, 0.006, 0.22, 0.68, 0.08, dur)
    amps = [(1.0 / k) * env ** (0.6 + 0.12 * k) for k in range(1, 18)]
    tone = additive(fv, n, amps) + additive(fv * 1.0045, n, amps)
    return vel * 0.4 * tone * env


def bell(f, dur, vel=1.0):
    """FM bell: harmonic modulator at 3x with a decaying index, plus a faint
    inharmonic shimmer partial."""
    n = _n(dur, 0.9)
    t = seconds(n)
    ph = phase_of(f, n)
    index = 2.2 * np.exp(-t * 7.0) + 0.25
    tone = np.sin(ph + index * np.sin(3.0 * ph)) * np.exp(-t * 3.2)
    tone += 0.22 * np.sin(4.16 * ph) * np.exp(-t * 6.0)
    env = adsr(n, 0.001, 1.0, 1.0, 0.2, dur + 0.5)
    return vel * 0.5 * tone * env


def pad(f, dur, vel=1.0):
    """Soft pad: three detuned dark saws, slow attack, long release."""
    n = _n(dur, 0.6)
    amps = [1.0 / k ** 1.7 for k in range(1, 12)]
    tone = sum(additive(f * 2 ** (c / 1200), n, amps) for c in (-9.0, 0.0, 8.0))
    env = adsr(n, 0.22, 0.5, 0.8, 0.45, dur)
    return vel * 0.28 * tone * env


def bass(f, dur, vel=1.0, pluckiness=1.0):
    """Round electric bass: sustained sine body, harmonics that snap and fade."""
    n = _n(dur, 0.12)
    t = seconds(n)
    amps = [1.0] + [(0.9 / k) * np.exp(-t * (6.0 + 3.5 * k) / pluckiness) for k in range(2, 12)]
    tone = additive(f, n, amps)
    env = adsr(n, 0.003, 0.2, 0.75, 0.05, dur)
    return vel * 0.8 * tone * env


def brass(f, dur, vel=1.0):
    """Brass section: harmonics open up as the note swells (brightness rides on
    loudness), gentle vibrato once the note settles."""
    n = _n(dur, 0.35)
    fv = vibrato(f, n, rate=5.2, depth=0.005, delay=0.25)
    env = adsr(n, 0.045, 0.25, 0.78, 0.22, dur)
    amps = [(1.0 / k) * env ** (0.5 + 0.32 * (k - 1)) for k in range(1, 20)]
    tone = additive(fv, n, amps) + 0.7 * additive(fv * 1.003, n, amps)
    return vel * 0.45 * tone


# ------------------------------------------------------------------ drums

def kick(rng, punch=1.0):
    n = int(0.45 * SR)
    t = seconds(n)
    f = 48.0 + 120.0 * np.exp(-t * 32.0)
    body = np.sin(phase_of(f, n)) * np.exp(-t * 6.5)
    click = fft_filter(rng.standard_normal(n), low=1500.0) * np.exp(-t * 350.0) * 0.35
    return 0.95 * (body + punch * click)


def snare(rng):
    n = int(0.3 * SR)
    t = seconds(n)
    tone = (np.sin(2 * np.pi * 185 * t) + 0.5 * np.sin(2 * np.pi * 330 * t)) * np.exp(-t * 22.0)
    noise = fft_filter(rng.standard_normal(n), low=900.0, high=9000.0) * np.exp(-t * 14.0)
    return 0.55 * (0.55 * tone + 0.9 * noise)


def clap(rng):
    n = int(0.35 * SR)
    t = seconds(n)
    env = np.zeros(n)
    for i, off in enumerate((0.0, 0.011, 0.022)):
        tt = t - off
        env += np.where(tt >= 0, np.exp(-np.maximum(tt, 0) * 180.0), 0.0) * (0.8 if i < 2 else 1.0)
    env += np.where(t >= 0.022, np.exp(-np.maximum(t - 0.022, 0) * 16.0) * 0.55, 0.0)
    noise = resonator(rng.standard_normal(n), 1250.0, 1.6)
    return 0.7 * noise * env


def hat(rng, open_=False):
    n = int((0.4 if open_ else 0.09) * SR)
    t = seconds(n)
    noise = fft_filter(rng.standard_normal(n), low=7000.0, order=3)
    # a few square-ish metallic partials give it the cymbal sheen
    metal = sum(np.sign(np.sin(2 * np.pi * fr * t)) for fr in (3150, 4480, 5270, 6740)) * 0.08
    metal = fft_filter(metal, low=6000.0, order=2)
    env = np.exp(-t * (8.0 if open_ else 65.0))
    return 0.4 * (noise + metal) * env


def shaker(rng):
    n = int(0.07 * SR)
    t = seconds(n)
    noise = fft_filter(rng.standard_normal(n), low=5000.0, high=12000.0)
    env = np.minimum(t / 0.008, 1.0) * np.exp(-t * 45.0)
    return 0.25 * noise * env


def crash(rng, length=2.2):
    n = int(length * SR)
    t = seconds(n)
    noise = fft_filter(rng.standard_normal(n), low=3500.0, order=2)
    metal = sum(np.sin(2 * np.pi * fr * t + rng.uniform(0, 6.28)) for fr in
                (3011, 3523, 4187, 4650, 5290, 6120, 7330, 8040)) * 0.12
    env = np.exp(-t * 2.4) * (1 - np.exp(-t * 400))
    return 0.35 * (noise + metal) * env


def tom(rng, f0=150.0):
    n = int(0.35 * SR)
    t = seconds(n)
    f = f0 * (0.7 + 0.3 * np.exp(-t * 18))
    return 0.7 * np.sin(phase_of(f, n)) * np.exp(-t * 9.0)


def timpani(rng, f0):
    n = int(1.6 * SR)
    t = seconds(n)
    f = f0 * (1.0 + 0.04 * np.exp(-t * 12))
    tone = np.sin(phase_of(f, n)) + 0.4 * np.sin(phase_of(f * 1.5, n)) * np.exp(-t * 3) \
        + 0.25 * np.sin(phase_of(f * 1.98, n)) * np.exp(-t * 4)
    thump = fft_filter(rng.standard_normal(n), high=900.0) * np.exp(-t * 40) * 0.6
    return 0.6 * (tone * np.exp(-t * 2.2) + thump)

# SPDX-License-Identifier: MIT
"""Small numpy synthesis kit for Kwirlo's music and sound effects.

Everything works on float64 arrays at 44.1 kHz.  Mono signals are 1-D, stereo
signals are (n, 2).  Filters run in the frequency domain (zero phase), which
also makes them circular: a filtered loop wraps its own ringing onto its start,
exactly what a seamless loop wants.
"""
import numpy as np

SR = 44100


def midi_hz(m):
    return 440.0 * 2.0 ** ((np.asarray(m, dtype=float) - 69.0) / 12.0)


_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_midi(name):
    """'C4' -> 60, 'F#5' -> 78, 'Bb3' -> 58."""
    base = _NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        base += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return base + 12 * (int(rest) + 1)


def seconds(n):
    return np.arange(n) / SR


def db(x):
    return 20.0 * np.log10(max(x, 1e-12))


# ---------------------------------------------------------------- envelopes

def adsr(n, attack, decay, sustain, release, hold):
    """Attack/decay/sustain for `hold` seconds, then release.  n samples."""
    t = seconds(n)
    env = np.where(t < attack, t / max(attack, 1e-9), 1.0)
    dec = sustain + (1.0 - sustain) * np.exp(-(t - attack) / max(decay, 1e-9))
    env = np.where(t >= attack, dec, env)
    rel_start = max(hold, attack)
    level = np.interp(rel_start, t, env) if n else 0.0
    env = np.where(t >= rel_start, level * np.exp(-(t - rel_start) / max(release, 1e-9)), env)
    # a short fade at the very end so a truncated tail never clicks
    fade = min(n, int(0.004 * SR))
    if fade:
        env[-fade:] *= np.linspace(1.0, 0.0, fade)
    return env


def fade_edges(x, fin=0.002, fout=0.004):
    x = x.copy()
    a, b = int(fin * SR), int(fout * SR)
    if a:
        x[:a] *= np.linspace(0, 1, a)[:, None] if x.ndim == 2 else np.linspace(0, 1, a)
    if b:
        x[-b:] *= np.linspace(1, 0, b)[:, None] if x.ndim == 2 else np.linspace(1, 0, b)
    return x


# ---------------------------------------------------------------- oscillators

def phase_of(freq, n):
    """Integrated phase (radians) of a constant or per-sample frequency."""
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    return 2.0 * np.pi * np.cumsum(f) / SR - 2.0 * np.pi * f[0] / SR


def additive(freq, n, amps, phase0=None):
    """Sum of harmonics k=1.. with amplitude amps[k-1] (scalars or arrays).

    Harmonics that would pass 18 kHz are left out, so the tone stays alias-free.
    """
    ph = phase_of(freq, n)
    fmax = float(np.max(freq))
    out = np.zeros(n)
    for k, a in enumerate(amps, start=1):
        if k * fmax > 18000.0:
            break
        p0 = 0.0 if phase0 is None else phase0[k - 1]
        out += a * np.sin(k * ph + p0)
    return out


def vibrato(f, n, rate=5.5, depth=0.006, delay=0.18):
    t = seconds(n)
    ramp = np.clip((t - delay) / 0.25, 0, 1)
    return f * (1.0 + depth * ramp * np.sin(2 * np.pi * rate * t))


# ---------------------------------------------------------------- noise & filters

def butter_mag(freqs, fc, order, kind):
    r = (np.maximum(freqs, 1e-9) / fc) ** (2 * order)
    if kind == "low":
        return 1.0 / np.sqrt(1.0 + r)
    return np.sqrt(r / (1.0 + r))


def fft_filter(x, low=None, high=None, order=2, pad=True):
    """Zero-phase Butterworth-shaped filter.  `low` is the high-pass corner,
    `high` the low-pass corner.  pad=False filters circularly (for loops)."""
    n = x.shape[0]
    m = n + (int(0.25 * SR) if pad else 0)
    spectrum = np.fft.rfft(x, n=m, axis=0)
    fr = np.fft.rfftfreq(m, 1.0 / SR)
    h = np.ones_like(fr)
    if high is not None:
        h *= butter_mag(fr, high, order, "low")
    if low is not None:
        h *= butter_mag(fr, low, order, "high")
    if x.ndim == 2:
        h = h[:, None]
    return np.fft.irfft(spectrum * h, n=m, axis=0)[:n]


def resonator(x, freq, q):
    """Zero-phase band-pass peak (second-order resonance magnitude)."""
    n = x.shape[0]
    m = n + int(0.25 * SR)
    spectrum = np.fft.rfft(x, n=m)
    fr = np.fft.rfftfreq(m, 1.0 / SR)
    ratio = np.maximum(fr, 1e-9) / freq
    h = 1.0 / np.sqrt(1.0 + q * q * (ratio - 1.0 / ratio) ** 2)
    return np.fft.irfft(spectrum * h, n=m)[:n]


def onepole_lowpass(x, cutoff):
    """Time-varying one-pole low-pass; cutoff is a scalar or per-sample array."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape[:1])
    a = np.exp(-2.0 * np.pi * np.clip(c, 1.0, SR * 0.45) / SR)
    y = np.empty_like(x)
    s = 0.0
    xs = x.tolist()
    al = a.tolist()
    for i in range(len(xs)):
        s = xs[i] + al[i] * (s - xs[i])
        y[i] = s
    return y


# ---------------------------------------------------------------- space

def pan(mono, p=0.0):
    """Constant-power pan, p in [-1 (left), 1 (right)]."""
    ang = (p + 1.0) * np.pi / 4.0
    return np.stack([mono * np.cos(ang), mono * np.sin(ang)], axis=1)


def reverb_ir(seconds_long, rt60, rng, predelay=0.012, damp_hz=6000.0):
    """Stereo impulse response: two decorrelated decaying noises, darker as they fade."""
    n = int(seconds_long * SR)
    t = seconds(n)
    env = 10.0 ** (-3.0 * t / rt60)
    ir = np.zeros((n, 2))
    for ch in range(2):
        bright = fft_filter(rng.standard_normal(n), high=damp_hz, order=1)
        dark = fft_filter(rng.standard_normal(n), high=damp_hz / 4, order=1)
        mix = np.exp(-t / (rt60 * 0.35))
        ir[:, ch] = (bright * mix + dark * (1 - mix) * 1.6) * env
    d = int(predelay * SR)
    ir = np.concatenate([np.zeros((d, 2)), ir])[:n]
    ir /= np.sqrt(np.sum(ir ** 2, axis=0, keepdims=True))
    return ir


def convolve(x, ir, circular=False):
    """Convolve a stereo (or mono) signal with a stereo IR.  With circular=True
    the output has the length of x and the tail wraps onto the head."""
    if x.ndim == 1:
        x = np.stack([x, x], axis=1)
    n = x.shape[0]
    m = n if circular else n + ir.shape[0]
    if circular and ir.shape[0] > n:
        raise ValueError("impulse response longer than the loop")
    out = np.zeros((m, 2))
    for ch in range(2):
        out[:, ch] = np.fft.irfft(np.fft.rfft(x[:, ch], n=m) * np.fft.rfft(ir[:, ch], n=m), n=m)
    return out


# ---------------------------------------------------------------- dynamics

def soft_limit(x, ceiling_db=-1.5, knee_db=4.0):
    """Sample-wise soft knee: untouched below the knee, never above the ceiling."""
    ceil = 10 ** (ceiling_db / 20)
    thr = 10 ** ((ceiling_db - knee_db) / 20)
    a = np.abs(x)
    over = a > thr
    y = x.copy()
    room = ceil - thr
    y[over] = np.sign(x[over]) * (thr + room * np.tanh((a[over] - thr) / room))
    return y


def envelope_follow(x, window=0.01):
    """RMS envelope (mono), window in seconds."""
    m = x if x.ndim == 1 else np.sqrt(np.mean(x ** 2, axis=1))
    w = max(1, int(window * SR))
    k = np.ones(w) / w
    return np.sqrt(np.convolve(m ** 2, k, mode="same"))


def compress(x, threshold_db=-18.0, ratio=3.0, attack=0.003, release=0.08):
    """Simple feed-forward compressor on the stereo-linked RMS envelope."""
    env = envelope_follow(x, 0.005)
    lvl = 20 * np.log10(np.maximum(env, 1e-9))
    over = np.maximum(lvl - threshold_db, 0.0)
    gain_db = -over * (1.0 - 1.0 / ratio)
    # smooth the gain: fast when it drops, slow when it recovers
    g = np.empty_like(gain_db)
    aa, ar = np.exp(-1 / (attack * SR)), np.exp(-1 / (release * SR))
    s = 0.0
    gl = gain_db.tolist()
    for i, v in enumerate(gl):
        c = aa if v < s else ar
        s = v + c * (s - v)
        g[i] = s
    gain = 10 ** (g / 20)
    return x * (gain[:, None] if x.ndim == 2 else gain)


def lookahead_limit(x, ceiling_db=-1.5, window=0.0015):
    """Peak limiter with a smooth gain: each sample's needed gain is spread as a
    minimum over +-window and then averaged over the same span, so the gain
    dips ahead of a peak and recovers after it without bending the waveform
    into new harmonics.  Shifts wrap around, so a loop stays a loop."""
    ceil = 10 ** (ceiling_db / 20)
    a = np.abs(x) if x.ndim == 1 else np.max(np.abs(x), axis=1)
    need = np.minimum(1.0, ceil / np.maximum(a, 1e-12))
    if need.min() >= 1.0:
        return x
    w = max(1, int(window * SR))
    m = need.copy()
    for k in range(1, w + 1):
        m = np.minimum(m, np.minimum(np.roll(need, k), np.roll(need, -k)))
    h = w // 2
    c = np.cumsum(np.concatenate([m[-h:], m, m[:h]]))
    c = np.concatenate([[0.0], c])
    g = (c[2 * h + 1:] - c[:-(2 * h + 1)]) / (2 * h + 1)
    g = np.minimum(g, need)
    return x * (g[:, None] if x.ndim == 2 else g)


def rms_db(x):
    return db(np.sqrt(np.mean(x ** 2)))


def active_rms_db(x, floor_db=30.0):
    """RMS over the part of a sound that is within floor_db of its loudest 50 ms:
    the level a listener hears, not diluted by the decaying tail."""
    env = envelope_follow(x, 0.05)
    keep = env >= env.max() * 10 ** (-floor_db / 20)
    sel = x[keep]
    return db(np.sqrt(np.mean(sel ** 2)))


def peak_db(x):
    return db(np.max(np.abs(x)))


def loudness(x, target_db, measure="rms", ceiling_db=-1.5):
    """Scale to the target level, then soft-limit any peak above the ceiling.
    Repeats a couple of times because limiting lowers the level a little."""
    meas = rms_db if measure == "rms" else active_rms_db
    y = x
    for _ in range(4):
        y = y * 10 ** ((target_db - meas(y)) / 20)
        y = lookahead_limit(y, ceiling_db)
    return y

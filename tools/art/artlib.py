# SPDX-License-Identifier: MIT
"""Drawing routines shared by every Kwirlo art generator.

Everything is drawn with cairo into premultiplied ARGB surfaces and post-processed
with numpy / PIL (soft shadows, bevels, grain). Nothing here reads the clock or an
unseeded random source, so the same code always writes the same pixels.
"""

import math

import cairo
import numpy as np
from PIL import Image

TAU = 2.0 * math.pi


# ---------------------------------------------------------------- colours

def hexc(code, a=1.0):
    """'#rrggbb' -> (r, g, b, a) floats."""
    code = code.lstrip('#')
    return (int(code[0:2], 16) / 255.0, int(code[2:4], 16) / 255.0,
            int(code[4:6], 16) / 255.0, a)


def mix(c1, c2, f):
    """Linear blend of two colours (3 or 4 components)."""
    n = min(len(c1), len(c2))
    out = tuple(c1[i] + (c2[i] - c1[i]) * f for i in range(n))
    if n == 3:
        out = out + (1.0,)
    return out


def lighten(c, f):
    return mix(c, (1.0, 1.0, 1.0, c[3] if len(c) > 3 else 1.0), f)


def darken(c, f):
    return mix(c, (0.0, 0.0, 0.0, c[3] if len(c) > 3 else 1.0), f)


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


# ------------------------------------------------------- surfaces / images

def new_surface(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(surf)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    return surf, ctx


def surface_to_array(surf):
    """Cairo surface -> straight-alpha float RGBA array (h, w, 4) in 0..1."""
    surf.flush()
    w, h = surf.get_width(), surf.get_height()
    stride = surf.get_stride()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)
    bgra = buf[:, :w * 4].reshape(h, w, 4).astype(np.float32) / 255.0
    rgba = bgra[..., [2, 1, 0, 3]].copy()
    a = rgba[..., 3:4]
    safe = np.where(a > 1e-6, a, 1.0)
    rgba[..., :3] = np.clip(rgba[..., :3] / safe, 0.0, 1.0)
    rgba[..., :3] *= (a > 1e-6)
    return rgba


def array_to_surface(arr):
    """Straight-alpha float RGBA array -> new cairo surface."""
    h, w = arr.shape[:2]
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surf.get_stride()
    a = np.clip(arr[..., 3:4], 0.0, 1.0)
    rgb = np.clip(arr[..., :3], 0.0, 1.0) * a
    bgra = np.concatenate([rgb[..., [2, 1, 0]], a], axis=2)
    data = np.zeros((h, stride), dtype=np.uint8)
    data[:, :w * 4] = np.round(bgra * 255.0).astype(np.uint8).reshape(h, w * 4)
    surf.get_data()[:] = data.tobytes()
    surf.mark_dirty()
    return surf


def array_to_image(arr):
    return Image.fromarray(np.round(np.clip(arr, 0, 1) * 255.0).astype(np.uint8), 'RGBA')


def image_to_array(img):
    return np.asarray(img.convert('RGBA')).astype(np.float32) / 255.0


def surface_to_image(surf):
    return array_to_image(surface_to_array(surf))


def over(dst, src):
    """Porter-Duff source-over of straight-alpha arrays of equal size."""
    sa = src[..., 3:4]
    da = dst[..., 3:4]
    oa = sa + da * (1.0 - sa)
    safe = np.where(oa > 1e-6, oa, 1.0)
    rgb = (src[..., :3] * sa + dst[..., :3] * da * (1.0 - sa)) / safe
    return np.concatenate([rgb, oa], axis=2)


def _box_axis(a, r, axis):
    """Box blur of width 2r+1 along one axis, edges padded with zero."""
    if r <= 0:
        return a
    pad = [(0, 0), (0, 0)]
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode='constant')
    cs = np.cumsum(p, axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(cs, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(cs, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur_alpha(alpha, radius):
    """Gaussian-like blur (three box passes) of one float channel (h, w)."""
    if radius <= 0:
        return alpha.astype(np.float32).copy()
    # Three boxes of width w give a variance of 3 * (w^2 - 1) / 12 = sigma^2.
    w = math.sqrt(4.0 * radius * radius + 1.0)
    r = max(1, int(round((w - 1) / 2.0)))
    out = alpha.astype(np.float32)
    for _ in range(3):
        out = _box_axis(out, r, 0)
        out = _box_axis(out, r, 1)
    return out


def blur_rgba(arr, radius):
    """Blur of a straight-alpha array in premultiplied space."""
    out = np.zeros_like(arr)
    a = arr[..., 3]
    pa = blur_alpha(a, radius)
    for ch in range(3):
        out[..., ch] = blur_alpha(arr[..., ch] * a, radius)
    safe = np.where(pa > 1e-6, pa, 1.0)
    out[..., :3] = out[..., :3] / safe[..., None]
    out[..., 3] = pa
    return np.clip(out, 0, 1)


def shifted(alpha, dx, dy):
    """Alpha moved by whole pixels, zero filled."""
    h, w = alpha.shape
    out = np.zeros_like(alpha)
    dx, dy = int(round(dx)), int(round(dy))
    xs0, xs1 = max(0, -dx), min(w, w - dx)
    ys0, ys1 = max(0, -dy), min(h, h - dy)
    if xs1 > xs0 and ys1 > ys0:
        out[ys0 + dy:ys1 + dy, xs0 + dx:xs1 + dx] = alpha[ys0:ys1, xs0:xs1]
    return out


def drop_shadow(arr, radius, dx=0, dy=0, opacity=0.5, color=(0.05, 0.02, 0.0)):
    """Return arr composited over its own soft shadow."""
    a = shifted(arr[..., 3], dx, dy)
    a = blur_alpha(a, radius) * opacity
    sh = np.zeros_like(arr)
    sh[..., 0], sh[..., 1], sh[..., 2] = color
    sh[..., 3] = np.clip(a, 0, 1)
    return over(sh, arr)


def bevel(arr, radius, strength=0.6, light=(-0.6, -0.8), mask=None, highlight=(1.0, 0.98, 0.9),
          shade=(0.1, 0.05, 0.0)):
    """Emboss the shape's own edges: light on the side facing the light, shade opposite.

    The height field is the blurred alpha (or the given mask), so round shapes get
    a pillowy rim of the given radius.
    """
    a = arr[..., 3] if mask is None else mask
    hgt = blur_alpha(a, radius)
    gy, gx = np.gradient(hgt)
    lx, ly = light
    norm = math.hypot(lx, ly)
    lx, ly = lx / norm, ly / norm
    # Slope toward the light brightens. Scale so a full edge ramp gives ~1.
    d = -(gx * lx + gy * ly) * radius * 2.2
    d = np.clip(d * strength, -1.0, 1.0)
    out = arr.copy()
    pos = np.clip(d, 0, 1)[..., None]
    neg = np.clip(-d, 0, 1)[..., None]
    out[..., :3] = out[..., :3] * (1 - pos) + np.array(highlight) * pos
    out[..., :3] = out[..., :3] * (1 - neg) + np.array(shade) * neg
    return out


def save_png(arr_or_img, path, quantize=False):
    img = arr_or_img if isinstance(arr_or_img, Image.Image) else array_to_image(arr_or_img)
    if quantize:
        # A 256-colour palette with alpha is plenty for big soft images and
        # shrinks them several times; dithering keeps gradients smooth.
        img = img.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.FLOYDSTEINBERG)
    img.save(path, format='PNG', optimize=True)


# ------------------------------------------------------------------ paths

def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def capsule(ctx, x, y, w, h):
    rounded_rect(ctx, x, y, w, h, h / 2.0)


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, TAU)
    ctx.close_path()


def polygon(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def regular_polygon(cx, cy, r, n, rot=-math.pi / 2):
    return [(cx + r * math.cos(rot + TAU * k / n), cy + r * math.sin(rot + TAU * k / n)) for k in range(n)]


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = rot + math.pi * k / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_polygon(ctx, pts, r):
    """Closed polygon whose corners are rounded by radius r."""
    n = len(pts)
    ctx.new_sub_path()
    for i in range(n):
        p0 = pts[(i - 1) % n]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1 = math.hypot(*v1)
        l2 = math.hypot(*v2)
        v1 = (v1[0] / l1, v1[1] / l1)
        v2 = (v2[0] / l2, v2[1] / l2)
        ang = math.acos(max(-1.0, min(1.0, v1[0] * v2[0] + v1[1] * v2[1])))
        t = r / math.tan(ang / 2.0)
        t = min(t, l1 / 2.0, l2 / 2.0)
        a = (p1[0] + v1[0] * t, p1[1] + v1[1] * t)
        b = (p1[0] + v2[0] * t, p1[1] + v2[1] * t)
        if i == 0:
            ctx.move_to(*a)
        else:
            ctx.line_to(*a)
        ctx.curve_to(p1[0] + (a[0] - p1[0]) * 0.45, p1[1] + (a[1] - p1[1]) * 0.45,
                     p1[0] + (b[0] - p1[0]) * 0.45, p1[1] + (b[1] - p1[1]) * 0.45, *b)
    ctx.close_path()


# -------------------------------------------------------------- gradients

def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def radial(cx0, cy0, r0, cx1, cy1, r1, stops):
    g = cairo.RadialGradient(cx0, cy0, r0, cx1, cy1, r1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


BRASS_LIGHT = hexc('#fff1b8')
BRASS = hexc('#d9ab52')
BRASS_MID = hexc('#b9863a')
BRASS_DARK = hexc('#6e4a1c')
BRASS_DEEP = hexc('#3d260c')
OUTLINE = hexc('#1c1206')
INK = hexc('#2a1808')
CREAM = hexc('#f3e9cf')
ENAMEL_NAVY = hexc('#22304f')
ENAMEL_DEEP = hexc('#121a30')


def brass_vertical(y0, y1, bright=1.0):
    """Polished brass seen from the front: a bright band near the top, dark below."""
    return linear(0, y0, 0, y1, [
        (0.0, lighten(BRASS, 0.35 * bright)),
        (0.18, BRASS_LIGHT),
        (0.42, BRASS),
        (0.7, BRASS_MID),
        (1.0, BRASS_DARK),
    ])


def brass_horizontal(x0, x1):
    """Brass on a vertical rail: lit from the upper left."""
    return linear(x0, 0, x1, 0, [
        (0.0, BRASS_DARK),
        (0.2, BRASS_LIGHT),
        (0.45, BRASS),
        (0.8, BRASS_MID),
        (1.0, BRASS_DEEP),
    ])


# --------------------------------------------------------------- textures

def rng(seed):
    return np.random.default_rng(seed)


def smooth_noise(h, w, scale, seed, octaves=3):
    """Value noise in 0..1 made of blurred random fields."""
    r = rng(seed)
    acc = np.zeros((h, w), np.float32)
    amp = 1.0
    tot = 0.0
    s = scale
    for _ in range(octaves):
        gh = max(2, int(h / s) + 2)
        gw = max(2, int(w / s) + 2)
        grid = r.random((gh, gw)).astype(np.float32)
        img = Image.fromarray((grid * 255).astype(np.uint8), 'L').resize((w, h), Image.BICUBIC)
        acc += np.asarray(img).astype(np.float32) / 255.0 * amp
        tot += amp
        amp *= 0.5
        s /= 2.0
    return np.clip(acc / tot, 0, 1)


def streak_noise(h, w, along_scale, across_scale, seed, vertical):
    """Noise that is long along the grain and fine across it."""
    r = rng(seed)
    if vertical:
        gh, gw = max(2, int(h / along_scale) + 2), max(2, int(w / across_scale) + 2)
    else:
        gh, gw = max(2, int(h / across_scale) + 2), max(2, int(w / along_scale) + 2)
    grid = r.random((gh, gw)).astype(np.float32)
    img = Image.fromarray((grid * 255).astype(np.uint8), 'L').resize((w, h), Image.BICUBIC)
    return np.asarray(img).astype(np.float32) / 255.0


def wood_texture(h, w, seed, base=hexc('#6b2f16'), light=hexc('#9a4b22'), dark=hexc('#3a160a'),
                 vertical=True, ring_scale=0.06):
    """Lacquered wood: long grain lines with slow waviness and a glossy finish."""
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    along = yy if vertical else xx
    across = xx if vertical else yy
    warp = streak_noise(h, w, 220, 40, seed + 1, vertical) * 26.0 + 5.0 * np.sin(along / 131.0)
    grain = np.sin((across + warp) * ring_scale * TAU / 2.0)
    fine = streak_noise(h, w, 90, 2.5, seed + 2, vertical)
    broad = streak_noise(h, w, 300, 30, seed + 3, vertical)
    t = 0.5 + 0.22 * grain + 0.22 * (fine - 0.5) + 0.3 * (broad - 0.5)
    t = np.clip(t, 0, 1)[..., None]
    b = np.array(base[:3], np.float32)
    lt = np.array(light[:3], np.float32)
    dk = np.array(dark[:3], np.float32)
    col = np.where(t > 0.5, b + (lt - b) * (t - 0.5) * 2.0, dk + (b - dk) * t * 2.0)
    out = np.ones((h, w, 4), np.float32)
    out[..., :3] = col
    return out

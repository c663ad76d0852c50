# SPDX-License-Identifier: MIT
"""The two start-menu logos, "KWIRLO!" and "奇趣滚滚", in one style.

Both start from a plain letter mask: the Latin letters are drawn as thick round
strokes, the Chinese ones are the game's own pixel font glyphs blown up and
rounded off. The same finish then makes them one family: gold-to-orange fill,
a bevel, a dark outline, a deep red extrusion and a soft shadow, letters set
on a gentle arch with a little bounce.
"""

import math

import cairo
import numpy as np
from PIL import Image, ImageFont

import artlib as A
from artlib import hexc

UNIFONT = '/usr/share/fonts/opentype/unifont/unifont.otf'

# Unit letters: height 1, strokes as polylines (and one ellipse); w is the advance.
STROKE = 0.30
LETTERS = {
    'K': (0.62, [[(0, 0), (0, 1)], [(0.58, 0), (0.06, 0.56)], [(0.2, 0.44), (0.62, 1)]]),
    'W': (1.0, [[(0, 0), (0.24, 1), (0.5, 0.38), (0.76, 1), (1.0, 0)]]),
    'I': (0.0, [[(0, 0), (0, 1)]]),
    'R': (0.6, [[(0, 1), (0, 0), (0.3, 0)], 'bowl', [(0.22, 0.52), (0.6, 1)]]),
    'L': (0.5, [[(0, 0), (0, 1), (0.5, 1)]]),
    'O': (0.74, ['ring']),
    '!': (0.0, [[(0, 0), (0, 0.6)], 'dot']),
}


def letter_mask(ch, unit):
    """Mask of one Latin letter with stroke padding around it."""
    adv, strokes = LETTERS[ch]
    pad = STROKE * 0.5 * unit
    w = int(math.ceil(adv * unit + 2 * pad)) + 2
    h = int(math.ceil(unit + 2 * pad)) + 2
    surf, ctx = A.new_surface(w, h)
    ctx.translate(pad + 1, pad + 1)
    ctx.set_line_width(STROKE * unit)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.set_source_rgba(1, 1, 1, 1)
    for s in strokes:
        if s == 'bowl':
            ctx.move_to(0.3 * unit, 0)
            ctx.curve_to(0.72 * unit, 0, 0.72 * unit, 0.52 * unit, 0.3 * unit, 0.52 * unit)
            ctx.line_to(0, 0.52 * unit)
            ctx.stroke()
        elif s == 'ring':
            ctx.save()
            ctx.translate(0.37 * unit, 0.5 * unit)
            ctx.scale(0.37 * unit, 0.5 * unit)
            A.circle(ctx, 0, 0, 1)
            ctx.restore()
            ctx.stroke()
        elif s == 'dot':
            A.circle(ctx, 0, 0.94 * unit, STROKE * 0.6 * unit)
            ctx.fill()
        else:
            ctx.move_to(s[0][0] * unit, s[0][1] * unit)
            for p in s[1:]:
                ctx.line_to(p[0] * unit, p[1] * unit)
            ctx.stroke()
    return A.surface_to_array(surf)[..., 3]


def glyph_mask(ch, cell, weight=1.18):
    """A Unifont glyph redrawn as strokes: each font pixel is a node, neighbours
    are joined by straight bars and pure diagonal steps by diagonal bars, so the
    pixel rhythm stays but stair-stepped diagonals become smooth strokes."""
    font = ImageFont.truetype(UNIFONT, 16)
    img = Image.new('L', (16, 16), 0)
    from PIL import ImageDraw
    d = ImageDraw.Draw(img)
    d.fontmode = '1'
    d.text((0, 0), ch, font=font, fill=255)
    bits = np.asarray(img) > 127
    pad = 2
    n = 16 + 2 * pad
    surf, ctx = A.new_surface(n * cell, n * cell)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(cell * weight)
    ctx.set_line_cap(1)

    def on(x, y):
        return 0 <= x < 16 and 0 <= y < 16 and bits[y, x]

    def centre(x, y):
        return ((x + pad + 0.5) * cell, (y + pad + 0.5) * cell)

    for y in range(16):
        for x in range(16):
            if not on(x, y):
                continue
            cx, cy = centre(x, y)
            A.circle(ctx, cx, cy, cell * weight * 0.5)
            ctx.fill()
            for dx, dy in ((1, 0), (0, 1)):
                if on(x + dx, y + dy):
                    ctx.move_to(cx, cy)
                    ctx.line_to(*centre(x + dx, y + dy))
                    ctx.stroke()
            for dx in (-1, 1):
                if on(x + dx, y + 1) and not on(x + dx, y) and not on(x, y + 1):
                    ctx.move_to(cx, cy)
                    ctx.line_to(*centre(x + dx, y + 1))
                    ctx.stroke()
    return A.surface_to_array(surf)[..., 3]


def dilate(mask, r):
    soft = A.blur_alpha(mask, r * 0.55)
    return np.clip((soft - 0.06) * 8.0, 0, 1)


def finish(masks, offsets, size, depth, outline, unit):
    """Stack the letter masks into the final logo image."""
    w, h = size
    fill = np.zeros((h, w), np.float32)
    per = []
    for m, (x, y) in zip(masks, offsets):
        canvas = np.zeros((h, w), np.float32)
        mh, mw = m.shape
        canvas[y:y + mh, x:x + mw] = np.maximum(canvas[y:y + mh, x:x + mw], m)
        per.append((canvas, y, mh))
        fill = np.maximum(fill, canvas)
    out = dilate(fill, outline)
    # extrusion: the outlined shape pushed down in steps
    ext = np.zeros_like(out)
    for k in range(1, depth + 1):
        ext = np.maximum(ext, A.shifted(out, 0, k))
    shadow = A.blur_alpha(A.shifted(np.maximum(out, ext), 0, depth * 0.6), outline * 1.2) * 0.55
    img = np.zeros((h, w, 4), np.float32)
    # shadow
    img[..., 0:3] = np.array([0.08, 0.02, 0.04])
    img[..., 3] = shadow
    # extrusion, darker toward its bottom
    yy = np.arange(h, dtype=np.float32)[:, None]
    extc = np.zeros((h, w, 4), np.float32)
    extc[..., 0] = 0.45
    extc[..., 1] = 0.08
    extc[..., 2] = 0.06
    extc[..., 3] = ext
    img = A.over(img, extc)
    # outline
    oc = np.zeros((h, w, 4), np.float32)
    oc[..., :3] = np.array(hexc('#2a0e06')[:3])
    oc[..., 3] = out
    img = A.over(img, oc)
    # fill: vertical gold gradient per letter
    fc = np.zeros((h, w, 4), np.float32)
    top = np.array(hexc('#fff7b0')[:3])
    mid = np.array(hexc('#ffc82e')[:3])
    bot = np.array(hexc('#ff7a12')[:3])
    for canvas, y, mh in per:
        t = np.clip((yy - y) / max(1, mh), 0, 1)[..., None]
        col = np.where(t < 0.5, top + (mid - top) * (t / 0.5), mid + (bot - mid) * ((t - 0.5) / 0.5))
        col = np.broadcast_to(col, (h, w, 3))
        sel = canvas > fc[..., 3]
        fc[..., :3] = np.where(sel[..., None], col, fc[..., :3])
        fc[..., 3] = np.maximum(fc[..., 3], canvas)
    fc = A.bevel(fc, unit * 0.05, 0.9, highlight=(1.0, 1.0, 0.92), shade=(0.55, 0.18, 0.02))
    img = A.over(img, fc)
    # glossy band over the top third of each letter
    gl = np.zeros((h, w, 4), np.float32)
    gl[..., :3] = 1.0
    inner = np.clip(fill - 0.0, 0, 1) * (1 - dilate(1 - fill, unit * 0.06))
    for canvas, y, mh in per:
        t = (yy - y) / max(1, mh)
        band = np.clip(1 - np.abs(t - 0.2) / 0.14, 0, 1) * 0.42
        gl[..., 3] = np.maximum(gl[..., 3], np.broadcast_to(band, (h, w)) * canvas * inner)
    img = A.over(img, gl)
    return img


def sparkle_layer(img, spots):
    surf = A.array_to_surface(img)
    ctx = cairo.Context(surf)
    for x, y, r in spots:
        ctx.set_source(A.radial(x, y, 0, x, y, r * 1.6, [(0, (1, 1, 0.9, 0.7)), (1, (1, 0.9, 0.6, 0))]))
        A.circle(ctx, x, y, r * 1.6)
        ctx.fill()
        A.polygon(ctx, A.star_points(x, y, r, r * 0.18, 4, rot=0))
        ctx.set_source_rgba(1, 1, 0.95, 1)
        ctx.fill()
    return A.surface_to_array(surf)


def layout(masks, gap, arch, bounce, margin):
    widths = [m.shape[1] for m in masks]
    heights = [m.shape[0] for m in masks]
    total = sum(widths) + gap * (len(masks) - 1)
    W = int(total + 2 * margin)
    H = int(max(heights) + arch + bounce + 2 * margin)
    offs = []
    x = margin
    for i, m in enumerate(masks):
        cxr = (x + m.shape[1] / 2.0 - W / 2.0) / (total / 2.0)
        y = margin + arch * (cxr * cxr) + (bounce if i % 2 else 0) + (max(heights) - m.shape[0])
        offs.append((int(round(x)), int(round(y))))
        x += m.shape[1] + gap
    return offs, (W, H)


def logo_en():
    unit = 150
    masks = [letter_mask(ch, unit) for ch in 'KWIRLO!']
    outline = 16
    depth = 16
    margin = outline + depth + 20
    offs, size = layout(masks, int(unit * 0.1), arch=26, bounce=10, margin=margin)
    img = finish(masks, offs, size, depth, outline, unit)
    x0, y0 = offs[0]
    x6, y6 = offs[6]
    return sparkle_layer(img, [(x0 + 10, y0 + 10, 22), (x6 + 30, y6 + 2, 16), (offs[3][0] + 60, offs[3][1] + 20, 10)])


def logo_cn():
    cell = 13
    masks = [glyph_mask(ch, cell) for ch in '奇趣滚滚']
    # trim the glyph cells' empty margins horizontally a little for tighter set
    outline = 14
    depth = 16
    margin = outline + depth + 20
    offs, size = layout(masks, -cell, arch=22, bounce=10, margin=margin)
    img = finish(masks, offs, size, depth, outline, cell * 16)
    return sparkle_layer(img, [(offs[0][0] + 40, offs[0][1] + 36, 20), (offs[3][0] + 200, offs[3][1] + 40, 16)])


def generate(emit):
    emit('menu_logo.png', logo_en())
    emit('menu_logo_cn.png', logo_cn())

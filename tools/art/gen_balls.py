# SPDX-License-Identifier: MIT
"""Balls, furball, black hole and the other arena objects.

Every ball spins in the game, so its lighting is baked radially symmetric: the
game adds the directional glint on top. The only thing that turns with the ball is
its emblem, which is also what lets a colour-blind player tell the colours apart:

    red ring, yellow triangle, blue square; each mixed colour carries the mark of
    one of its primaries as an outline and the other's, small and solid, inside it.
"""

import math

import numpy as np

import artlib as A
from artlib import hexc, lighten, darken, with_alpha, TAU

COLOR_VALUES = {
    'red': hexc('#f21b2d'),
    'yellow': hexc('#ffe600'),
    'blue': hexc('#12a4dc'),
    'orange': hexc('#ff8a1c'),
    'green': hexc('#27c65a'),
    'purple': hexc('#9b45e4'),
    'crystal': hexc('#f8ffff'),
    'antimatter': hexc('#f4f4f4'),
}

BALL = 128


def _mark_path(ctx, kind, cx, cy, size):
    """Path of one emblem shape; size is its outer radius."""
    if kind == 'ring':
        A.circle(ctx, cx, cy, size)
    elif kind == 'triangle':
        # Optically centred: a triangle's centroid sits low, so lift it a little.
        pts = A.regular_polygon(cx, cy + size * 0.08, size, 3)
        A.rounded_polygon(ctx, pts, size * 0.16)
    elif kind == 'square':
        h = size * 0.80
        A.rounded_rect(ctx, cx - h, cy - h, 2 * h, 2 * h, size * 0.16)


# outline mark, inner solid mark
EMBLEMS = {
    'red': ('ring', None),
    'yellow': ('triangle', None),
    'blue': ('square', None),
    'orange': ('ring', 'triangle'),
    'purple': ('ring', 'square'),
    'green': ('square', 'triangle'),
}


def draw_emblem(ctx, color, cx, cy, R, base):
    """Inlaid emblem: a dark groove under a light raised line, readable at any angle."""
    outer, inner = EMBLEMS[color]
    groove = with_alpha(darken(base, 0.55), 0.55)
    ridge = with_alpha(lighten(base, 0.55), 0.92)
    size = R * (0.5 if inner is None else 0.56)
    width = R * 0.12
    ctx.set_line_join(1)  # round
    _mark_path(ctx, outer, cx, cy, size)
    ctx.set_source_rgba(*groove)
    ctx.set_line_width(width + R * 0.07)
    ctx.stroke()
    _mark_path(ctx, outer, cx, cy, size)
    ctx.set_source_rgba(*ridge)
    ctx.set_line_width(width)
    ctx.stroke()
    if inner is not None:
        isz = R * 0.25
        _mark_path(ctx, inner, cx, cy, isz + R * 0.035)
        ctx.set_source_rgba(*groove)
        ctx.fill()
        _mark_path(ctx, inner, cx, cy, isz)
        ctx.set_source_rgba(*ridge)
        ctx.fill()


def ball_image(color):
    size = BALL
    surf, ctx = A.new_surface(size, size)
    c = size / 2.0
    draw_ball(ctx, color, c, c, c - 0.5)
    return A.surface_to_array(surf)


def draw_ball(ctx, color, cx, cy, R, edge=2.4):
    """One coloured ball of radius R at (cx, cy), in vector strokes only, so the
    same drawing serves the game's bitmap and the scalable desktop icon."""
    base = COLOR_VALUES[color]
    # Yellow is so light that the usual shading washes out; give it a deeper rim.
    rim_dark = 0.62 if color == 'yellow' else 0.55
    A.circle(ctx, cx, cy, R)
    ctx.set_source(A.radial(cx, cy, 0, cx, cy, R, [
        (0.0, lighten(base, 0.38)),
        (0.4, lighten(base, 0.12)),
        (0.74, base),
        (0.9, darken(base, rim_dark * 0.5)),
        (1.0, darken(base, rim_dark)),
    ]))
    ctx.fill()
    draw_emblem(ctx, color, cx, cy, R, base)
    # A faint glassy inner ring that reads as depth under the game's own glint.
    A.circle(ctx, cx, cy, R * 0.86)
    ctx.set_source_rgba(*with_alpha(lighten(base, 0.7), 0.18))
    ctx.set_line_width(R * 0.05)
    ctx.stroke()
    # Thin dark edge so balls stay separate against any background.
    A.circle(ctx, cx, cy, R - edge / 2)
    ctx.set_source_rgba(*with_alpha(darken(base, 0.75), 0.85))
    ctx.set_line_width(edge)
    ctx.stroke()


def crystal_ball():
    size = BALL
    surf, ctx = A.new_surface(size, size)
    c = size / 2.0
    R = c - 0.5
    A.circle(ctx, c, c, R)
    ctx.set_source(A.radial(c, c, 0, c, c, R, [
        (0.0, hexc('#ffffff')),
        (0.5, hexc('#e6fbff')),
        (0.82, hexc('#9fe4f2')),
        (1.0, hexc('#3f9fb6')),
    ]))
    ctx.fill()
    # Facets: a hexagonal table in the middle and kite facets around it.
    ctx.save()
    A.circle(ctx, c, c, R - 1)
    ctx.clip()
    inner = A.regular_polygon(c, c, R * 0.46, 6, rot=0)
    outer = A.regular_polygon(c, c, R * 1.02, 12, rot=0)
    for k in range(6):
        a, b = inner[k], inner[(k + 1) % 6]
        o0, o1, o2 = outer[(2 * k) % 12], outer[(2 * k + 1) % 12], outer[(2 * k + 2) % 12]
        shade = 0.10 + 0.10 * ((k * 5) % 3)
        A.polygon(ctx, [a, o0, o1, b])
        ctx.set_source_rgba(0.55, 0.85, 0.95, shade)
        ctx.fill()
        A.polygon(ctx, [b, o1, o2])
        ctx.set_source_rgba(1.0, 1.0, 1.0, 0.22 - shade * 0.6)
        ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.75)
    ctx.set_line_width(1.6)
    for k in range(6):
        a, b = inner[k], inner[(k + 1) % 6]
        ctx.move_to(*a)
        ctx.line_to(*b)
        ctx.move_to(*a)
        ctx.line_to(*outer[(2 * k) % 12])
        ctx.move_to(*b)
        ctx.line_to(*outer[(2 * k + 1) % 12])
    ctx.stroke()
    ctx.restore()
    A.circle(ctx, c, c, R - 1.5)
    ctx.set_source_rgba(*hexc('#1b5961', 0.8))
    ctx.set_line_width(3.0)
    ctx.stroke()
    return A.surface_to_array(surf)


def dark_ball():
    size = BALL
    surf, ctx = A.new_surface(size, size)
    c = size / 2.0
    R = c - 0.5
    A.circle(ctx, c, c, R)
    ctx.set_source(A.radial(c, c, 0, c, c, R, [
        (0.0, hexc('#05020a')),
        (0.55, hexc('#120822')),
        (0.85, hexc('#3a1660')),
        (1.0, hexc('#8a4fd0')),
    ]))
    ctx.fill()
    ctx.save()
    A.circle(ctx, c, c, R - 1)
    ctx.clip()
    # Three swirl arms of violet energy curling into the core.
    for arm in range(3):
        ctx.new_path()
        for i in range(60):
            t = i / 59.0
            ang = arm * TAU / 3 + t * 3.4
            rr = R * (0.95 - 0.8 * t)
            x, y = c + rr * math.cos(ang), c + rr * math.sin(ang)
            if i == 0:
                ctx.move_to(x, y)
            else:
                ctx.line_to(x, y)
        ctx.set_source_rgba(0.78, 0.5, 1.0, 0.55)
        ctx.set_line_width(R * 0.09)
        ctx.set_line_cap(1)
        ctx.stroke_preserve()
        ctx.set_source_rgba(1.0, 0.9, 1.0, 0.55)
        ctx.set_line_width(R * 0.025)
        ctx.stroke()
    r = np.random.default_rng(77)
    for _ in range(26):
        ang = r.random() * TAU
        rr = R * (0.25 + 0.7 * r.random())
        A.circle(ctx, c + rr * math.cos(ang), c + rr * math.sin(ang), 0.6 + r.random() * 1.3)
        ctx.set_source_rgba(1, 0.92, 1, 0.5 + 0.5 * r.random())
        ctx.fill()
    ctx.restore()
    A.circle(ctx, c, c, R * 0.2)
    ctx.set_source(A.radial(c, c, 0, c, c, R * 0.2, [(0, hexc('#000000')), (1, hexc('#000000', 0.0))]))
    ctx.fill()
    A.circle(ctx, c, c, R - 1.5)
    ctx.set_source_rgba(0.85, 0.65, 1.0, 0.9)
    ctx.set_line_width(2.6)
    ctx.stroke()
    return A.surface_to_array(surf)


def furball():
    """Pink furball. The game draws it at 1.37 x the ball radius, so the body
    fills 1/1.37 of the image and the fur fringe reaches past it."""
    size = 160
    surf, ctx = A.new_surface(size, size)
    c = size / 2.0
    body = c / 1.37
    r = np.random.default_rng(1234)
    A.circle(ctx, c, c, body * 1.02)
    ctx.set_source(A.radial(c, c, 0, c, c, body * 1.02, [
        (0.0, hexc('#ffd3ea')),
        (0.6, hexc('#ff8fc4')),
        (1.0, hexc('#d8478f')),
    ]))
    ctx.fill()
    ctx.set_line_cap(1)
    # Strands from the inside out: each layer a bit longer and lighter at the tip.
    for layer in range(5):
        n = 110 + layer * 40
        for _ in range(n):
            ang = r.random() * TAU
            start = body * (0.25 + 0.17 * layer + 0.1 * r.random())
            length = body * (0.22 + 0.1 * layer) * (0.7 + 0.6 * r.random())
            end = min(start + length, c - 1.5)
            curl = (r.random() - 0.5) * 0.35
            x0, y0 = c + start * math.cos(ang), c + start * math.sin(ang)
            x1, y1 = c + end * math.cos(ang + curl), c + end * math.sin(ang + curl)
            t = min(1.0, end / (c - 1.5))
            base = A.mix(hexc('#ffc4e2'), hexc('#e0579c'), t * 0.8 + 0.2 * r.random())
            ctx.move_to(x0, y0)
            ctx.line_to(x1, y1)
            ctx.set_source(A.linear(x0, y0, x1, y1, [(0, with_alpha(base, 0.9)),
                                                     (1, with_alpha(lighten(base, 0.35), 0.0 if end > body * 1.2 else 0.6))]))
            ctx.set_line_width(1.2 + 1.6 * (1 - layer / 5.0))
            ctx.stroke()
    # A soft light centre so the fuse number stays easy to read.
    A.circle(ctx, c, c, body * 0.6)
    ctx.set_source(A.radial(c, c, 0, c, c, body * 0.6, [(0, hexc('#fff0f8', 0.65)), (1, hexc('#fff0f8', 0.0))]))
    ctx.fill()
    return A.surface_to_array(surf)


def black_hole():
    """Accretion swirl around a dead-black core; the game lays a black disc of
    0.576 x the half side under it and turns the image slowly."""
    size = 256
    surf, ctx = A.new_surface(size, size)
    c = size / 2.0
    core = c * 0.576
    ctx.save()
    A.circle(ctx, c, c, c)
    ctx.set_source(A.radial(c, c, core * 0.9, c, c, c, [
        (0.0, hexc('#2a0c38', 0.95)),
        (0.25, hexc('#5a1e6e', 0.75)),
        (0.6, hexc('#301450', 0.35)),
        (1.0, hexc('#100820', 0.0)),
    ]))
    ctx.fill()
    r = np.random.default_rng(99)
    ctx.set_line_cap(1)
    for k in range(160):
        a0 = r.random() * TAU
        sweep = 0.9 + 1.6 * r.random()
        rad0 = core * (1.02 + 0.7 * r.random() ** 1.6)
        hot = max(0.0, 1.0 - (rad0 - core) / (core * 0.7))
        col = A.mix(hexc('#b04cff'), hexc('#ffb060'), hot * 0.9)
        ctx.new_path()
        steps = 24
        for i in range(steps + 1):
            t = i / steps
            ang = a0 + sweep * t
            rr = max(core * 1.01, rad0 * (1.0 - 0.3 * t))
            x, y = c + rr * math.cos(ang), c + rr * math.sin(ang)
            if i == 0:
                ctx.move_to(x, y)
            else:
                ctx.line_to(x, y)
        ctx.set_source_rgba(col[0], col[1], col[2], 0.22 + 0.5 * hot * r.random())
        ctx.set_line_width(1.5 + 4.5 * r.random() * (0.4 + hot))
        ctx.stroke()
    ctx.restore()
    # Bright photon ring hugging the core.
    A.circle(ctx, c, c, core * 1.04)
    ctx.set_source_rgba(1.0, 0.8, 0.5, 0.85)
    ctx.set_line_width(3.0)
    ctx.stroke()
    A.circle(ctx, c, c, core * 1.1)
    ctx.set_source_rgba(0.85, 0.45, 1.0, 0.5)
    ctx.set_line_width(6.0)
    ctx.stroke()
    A.circle(ctx, c, c, core)
    ctx.set_source_rgba(0.01, 0.0, 0.02, 1.0)
    ctx.fill()
    arr = A.surface_to_array(surf)
    # Soft bloom around the ring.
    glow = A.blur_rgba(arr, 6)
    glow[..., 3] *= 0.7
    return A.over(glow, arr)


def rocket():
    """Missile: points up, mostly light metal so the game's colour tint shows."""
    w, h = 104, 224
    surf, ctx = A.new_surface(w, h)
    cx = w / 2.0
    bw = 30.0  # half body width
    top, bottom = 6.0, 176.0

    def body_path():
        ctx.move_to(cx, top)
        ctx.curve_to(cx + bw * 0.9, top + 34, cx + bw, top + 70, cx + bw, top + 96)
        ctx.line_to(cx + bw * 0.86, bottom)
        ctx.line_to(cx - bw * 0.86, bottom)
        ctx.line_to(cx - bw, top + 96)
        ctx.curve_to(cx - bw, top + 70, cx - bw * 0.9, top + 34, cx, top)
        ctx.close_path()

    # Fins behind the body.
    for side in (-1, 1):
        A.rounded_polygon(ctx, [(cx + side * bw * 0.7, 112), (cx + side * (bw + 20), 158),
                                (cx + side * (bw + 20), 196), (cx + side * bw * 0.6, 176)], 5)
        ctx.set_source(A.linear(cx + side * bw, 0, cx + side * (bw + 20), 0,
                                [(0, hexc('#e23a2a')), (1, hexc('#8a1410'))]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*A.OUTLINE)
        ctx.set_line_width(3.5)
        ctx.stroke()
    # Nozzle.
    A.rounded_rect(ctx, cx - bw * 0.62, bottom - 4, bw * 1.24, 26, 5)
    ctx.set_source(A.linear(cx - bw, 0, cx + bw, 0, [(0, hexc('#5a5f66')), (0.35, hexc('#d8dde2')), (1, hexc('#3a3f46'))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(3.5)
    ctx.stroke()
    body_path()
    ctx.set_source(A.linear(cx - bw, 0, cx + bw, 0, [
        (0, hexc('#9aa3ad')), (0.3, hexc('#ffffff')), (0.55, hexc('#e8edf2')), (1, hexc('#7d8690'))]))
    ctx.fill()
    # Red nose cone and belly band.
    ctx.save()
    body_path()
    ctx.clip()
    ctx.rectangle(0, 0, w, top + 44)
    ctx.set_source(A.linear(cx - bw, 0, cx + bw, 0, [(0, hexc('#a01818')), (0.3, hexc('#ff6a4a')), (1, hexc('#8a1010'))]))
    ctx.fill()
    ctx.rectangle(0, 150, w, 12)
    ctx.fill()
    ctx.restore()
    body_path()
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(4.0)
    ctx.stroke()
    # Porthole.
    A.circle(ctx, cx, 92, 14)
    ctx.set_source(A.brass_vertical(78, 106))
    ctx.fill()
    A.circle(ctx, cx, 92, 9.5)
    ctx.set_source(A.radial(cx - 3, 88, 1, cx, 92, 9.5, [(0, hexc('#d8f6ff')), (0.4, hexc('#5cc8f0')), (1, hexc('#0c3a66'))]))
    ctx.fill()
    A.circle(ctx, cx, 92, 14)
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    # Centre fin seen edge-on.
    A.rounded_rect(ctx, cx - 4, 140, 8, 56, 3)
    ctx.set_source(A.linear(cx - 4, 0, cx + 4, 0, [(0, hexc('#ff5a40')), (1, hexc('#8a1410'))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    arr = A.surface_to_array(surf)
    return A.drop_shadow(arr, 3, 0, 2, 0.35)


def trinity():
    """Three launcher balls leaning together: red on top, yellow and blue below."""
    size = 160
    out = np.zeros((size, size, 4), np.float32)
    rr = 40
    places = [('yellow', 42, 108), ('blue', 118, 108), ('red', 80, 44)]
    from PIL import Image
    for color, x, y in places:
        img = A.array_to_image(ball_image(color)).resize((2 * rr, 2 * rr), Image.LANCZOS)
        arr = A.image_to_array(img)
        surf, ctx = A.new_surface(2 * rr, 2 * rr)
        # Fixed top-left glint, the same one the game paints on live balls.
        A.circle(ctx, rr * 0.62, rr * 0.56, rr * 0.28)
        ctx.set_source(A.radial(rr * 0.62, rr * 0.56, 0, rr * 0.62, rr * 0.56, rr * 0.28,
                                [(0, (1, 1, 1, 0.9)), (1, (1, 1, 1, 0))]))
        ctx.fill()
        arr = A.over(arr, A.surface_to_array(surf))
        layer = np.zeros_like(out)
        layer[y - rr:y + rr, x - rr:x + rr] = arr
        layer = A.drop_shadow(layer, 3, 1, 3, 0.5)
        out = A.over(out, layer)
    return out


def generate(emit):
    for color in ('red', 'yellow', 'blue', 'orange', 'green', 'purple'):
        emit('ball_%s.png' % color, ball_image(color))
    emit('ball_crystal.png', crystal_ball())
    emit('ball_dark.png', dark_ball())
    emit('ball_furball.png', furball())
    emit('black_hole.png', black_hole())
    emit('icon_rocket.png', rocket())
    emit('trinity.png', trinity())

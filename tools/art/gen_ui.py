# SPDX-License-Identifier: MIT
"""Panels, plaques, buttons, badge, card and the menu background.

Panels are parchment sheets in a lacquered-wood frame, with a dark enamel board
over the text area: the game writes light, outlined text (and bright green
numbers) there, which a pale parchment could not carry. Every decoration stays
outside the text area the game reserves on each panel.
"""

import math

import cairo
import numpy as np

import artlib as A
from artlib import hexc, lighten, darken, with_alpha, TAU
from gen_frame import rivet, WOOD, WOOD_LIGHT, WOOD_DARK

BUTTON_COLORS = {
    'red': hexc('#e5392b'),
    'amber': hexc('#f39a1e'),
    'blue': hexc('#2a8fe0'),
    'purple': hexc('#8d52d9'),
    'confirm': hexc('#3bb64a'),
}


# ------------------------------------------------------------------ buttons

def capsule_button(w, h, base, stud=True):
    """Chunky capsule: dark outline, a raised lip underneath, glossy cap on top."""
    surf, ctx = A.new_surface(w, h)
    m = h * 0.05
    lip = h * 0.085
    x, y, bw, bh = m, m, w - 2 * m, h - 2 * m - lip
    # the lip (the button's side, seen below its face)
    A.capsule(ctx, x, y + lip, bw, bh)
    ctx.set_source_rgba(*darken(base, 0.55))
    ctx.fill()
    A.capsule(ctx, x, y + lip, bw, bh)
    ctx.set_source_rgba(*hexc('#3a1206'))
    ctx.set_line_width(h * 0.035)
    ctx.stroke()
    # face
    A.capsule(ctx, x, y, bw, bh)
    ctx.set_source(A.linear(0, y, 0, y + bh, [
        (0, lighten(base, 0.35)), (0.45, base), (1, darken(base, 0.3))]))
    ctx.fill()
    # inner bright rim
    inset = h * 0.05
    A.capsule(ctx, x + inset, y + inset, bw - 2 * inset, bh - 2 * inset)
    ctx.set_source_rgba(*with_alpha(lighten(base, 0.55), 0.55))
    ctx.set_line_width(h * 0.018)
    ctx.stroke()
    # gloss cap on the upper half
    gx, gy = x + bh * 0.32, y + bh * 0.1
    gw, gh = bw - bh * 0.64, bh * 0.38
    A.capsule(ctx, gx, gy, gw, gh)
    ctx.set_source(A.linear(0, gy, 0, gy + gh, [(0, (1, 1, 1, 0.62)), (1, (1, 1, 1, 0.06))]))
    ctx.fill()
    # little sparkle at the left of the gloss
    sx, sy = x + bh * 0.36, y + bh * 0.26
    A.circle(ctx, sx, sy, bh * 0.05)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()
    if stud:
        # brass studs at both ends, outside the text box (which spans 22..78 %)
        for cx in (x + bh * 0.42, x + bw - bh * 0.42):
            cy = y + bh * 0.5
            A.circle(ctx, cx, cy + 2, bh * 0.13)
            ctx.set_source_rgba(0, 0, 0, 0.35)
            ctx.fill()
            rivet(ctx, cx, cy, bh * 0.11)
    # face outline
    A.capsule(ctx, x, y, bw, bh)
    ctx.set_source_rgba(*hexc('#3a1206'))
    ctx.set_line_width(h * 0.035)
    ctx.stroke()
    arr = A.surface_to_array(surf)
    return A.drop_shadow(arr, h * 0.03, 0, h * 0.02, 0.35)


def round_button(size, base):
    surf, ctx = A.new_surface(size, size)
    c = size / 2.0
    lip = size * 0.06
    R = c - size * 0.06
    A.circle(ctx, c, c + lip * 0.5, R)
    ctx.set_source_rgba(*darken(base, 0.55))
    ctx.fill_preserve()
    ctx.set_source_rgba(*hexc('#3a1206'))
    ctx.set_line_width(size * 0.035)
    ctx.stroke()
    fy = c - lip * 0.5
    A.circle(ctx, c, fy, R)
    ctx.set_source(A.brass_vertical(fy - R, fy + R))
    ctx.fill()
    A.circle(ctx, c, fy, R * 0.82)
    ctx.set_source(A.linear(0, fy - R, 0, fy + R, [(0, lighten(base, 0.35)), (0.5, base), (1, darken(base, 0.35))]))
    ctx.fill()
    A.circle(ctx, c, fy, R * 0.82)
    ctx.set_source_rgba(*with_alpha(A.BRASS_DEEP, 0.9))
    ctx.set_line_width(size * 0.02)
    ctx.stroke()
    # gloss
    ctx.save()
    ctx.translate(c, fy - R * 0.38)
    ctx.scale(R * 0.58, R * 0.3)
    A.circle(ctx, 0, 0, 1)
    ctx.restore()
    ctx.set_source(A.linear(0, fy - R * 0.7, 0, fy - R * 0.05, [(0, (1, 1, 1, 0.6)), (1, (1, 1, 1, 0.0))]))
    ctx.fill()
    A.circle(ctx, c, fy, R)
    ctx.set_source_rgba(*hexc('#3a1206'))
    ctx.set_line_width(size * 0.035)
    ctx.stroke()
    return A.drop_shadow(A.surface_to_array(surf), size * 0.03, 0, size * 0.02, 0.35)


# ------------------------------------------------------------------- plaques

def enamel_plaque(w, h, radius, rim, rivets=True, face=None):
    """Brass-rimmed enamel plate."""
    face = face or (hexc('#2b3a62'), A.ENAMEL_NAVY, hexc('#111830'))
    surf, ctx = A.new_surface(w, h)
    m = max(2.0, h * 0.04)
    x, y, pw, ph = m, m, w - 2 * m, h - 2 * m
    A.rounded_rect(ctx, x, y, pw, ph, radius)
    ctx.set_source(A.linear(0, y, 0, y + ph, [
        (0, A.BRASS_LIGHT), (0.3, A.BRASS), (0.7, A.BRASS_MID), (1, A.BRASS_DEEP)]))
    ctx.fill()
    A.rounded_rect(ctx, x + rim * 0.45, y + rim * 0.45, pw - rim * 0.9, ph - rim * 0.9, max(1, radius - rim * 0.45))
    ctx.set_source(A.linear(0, y, 0, y + ph, [(0, A.BRASS_DEEP), (1, A.BRASS_LIGHT)]))
    ctx.fill()
    fx, fy, fw, fh = x + rim, y + rim, pw - 2 * rim, ph - 2 * rim
    A.rounded_rect(ctx, fx, fy, fw, fh, max(1, radius - rim))
    ctx.set_source(A.linear(0, fy, 0, fy + fh, [(0, face[0]), (0.5, face[1]), (1, face[2])]))
    ctx.fill()
    # lacquer sheen across the top
    A.rounded_rect(ctx, fx + 2, fy + 2, fw - 4, fh * 0.42, max(1, radius - rim - 2))
    ctx.set_source(A.linear(0, fy, 0, fy + fh * 0.42, [(0, (1, 1, 1, 0.16)), (1, (1, 1, 1, 0.0))]))
    ctx.fill()
    # inner shadow along the top edge of the face
    A.rounded_rect(ctx, fx, fy, fw, fh, max(1, radius - rim))
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.set_line_width(2.0)
    ctx.stroke()
    A.rounded_rect(ctx, x + 0.8, y + 0.8, pw - 1.6, ph - 1.6, radius)
    ctx.set_source_rgba(*with_alpha(A.OUTLINE, 0.9))
    ctx.set_line_width(1.6)
    ctx.stroke()
    if rivets:
        rr = rim * 0.32
        for cx in (x + rim * 0.5, x + pw - rim * 0.5):
            for cy in (y + ph * 0.5,):
                rivet(ctx, cx, cy, rr)
    return A.drop_shadow(A.surface_to_array(surf), m * 0.8, 0, m * 0.5, 0.45)


def plaque_large():
    """HUD stats and menu info plaque; the game keeps its text inside the middle
    58 %, so the ends carry brass scroll caps."""
    w, h = 1120, 200
    arr = enamel_plaque(w, h, 44, 20, rivets=False)
    surf = A.array_to_surface(arr)
    ctx = cairo.Context(surf)
    cy = h / 2.0
    for side in (-1, 1):
        cx = w / 2.0 + side * (w / 2.0 - 70)
        # end medallion
        A.circle(ctx, cx, cy + 3, 36)
        ctx.set_source_rgba(0, 0, 0, 0.4)
        ctx.fill()
        A.circle(ctx, cx, cy, 34)
        ctx.set_source(A.brass_vertical(cy - 34, cy + 34))
        ctx.fill()
        A.circle(ctx, cx, cy, 25)
        ctx.set_source(A.radial(cx - 6, cy - 8, 2, cx, cy, 25, [(0, hexc('#ff7a6a')), (0.6, hexc('#c21d2a')), (1, hexc('#5a0a12'))]))
        ctx.fill()
        A.circle(ctx, cx - 8, cy - 9, 6)
        ctx.set_source_rgba(1, 1, 1, 0.55)
        ctx.fill()
        # filigree lines toward the centre
        for k, dy in enumerate((-22, 0, 22)):
            x0 = cx - side * 44
            x1 = cx - side * (110 - abs(dy) * 1.4)
            ctx.move_to(x0, cy + dy * 0.6)
            ctx.curve_to((x0 + x1) / 2, cy + dy * 1.2, (x0 + x1) / 2, cy + dy * 0.2, x1, cy + dy * 0.9)
            ctx.set_source_rgba(*with_alpha(A.BRASS, 0.65))
            ctx.set_line_width(3.0 if dy == 0 else 2.0)
            ctx.set_line_cap(1)
            ctx.stroke()
    return A.surface_to_array(surf)


def plaque_small():
    """Back button, coin plaque and level chips: it is stretched both to 3.5:1
    and to a square, so it stays plain with an even rim."""
    w, h = 320, 160
    return enamel_plaque(w, h, 30, 16, rivets=False)


def badge():
    """Green enamel rosette for the level number."""
    size = 256
    surf, ctx = A.new_surface(size, size)
    c = size / 2.0
    R = c - 8
    # scalloped gold rim
    n = 18
    ctx.new_path()
    for i in range(n * 8 + 1):
        a = TAU * i / (n * 8)
        rr = R * (0.93 + 0.07 * abs(math.cos(a * n / 2.0)))
        x, y = c + rr * math.cos(a), c + rr * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()
    ctx.set_source(A.brass_vertical(c - R, c + R))
    ctx.fill_preserve()
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    A.circle(ctx, c, c, R * 0.8)
    ctx.set_source(A.linear(0, c - R, 0, c + R, [(0, A.BRASS_DEEP), (1, A.BRASS_LIGHT)]))
    ctx.fill()
    A.circle(ctx, c, c, R * 0.74)
    ctx.set_source(A.radial(c, c - R * 0.3, R * 0.05, c, c, R * 0.74, [
        (0, hexc('#5fe07a')), (0.55, hexc('#1f9a3e')), (1, hexc('#0b4a1c'))]))
    ctx.fill()
    A.circle(ctx, c, c, R * 0.64)
    ctx.set_source_rgba(*hexc('#b7f5c2', 0.35))
    ctx.set_line_width(3)
    ctx.stroke()
    # tiny stars on the rim band at the top and bottom
    for a in (-math.pi / 2, math.pi / 2):
        sx, sy = c + R * 0.87 * math.cos(a), c + R * 0.87 * math.sin(a)
        A.polygon(ctx, A.star_points(sx, sy, 11, 4.6))
        ctx.set_source_rgba(*hexc('#fff6c8'))
        ctx.fill()
    # gloss
    ctx.save()
    ctx.translate(c, c - R * 0.36)
    ctx.scale(R * 0.5, R * 0.26)
    A.circle(ctx, 0, 0, 1)
    ctx.restore()
    ctx.set_source(A.linear(0, c - R * 0.62, 0, c - R * 0.1, [(0, (1, 1, 1, 0.45)), (1, (1, 1, 1, 0))]))
    ctx.fill()
    return A.drop_shadow(A.surface_to_array(surf), 4, 0, 3, 0.5)


def card():
    """Power-up slot card: the icon sits in 18..82 % x 22..66 % and the price
    at 84 % height, so the face has a lit centre and a darker footer strip."""
    size = 256
    surf, ctx = A.new_surface(size, size)
    m = 6
    x, y, s = m, m, size - 2 * m
    A.rounded_rect(ctx, x, y, s, s, 34)
    ctx.set_source(A.linear(0, y, 0, y + s, [(0, A.BRASS_LIGHT), (0.35, A.BRASS), (1, A.BRASS_DEEP)]))
    ctx.fill()
    A.rounded_rect(ctx, x + 9, y + 9, s - 18, s - 18, 26)
    ctx.set_source(A.linear(0, y, 0, y + s, [(0, A.BRASS_DEEP), (1, A.BRASS_LIGHT)]))
    ctx.fill()
    fx, fy, fs = x + 12, y + 12, s - 24
    A.rounded_rect(ctx, fx, fy, fs, fs, 23)
    ctx.set_source(A.radial(size / 2, size * 0.42, 8, size / 2, size * 0.45, fs * 0.7, [
        (0, hexc('#3d5591')), (0.55, hexc('#22304f')), (1, hexc('#0f1529'))]))
    ctx.fill()
    # footer strip
    ctx.save()
    A.rounded_rect(ctx, fx, fy, fs, fs, 23)
    ctx.clip()
    ctx.rectangle(fx, size * 0.72, fs, fy + fs - size * 0.72)
    ctx.set_source(A.linear(0, size * 0.72, 0, fy + fs, [(0, hexc('#0a0e1c', 0.75)), (1, hexc('#05070e', 0.9))]))
    ctx.fill()
    ctx.move_to(fx, size * 0.72)
    ctx.line_to(fx + fs, size * 0.72)
    ctx.set_source_rgba(*with_alpha(A.BRASS, 0.8))
    ctx.set_line_width(2)
    ctx.stroke()
    # sheen
    ctx.rectangle(fx, fy, fs, fs * 0.3)
    ctx.set_source(A.linear(0, fy, 0, fy + fs * 0.3, [(0, (1, 1, 1, 0.14)), (1, (1, 1, 1, 0))]))
    ctx.fill()
    ctx.restore()
    for cx, cy in ((fx + 14, fy + 14), (fx + fs - 14, fy + 14)):
        rivet(ctx, cx, cy, 4)
    A.rounded_rect(ctx, x + 0.8, y + 0.8, s - 1.6, s - 1.6, 34)
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(1.6)
    ctx.stroke()
    return A.surface_to_array(surf)


# -------------------------------------------------------------------- panels

def parchment(h, w, seed):
    base = np.array(hexc('#ecd8a6')[:3], np.float32)
    dark = np.array(hexc('#b98c52')[:3], np.float32)
    n1 = A.smooth_noise(h, w, 120, seed, 4)
    n2 = A.smooth_noise(h, w, 18, seed + 1, 2)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    # burnt, darker edges
    ex = np.minimum(xx, w - 1 - xx) / (0.5 * w)
    ey = np.minimum(yy, h - 1 - yy) / (0.5 * h)
    edge = np.clip(1.0 - np.minimum(ex * 4.0, ey * 4.0 * h / w), 0, 1) ** 1.6
    t = np.clip(0.18 + 0.45 * (n1 - 0.5) + 0.15 * (n2 - 0.5) + 0.55 * edge, 0, 1)
    col = base + (dark - base) * t[..., None]
    arr = np.ones((h, w, 4), np.float32)
    arr[..., :3] = col
    return arr


def board_outline(bx, by, bw, bh, shelf, grow):
    """The board's corners, grown outward by `grow` (negative: inset). With a
    shelf (x0, y0, x1) the board widens to x0..x1 from y0 down to its foot."""
    g = grow
    if not shelf:
        return [(bx - g, by - g), (bx + bw + g, by - g), (bx + bw + g, by + bh + g), (bx - g, by + bh + g)]
    sx0, sy, sx1 = shelf
    return [(bx - g, by - g), (bx + bw + g, by - g), (bx + bw + g, sy - g), (sx1 + g, sy - g),
            (sx1 + g, by + bh + g), (sx0 - g, by + bh + g), (sx0 - g, sy - g), (bx - g, sy - g)]


def board_path(ctx, board, shelf, grow, r):
    """Traces the board's outline, grown by `grow`, with corners of radius r."""
    bx, by, bw, bh = board
    if shelf:
        A.rounded_polygon(ctx, board_outline(bx, by, bw, bh, shelf, grow), r)
    else:
        A.rounded_rect(ctx, bx - grow, by - grow, bw + 2 * grow, bh + 2 * grow, r)


def ink_flourishes(ctx, px0, py0, pw, ph):
    ink = with_alpha(hexc('#7a5228'), 0.45)
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        ox = px0 + 14 if sx > 0 else px0 + pw - 14
        oy = py0 + 14 if sy > 0 else py0 + ph - 14
        L = min(pw, ph) * 0.16
        ctx.set_source_rgba(*ink)
        ctx.set_line_width(2.2)
        ctx.set_line_cap(1)
        ctx.move_to(ox + sx * L, oy)
        ctx.curve_to(ox + sx * L * 0.4, oy, ox, oy + sy * L * 0.1, ox, oy + sy * L)
        ctx.stroke()
        ctx.move_to(ox + sx * L * 0.62, oy + sy * 8)
        ctx.curve_to(ox + sx * L * 0.3, oy + sy * 10, ox + sx * 10, oy + sy * L * 0.3, ox + sx * 8, oy + sy * L * 0.62)
        ctx.stroke()
        A.circle(ctx, ox + sx * 14, oy + sy * 14, 3.2)
        ctx.fill()


def panel(w, h, inner, seed, deco, orbit=None, shelf=None, side_pad=None):
    """inner = (x0, y0, x1, y1) in pixels of the area the game writes in;
    orbit = (r0, r1, edge): a ring of glass about the centre, clear between
    r0 and r1 and easing back to enamel over `edge` pixels outside them,
    through which whatever the game draws behind the picture shows;
    shelf = (x0, y0, x1): the board widens from y0 down to hold buttons
    wider than the text area; side_pad: how far the board reaches beside
    the inner area (pixels), when that is more than above and below it."""
    frame = int(round(w * 0.055))
    out = np.zeros((h, w, 4), np.float32)
    # wooden frame
    surf, ctx = A.new_surface(w, h)
    m = 10
    A.rounded_rect(ctx, m, m, w - 2 * m, h - 2 * m, frame * 0.9)
    ctx.set_source_rgba(*WOOD)
    ctx.fill()
    arr = A.surface_to_array(surf)
    # Mitred frame: the grain runs along each side of it.
    wv = A.wood_texture(h, w, seed, base=WOOD, light=WOOD_LIGHT, dark=WOOD_DARK, vertical=True)
    wh = A.wood_texture(h, w, seed + 100, base=WOOD, light=WOOD_LIGHT, dark=WOOD_DARK, vertical=False)
    yy, xx = np.mgrid[0:h, 0:w]
    horiz = np.minimum(yy, h - 1 - yy) < np.minimum(xx, w - 1 - xx)
    arr[..., :3] = np.where(horiz[..., None], wh[..., :3], wv[..., :3])
    arr = A.bevel(arr, frame * 0.25, 0.7)
    out = A.over(out, arr)
    # parchment field
    px0, py0 = m + frame, m + frame
    pw, ph = w - 2 * (m + frame), h - 2 * (m + frame)
    par = np.zeros((h, w, 4), np.float32)
    par[py0:py0 + ph, px0:px0 + pw] = parchment(ph, pw, seed + 7)
    surf, ctx = A.new_surface(w, h)
    A.rounded_rect(ctx, px0, py0, pw, ph, frame * 0.35)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    par[..., 3] *= A.surface_to_array(surf)[..., 3]
    # inner shadow of the frame onto the parchment
    shade = A.blur_alpha(1.0 - par[..., 3], frame * 0.25) * par[..., 3]
    par[..., :3] *= (1.0 - 0.55 * shade)[..., None]
    out = A.over(out, par)

    surf = A.array_to_surface(out)
    ctx = cairo.Context(surf)
    # brass trims around the parchment and the outside
    A.rounded_rect(ctx, px0 - 3, py0 - 3, pw + 6, ph + 6, frame * 0.4)
    ctx.set_source(A.linear(0, py0, 0, py0 + ph, [(0, A.BRASS_LIGHT), (0.5, A.BRASS), (1, A.BRASS_DARK)]))
    ctx.set_line_width(5)
    ctx.stroke()
    A.rounded_rect(ctx, m + 3, m + 3, w - 2 * m - 6, h - 2 * m - 6, frame * 0.85)
    ctx.set_source(A.linear(0, m, 0, h - m, [(0, A.BRASS_LIGHT), (0.5, A.BRASS), (1, A.BRASS_DARK)]))
    ctx.set_line_width(5)
    ctx.stroke()
    A.rounded_rect(ctx, m, m, w - 2 * m, h - 2 * m, frame * 0.9)
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    # corner plates on the frame
    for cx, cy in ((m + frame * 0.55, m + frame * 0.55), (w - m - frame * 0.55, m + frame * 0.55),
                   (m + frame * 0.55, h - m - frame * 0.55), (w - m - frame * 0.55, h - m - frame * 0.55)):
        A.polygon(ctx, A.regular_polygon(cx, cy + 2, frame * 0.62, 4, rot=0))
        ctx.set_source_rgba(0, 0, 0, 0.4)
        ctx.fill()
        A.polygon(ctx, A.regular_polygon(cx, cy, frame * 0.6, 4, rot=0))
        ctx.set_source(A.linear(cx - frame * 0.6, cy - frame * 0.6, cx + frame * 0.6, cy + frame * 0.6,
                                [(0, A.BRASS_LIGHT), (0.5, A.BRASS), (1, A.BRASS_DARK)]))
        ctx.fill()
        rivet(ctx, cx, cy, frame * 0.16)

    # ink flourishes in the parchment corners; a shelf reaches over the lower
    # ones, so there they go under the board
    if shelf:
        ink_flourishes(ctx, px0, py0, pw, ph)

    # dark enamel board behind the text
    ix0, iy0, ix1, iy1 = inner
    pad = w * 0.03
    pad_x = side_pad if side_pad else pad
    bx, by, bw, bh = ix0 - pad_x, iy0 - pad, (ix1 - ix0) + 2 * pad_x, (iy1 - iy0) + 2 * pad
    board_path(ctx, (bx, by, bw, bh), shelf, 10, pad * 1.3)
    ctx.set_source(A.linear(0, by, 0, by + bh, [(0, A.BRASS_LIGHT), (0.4, A.BRASS), (1, A.BRASS_DARK)]))
    ctx.fill()
    board_path(ctx, (bx, by, bw, bh), shelf, 10, pad * 1.3)
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    board_path(ctx, (bx, by, bw, bh), shelf, 0, pad)
    ctx.set_source(A.radial(bx + bw / 2, by + bh * 0.3, bw * 0.05, bx + bw / 2, by + bh * 0.45, max(bw, bh) * 0.75, [
        (0, hexc('#2e3f6c')), (0.6, hexc('#1b2644')), (1, hexc('#0d1224'))]))
    ctx.fill()
    board_path(ctx, (bx, by, bw, bh), shelf, 0, pad)
    ctx.set_source_rgba(0, 0, 0, 0.6)
    ctx.set_line_width(4)
    ctx.stroke()
    board_path(ctx, (bx, by, bw, bh), shelf, -pad * 0.45, pad * 0.6)
    ctx.set_source_rgba(*with_alpha(A.BRASS, 0.55))
    ctx.set_line_width(2)
    ctx.stroke()

    # decoration in the parchment band above the board
    top_space = (by - 10) - py0
    if deco == 'stars':
        cy = py0 + top_space * 0.5
        for k, (dx, r) in enumerate(((-1, 0.75), (0, 1.0), (1, 0.75))):
            rr = min(top_space * 0.36, w * 0.06) * r
            sx = w / 2 + dx * rr * 2.6
            sy = cy + (0 if dx == 0 else rr * 0.25)
            A.polygon(ctx, A.star_points(sx + 2, sy + 4, rr, rr * 0.45))
            ctx.set_source_rgba(0.2, 0.1, 0, 0.35)
            ctx.fill()
            pts = A.star_points(sx, sy, rr, rr * 0.45)
            A.rounded_polygon(ctx, pts, rr * 0.06)
            ctx.set_source(A.linear(0, sy - rr, 0, sy + rr, [(0, hexc('#fff3a0')), (0.5, hexc('#ffc837')), (1, hexc('#c77b10'))]))
            ctx.fill_preserve()
            ctx.set_source_rgba(*A.OUTLINE)
            ctx.set_line_width(2.5)
            ctx.stroke()
    elif deco in ('crest', 'gears'):
        cy = py0 + top_space * 0.48
        cr = min(top_space * 0.36, w * 0.058)
        for side in (-1, 1):
            # ribbon arms with a fold behind the medallion and swallowtail ends
            x0 = w / 2 + side * cr * 0.9
            x1 = w / 2 + side * min(bw * 0.42, w * 0.3)
            hh = cr * 0.5
            # folded-back tail piece, darker, set a little lower
            tx0 = x1 - side * cr * 0.9
            A.polygon(ctx, [(tx0, cy - hh * 0.6), (x1 + side * cr * 0.55, cy - hh * 0.6),
                            (x1 + side * cr * 0.25, cy + hh * 0.25), (x1 + side * cr * 0.55, cy + hh * 1.1),
                            (tx0, cy + hh * 1.1)])
            ctx.set_source(A.linear(0, cy - hh, 0, cy + hh, [(0, hexc('#a3271f')), (1, hexc('#5a0e0a'))]))
            ctx.fill_preserve()
            ctx.set_source_rgba(*A.OUTLINE)
            ctx.set_line_width(2)
            ctx.stroke()
            A.polygon(ctx, [(x0, cy - hh), (x1, cy - hh), (x1, cy + hh * 0.75), (x0, cy + hh * 0.75)])
            ctx.set_source(A.linear(0, cy - hh, 0, cy + hh, [(0, hexc('#ff6a55')), (0.45, hexc('#d9392c')), (1, hexc('#7d1a16'))]))
            ctx.fill_preserve()
            ctx.set_source_rgba(*A.OUTLINE)
            ctx.set_line_width(2)
            ctx.stroke()
            ctx.move_to(x0, cy - hh * 0.62)
            ctx.line_to(x1, cy - hh * 0.62)
            ctx.set_source_rgba(1, 0.85, 0.6, 0.55)
            ctx.set_line_width(2)
            ctx.stroke()
            ctx.move_to(x0, cy + hh * 0.45)
            ctx.line_to(x1, cy + hh * 0.45)
            ctx.set_source_rgba(*with_alpha(A.BRASS, 0.8))
            ctx.set_line_width(1.5)
            ctx.stroke()
        A.circle(ctx, w / 2, cy + 3, cr * 1.02)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.fill()
        A.circle(ctx, w / 2, cy, cr)
        ctx.set_source(A.brass_vertical(cy - cr, cy + cr))
        ctx.fill()
        A.circle(ctx, w / 2, cy, cr * 0.84)
        ctx.set_source(A.radial(w / 2, cy - cr * 0.3, cr * 0.05, w / 2, cy, cr * 0.84,
                                [(0, hexc('#34466e')), (0.7, A.ENAMEL_NAVY), (1, hexc('#0e1426'))]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*A.BRASS_DEEP)
        ctx.set_line_width(2)
        ctx.stroke()
        # the three launcher colours as gems
        for k, col in enumerate(('#f21b2d', '#ffe600', '#12a4dc')):
            a = -math.pi / 2 + TAU * k / 3
            gx, gy = w / 2 + cr * 0.42 * math.cos(a), cy + cr * 0.42 * math.sin(a)
            gr = cr * 0.27
            A.circle(ctx, gx, gy, gr)
            ctx.set_source(A.radial(gx - gr * 0.3, gy - gr * 0.35, gr * 0.1, gx, gy, gr,
                                    [(0, lighten(hexc(col), 0.6)), (0.6, hexc(col)), (1, darken(hexc(col), 0.5))]))
            ctx.fill()
        A.circle(ctx, w / 2, cy, cr)
        ctx.set_source_rgba(*A.OUTLINE)
        ctx.set_line_width(2.5)
        ctx.stroke()
    if not shelf:
        ink_flourishes(ctx, px0, py0, pw, ph)
    # side ornaments: a brass stem with gems in the three launcher colours
    side_space = (bx - 10) - px0
    if side_space > w * 0.06:
        gems = ('#f21b2d', '#ffe600', '#12a4dc', '#ffe600', '#f21b2d')
        gr = min(side_space * 0.16, 17)
        for sx in (px0 + side_space / 2, w - px0 - side_space / 2):
            y0, y1 = by + bh * 0.1, by + bh * 0.9
            if shelf:
                # the stem ends above the shelf's rim
                y1 = min(y1, shelf[1] - 10 - gr * 2.2)
            ctx.move_to(sx, y0)
            ctx.line_to(sx, y1)
            ctx.set_source_rgba(*with_alpha(A.BRASS_DARK, 0.8))
            ctx.set_line_width(5)
            ctx.stroke()
            ctx.move_to(sx - 1, y0)
            ctx.line_to(sx - 1, y1)
            ctx.set_source_rgba(*with_alpha(A.BRASS_LIGHT, 0.8))
            ctx.set_line_width(1.5)
            ctx.stroke()
            for k, gc in enumerate(gems):
                gy = y0 + (y1 - y0) * k / (len(gems) - 1)
                col = hexc(gc)
                A.polygon(ctx, A.regular_polygon(sx, gy + 2, gr * 1.45, 4, rot=0))
                ctx.set_source_rgba(0.2, 0.1, 0, 0.35)
                ctx.fill()
                A.polygon(ctx, A.regular_polygon(sx, gy, gr * 1.4, 4, rot=0))
                ctx.set_source(A.linear(0, gy - gr * 1.4, 0, gy + gr * 1.4, [(0, A.BRASS_LIGHT), (0.5, A.BRASS), (1, A.BRASS_DARK)]))
                ctx.fill()
                A.circle(ctx, sx, gy, gr * 0.82)
                ctx.set_source(A.radial(sx - gr * 0.3, gy - gr * 0.3, gr * 0.05, sx, gy, gr * 0.82,
                                        [(0, lighten(col, 0.7)), (0.5, col), (1, darken(col, 0.55))]))
                ctx.fill_preserve()
                ctx.set_source_rgba(*A.OUTLINE)
                ctx.set_line_width(1.5)
                ctx.stroke()
    arr = A.surface_to_array(surf)
    if orbit:
        arr = glass_orbit(arr, (bx, by, bw, bh), pad, orbit)
    return arr


def glass_orbit(arr, board, radius, orbit):
    """Clears the enamel board along a ring about the picture's centre,
    rimmed by the glint of its cut edge, so that what circles behind shows,
    dark and plain, all the way round: the game's text crosses the ring on
    its own dark outline."""
    h, w = arr.shape[:2]
    bx, by, bw, bh = board
    r0, r1, edge = orbit
    surf, ctx = A.new_surface(w, h)
    A.rounded_rect(ctx, bx + 2, by + 2, bw - 4, bh - 4, radius)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    on_board = A.blur_alpha(A.surface_to_array(surf)[..., 3], 3)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    r = np.hypot(xx - w / 2, yy - h / 2)
    # Clear from r0 to r1, easing back to enamel outside them.
    t = np.clip(1.0 + np.minimum(r - r0, r1 - r) / edge, 0, 1)
    ring = t * t * (3 - 2 * t)
    out = arr.copy()
    out[..., 3] *= 1.0 - GLASS_CLEARNESS * ring * on_board
    # Where the glass eases back into enamel it darkens, so the window reads
    # as a dark opening and not as a paler band.
    glass = np.array(hexc('#080b16')[:3], np.float32)
    k = (0.6 * ring * on_board)[..., None]
    out[..., :3] = out[..., :3] * (1 - k) + glass * k

    surf = A.array_to_surface(out)
    ctx = cairo.Context(surf)
    A.rounded_rect(ctx, bx + 2, by + 2, bw - 4, bh - 4, radius)
    ctx.clip()
    # The glass's cut edge catches the light along both rims of the ring, on
    # the enamel just outside the clear part, so no coin passes under it. It
    # is cool, like the enamel: a button laid over the ring's foot stands on
    # one board, not on a warm line that reads as the board's end.
    for rr in (r0 - 0.6 * edge, r1 + 0.6 * edge):
        A.circle(ctx, w / 2, h / 2 + 1.5, rr)
        ctx.set_source_rgba(0, 0, 0, 0.45)
        ctx.set_line_width(3)
        ctx.stroke()
        A.circle(ctx, w / 2, h / 2, rr)
        ctx.set_source_rgba(*with_alpha(hexc(GLASS_EDGE), 0.7))
        ctx.set_line_width(2)
        ctx.stroke()
    return A.surface_to_array(surf)


GLASS_EDGE = '#a9c4ee'

# How much of the board's opacity the glass ring takes away at its clearest:
# all of it, so what circles behind shows at its own brightness.
GLASS_CLEARNESS = 1.0


# Dialog buttons: 225 x 69 design px, their foot 10 above the panel's button
# line; the help dialog sets two on that line, each at most (0.86 w - 16) / 2
# wide. A board holds its buttons with this much room (design px) all round.
BUTTON_W, BUTTON_H, BUTTON_FOOT, BUTTON_GAP = 225.0, 69.0, 10.0, 16.0
BUTTON_MARGIN = 14.0


def dialog_buttons_span(design_w, pair):
    """Where a dialog's button row starts and ends, as fractions of the
    panel's width, for a panel drawn `design_w` design px wide (a single
    button, or the help dialog's pair)."""
    bw = min(BUTTON_W, (0.86 * design_w - BUTTON_GAP) / 2) if pair else BUTTON_W
    total = 2 * bw + BUTTON_GAP if pair else bw
    x0 = (design_w - total) / 2 / design_w
    return x0, 1 - x0


def tutorial_panel():
    w, h = 1009, 1420
    inner = (0.167 * w, 0.173 * h, 0.833 * w, 0.865 * h)
    # The power-up help's two buttons span 86 % of the panel, wider than the
    # text area: the board grows a shelf beneath the text to hold them.
    design_w = 430.0
    px = w / design_w  # picture pixels per design pixel
    x0, x1 = dialog_buttons_span(design_w, True)
    top = 0.865 * h - (BUTTON_FOOT + BUTTON_H) * px
    shelf = (x0 * w - BUTTON_MARGIN * px, top - BUTTON_MARGIN * px, x1 * w + BUTTON_MARGIN * px)
    return panel(w, h, inner, 41, 'crest', shelf=shelf)


def info_panel():
    """The level-complete panel; the demo-complete dialog stands on it too,
    drawn over the panel at the same place, and backs the glass with a disc
    of 0.315 of the width (COMPLETE_GLASS_BACKING_RADIUS): the whole
    ring must stay inside that."""
    w, h = 1086, 1448
    inner = (0.245 * w, 0.215 * h, 0.755 * w, 0.84 * h)
    # The level-complete panel circles eight coins about its centre, behind
    # this picture: at 0.52 of (half the drawn width, swaying by 10 design
    # px), each up to 10.6 design px in radius, while the panel pops in from
    # 94 % (the picture shrinks, the sway and the coins do not). The glass
    # is clear over that whole path, with a pixel to spare.
    px = w / 430.0  # picture pixels per design pixel
    pop = 0.94
    near = 0.52 * (215.0 - 10.0 / pop) - 10.6 / pop - 1.0
    far = 0.52 * (215.0 + 10.0 / pop) + 10.6 / pop + 1.0
    edge = 3.5 * px
    # The board reaches far enough beside the text area to hold the ring,
    # its wire and, outside that, the board's own inlaid line (0.45 of the
    # board's pad in from its edge): the ring runs wider than the text does.
    side_pad = 0.245 * w - (w / 2 - far * px - 0.6 * edge - 0.45 * 0.03 * w - 8)
    # No stars: the panel has nothing that earns them.
    return panel(w, h, inner, 42, 'crest', orbit=(near * px, far * px, edge), side_pad=side_pad)


def settings_panel():
    # Drawn 430 wide; its controls fill design y 56..488 and x 85..345, so the
    # board covers that and the height (540) leaves room for the frame.
    w, h = 860, 1080
    inner = (0.2 * w, 0.1 * h, 0.8 * w, 0.905 * h)
    return panel(w, h, inner, 43, 'none')


# --------------------------------------------------------- menu background

def menu_background():
    """Warm arcade night: violet sky fading to ember at the bottom, a soft glow
    behind the logo, dust of stars and a few out-of-focus balls."""
    w, h = 1080, 2340
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    v = yy / h
    stops = [(0.0, '#140a2e'), (0.35, '#2a1248'), (0.7, '#3a1640'), (1.0, '#5a2218')]
    col = np.zeros((h, w, 3), np.float32)
    for (a, ca), (b, cb) in zip(stops[:-1], stops[1:]):
        m = (v >= a) & (v <= b)
        t = ((v - a) / (b - a))[..., None]
        c0 = np.array(hexc(ca)[:3])
        c1 = np.array(hexc(cb)[:3])
        col = np.where(m[..., None], c0 + (c1 - c0) * t, col)
    # glow behind the logo
    gx, gy = w * 0.5, h * 0.26
    d = np.sqrt(((xx - gx) / (w * 0.55)) ** 2 + ((yy - gy) / (h * 0.2)) ** 2)
    col += (np.exp(-d * d * 1.6) * 0.32)[..., None] * np.array([1.0, 0.55, 0.35])
    # soft sunburst rays from the glow, fading in away from its centre so they
    # never meet in a hard point
    ang = np.arctan2(yy - gy, xx - gx)
    rays = (0.5 + 0.5 * np.cos(ang * 14)) ** 2
    dist = np.sqrt(((xx - gx) / w) ** 2 + ((yy - gy) / w) ** 2)
    ray_fade = np.clip(dist / 0.25, 0, 1) ** 1.5 * np.exp(-dist * 1.6)
    col += (rays * ray_fade * 0.085)[..., None] * np.array([1.0, 0.78, 0.5])
    neb = A.smooth_noise(h // 4, w // 4, 90, 51, 4)
    from PIL import Image
    neb = np.asarray(Image.fromarray((neb * 255).astype(np.uint8)).resize((w, h), Image.BICUBIC)).astype(np.float32) / 255
    col += (np.clip(neb - 0.5, 0, 1) * 0.35)[..., None] * np.array([0.55, 0.25, 0.7])
    # vignette
    dv = np.sqrt(((xx - w / 2) / w) ** 2 + ((yy - h / 2) / h) ** 2)
    col *= (1 - 0.6 * np.clip(dv - 0.3, 0, 1))[..., None]
    arr = np.ones((h, w, 4), np.float32)
    arr[..., :3] = np.clip(col, 0, 1)
    surf = A.array_to_surface(arr)
    ctx = cairo.Context(surf)
    r = np.random.default_rng(77)
    # out-of-focus balls in the ball colours, kept to the edges of the screen
    for k in range(10):
        side = k % 2
        x = w * (0.02 + 0.22 * r.random()) if side == 0 else w * (0.76 + 0.22 * r.random())
        y = h * (0.05 + 0.9 * r.random())
        rad = 36 + 70 * r.random()
        colr = hexc(['#f21b2d', '#ffe600', '#12a4dc', '#ff8a1c', '#27c65a', '#9b45e4'][k % 6])
        ctx.set_source(A.radial(x, y, 0, x, y, rad, [
            (0, with_alpha(colr, 0.07)), (0.82, with_alpha(colr, 0.11)), (0.93, with_alpha(lighten(colr, 0.3), 0.14)),
            (1, with_alpha(colr, 0.0))]))
        A.circle(ctx, x, y, rad)
        ctx.fill()
    for _ in range(700):
        x, y = r.random() * w, r.random() * h * 0.85
        s = 0.6 + 1.6 * r.random() ** 3
        A.circle(ctx, x, y, s)
        ctx.set_source_rgba(1.0, 0.95, 0.85, 0.2 + 0.6 * r.random())
        ctx.fill()
    return A.surface_to_array(surf)


def generate(emit):
    for name in ('red', 'amber', 'blue', 'purple'):
        emit('menu_button_%s.png' % name, capsule_button(640, 200, BUTTON_COLORS[name]))
    emit('button_confirm.png', capsule_button(660, 200, BUTTON_COLORS['confirm']))
    emit('volume_round_button.png', round_button(160, BUTTON_COLORS['amber']))
    emit('plaque.png', plaque_large())
    emit('plaque_info.png', plaque_small())
    emit('badge_green.png', badge())
    emit('card.png', card())
    emit('tutorial_panel.png', tutorial_panel())
    emit('panel_info.png', info_panel())
    emit('menu_panel.png', settings_panel())
    emit('menu_background.png', menu_background())

# SPDX-License-Identifier: MIT
"""Power-up icons and the HUD shot icon.

Icons sit on the navy slot card, so each has a dark outline and a soft shadow
and is drawn bright enough to read at about 110 px.
"""

import math

import numpy as np

import artlib as A
from artlib import hexc, lighten, darken, TAU
from gen_balls import COLOR_VALUES, draw_emblem

S = 192


def finish(surf):
    arr = A.surface_to_array(surf)
    return A.drop_shadow(arr, 4, 0, 4, 0.55)


def glint(ctx, x, y, r, a=0.9):
    ctx.set_source(A.radial(x, y, 0, x, y, r, [(0, (1, 1, 1, a)), (1, (1, 1, 1, 0))]))
    A.circle(ctx, x, y, r)
    ctx.fill()


def sparkle(ctx, x, y, r, col=(1, 1, 1, 0.95)):
    A.polygon(ctx, A.star_points(x, y, r, r * 0.22, 4, rot=0))
    ctx.set_source_rgba(*col)
    ctx.fill()


def aimer():
    surf, ctx = A.new_surface(S, S)
    c = S / 2.0
    R = 70
    # lens
    A.circle(ctx, c, c, R)
    ctx.set_source(A.radial(c - 20, c - 24, 4, c, c, R, [(0, hexc('#eaf8ff')), (0.5, hexc('#7cc7ee')), (1, hexc('#1d4f86'))]))
    ctx.fill()
    # brass ring
    A.circle(ctx, c, c, R)
    ctx.set_source(A.brass_vertical(c - R, c + R))
    ctx.set_line_width(16)
    ctx.stroke()
    A.circle(ctx, c, c, R + 8)
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(3.5)
    ctx.stroke()
    A.circle(ctx, c, c, R - 8)
    ctx.set_line_width(3)
    ctx.stroke()
    # crosshair
    ctx.set_line_cap(1)
    for (x0, y0, x1, y1) in ((c, c - R + 4, c, c - 16), (c, c + 16, c, c + R - 4),
                             (c - R + 4, c, c - 16, c), (c + 16, c, c + R - 4, c)):
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.set_source_rgba(*A.OUTLINE)
        ctx.set_line_width(9)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*hexc('#ffd27a'))
        ctx.set_line_width(4.5)
        ctx.stroke()
    A.circle(ctx, c, c, 24)
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(8)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*hexc('#ffd27a'))
    ctx.set_line_width(3.5)
    ctx.stroke()
    A.circle(ctx, c, c, 9)
    ctx.set_source(A.radial(c - 3, c - 3, 1, c, c, 9, [(0, hexc('#ffb0a0')), (0.5, hexc('#f21b2d')), (1, hexc('#7a0a12'))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    glint(ctx, c - 30, c - 34, 18, 0.7)
    return finish(surf)


def clock(frozen=False):
    surf, ctx = A.new_surface(S, S)
    c, cy = S / 2.0, S / 2.0 + 10
    R = 66
    # crown and side buttons
    A.rounded_rect(ctx, c - 13, cy - R - 24, 26, 18, 5)
    if frozen:
        ctx.set_source(A.linear(0, cy - R - 24, 0, cy - R - 6, [(0, hexc('#e8fbff')), (1, hexc('#5aa6d6'))]))
    else:
        ctx.set_source(A.brass_vertical(cy - R - 24, cy - R - 6))
    ctx.fill_preserve()
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(3.5)
    ctx.stroke()
    A.rounded_rect(ctx, c - 6, cy - R - 8, 12, 12, 3)
    ctx.fill()
    for side in (-1, 1):
        ctx.save()
        ctx.translate(c + side * (R - 4) * math.sin(0.7), cy - (R - 4) * math.cos(0.7))
        ctx.rotate(side * 0.7)
        A.rounded_rect(ctx, -8, -14, 16, 14, 4)
        ctx.restore()
        ctx.set_source_rgba(*(hexc('#9ed8f2') if frozen else A.BRASS_MID))
        ctx.fill_preserve()
        ctx.set_source_rgba(*A.OUTLINE)
        ctx.set_line_width(3)
        ctx.stroke()
    # body
    A.circle(ctx, c, cy, R)
    if frozen:
        ctx.set_source(A.linear(0, cy - R, 0, cy + R, [(0, hexc('#f0fcff')), (0.4, hexc('#a8e2f8')), (1, hexc('#3d86c2'))]))
    else:
        ctx.set_source(A.brass_vertical(cy - R, cy + R))
    ctx.fill_preserve()
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(4)
    ctx.stroke()
    # face
    A.circle(ctx, c, cy, R - 12)
    ctx.set_source(A.radial(c, cy - 10, 4, c, cy, R - 12, [
        (0, hexc('#ffffff') if frozen else hexc('#fffaf0')),
        (1, hexc('#b8e6fa') if frozen else hexc('#e8d6b0'))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    ink = hexc('#1c3a5a') if frozen else hexc('#3a2410')
    for k in range(12):
        a = TAU * k / 12
        r0 = R - 20 if k % 3 else R - 26
        ctx.move_to(c + r0 * math.cos(a), cy + r0 * math.sin(a))
        ctx.line_to(c + (R - 16) * math.cos(a), cy + (R - 16) * math.sin(a))
        ctx.set_source_rgba(*ink)
        ctx.set_line_width(4 if k % 3 == 0 else 2.5)
        ctx.stroke()
    # quarter-left sweep, showing time running out
    ctx.move_to(c, cy)
    ctx.arc(c, cy, R - 28, -math.pi / 2, -math.pi / 2 + TAU * 0.3)
    ctx.close_path()
    ctx.set_source_rgba(*(hexc('#68d8ff', 0.45) if frozen else hexc('#f21b2d', 0.3)))
    ctx.fill()
    ctx.set_line_cap(1)
    for ang, ln, wd in ((-math.pi / 2, R - 26, 5), (-math.pi / 2 + TAU * 0.3, R - 34, 6)):
        ctx.move_to(c, cy)
        ctx.line_to(c + ln * math.cos(ang), cy + ln * math.sin(ang))
        ctx.set_source_rgba(*ink)
        ctx.set_line_width(wd)
        ctx.stroke()
    A.circle(ctx, c, cy, 6)
    ctx.set_source_rgba(*(hexc('#68d8ff') if frozen else hexc('#f21b2d')))
    ctx.fill_preserve()
    ctx.set_source_rgba(*ink)
    ctx.set_line_width(2)
    ctx.stroke()
    glint(ctx, c - 30, cy - 30, 16, 0.75)
    if frozen:
        # frost crust and icicles along the bottom, and a couple of ice sparkles
        r = np.random.default_rng(5)
        ctx.save()
        A.circle(ctx, c, cy, R + 2)
        ctx.clip()
        for _ in range(40):
            a = r.random() * TAU
            rr = R - 4 - 10 * r.random()
            x, y = c + rr * math.cos(a), cy + rr * math.sin(a)
            A.polygon(ctx, A.regular_polygon(x, y, 3 + 6 * r.random(), 6, rot=r.random()))
            ctx.set_source_rgba(1, 1, 1, 0.45 + 0.4 * r.random())
            ctx.fill()
        ctx.restore()
        for k, (dx, ln) in enumerate(((-38, 18), (-18, 28), (4, 20), (24, 30), (42, 16))):
            x = c + dx
            y = cy + math.sqrt(max(0.0, R * R - dx * dx)) - 6
            A.polygon(ctx, [(x - 7, y), (x + 7, y), (x, y + ln)])
            ctx.set_source(A.linear(0, y, 0, y + ln, [(0, hexc('#ffffff', 0.95)), (1, hexc('#9ee4ff', 0.8))]))
            ctx.fill_preserve()
            ctx.set_source_rgba(*hexc('#1c3a5a', 0.9))
            ctx.set_line_width(2)
            ctx.stroke()
        sparkle(ctx, c + 52, cy - 52, 16)
        sparkle(ctx, c - 58, cy + 30, 11)
    return finish(surf)


def bomb(color):
    surf, ctx = A.new_surface(S, S)
    c, cy = S / 2.0 - 4, S / 2.0 + 14
    R = 62
    base = COLOR_VALUES[color]
    # fuse
    ctx.set_line_cap(1)
    ctx.move_to(c + 34, cy - 50)
    ctx.curve_to(c + 50, cy - 80, c + 72, cy - 70, c + 70, cy - 88)
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(10)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*hexc('#d8c49a'))
    ctx.set_line_width(5)
    ctx.stroke()
    # spark
    sx, sy = c + 71, cy - 90
    ctx.set_source(A.radial(sx, sy, 0, sx, sy, 22, [(0, hexc('#fff6c0', 1.0)), (0.4, hexc('#ffb02a', 0.8)), (1, hexc('#ff5a1a', 0.0))]))
    A.circle(ctx, sx, sy, 22)
    ctx.fill()
    A.polygon(ctx, A.star_points(sx, sy, 16, 5, 6, rot=0.2))
    ctx.set_source_rgba(*hexc('#fffbe0'))
    ctx.fill()
    # body
    A.circle(ctx, c, cy, R)
    ctx.set_source(A.radial(c - 18, cy - 22, 4, c, cy, R, [
        (0, lighten(base, 0.55)), (0.45, base), (1, darken(base, 0.55))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(4.5)
    ctx.stroke()
    draw_emblem(ctx, color, c, cy + 4, R * 0.78, base)
    # neck
    ctx.save()
    ctx.translate(c + 30, cy - 46)
    ctx.rotate(0.55)
    A.rounded_rect(ctx, -17, -12, 34, 22, 5)
    ctx.set_source(A.brass_vertical(-12, 10))
    ctx.fill_preserve()
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(3.5)
    ctx.stroke()
    ctx.restore()
    # gloss
    ctx.save()
    ctx.translate(c - 22, cy - 28)
    ctx.rotate(-0.6)
    ctx.scale(24, 13)
    A.circle(ctx, 0, 0, 1)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.fill()
    return finish(surf)


def crystal():
    surf, ctx = A.new_surface(S, S)
    c = S / 2.0
    top, mid, bot = 30, 78, 170
    xs = (22, 56, 96, 136, 170)
    # facets: crown and pavilion, shaded individually
    facets = [
        ([(xs[1], top), (xs[2], top), (c - 12, mid), (xs[0], mid)], 0.95),
        ([(xs[2], top), (xs[3], top), (xs[4], mid), (c + 12, mid)], 0.75),
        ([(xs[2], top), (c + 12, mid), (c - 12, mid)], 1.0),
        ([(xs[0], mid), (c - 12, mid), (c, bot)], 0.8),
        ([(c - 12, mid), (c + 12, mid), (c, bot)], 0.95),
        ([(c + 12, mid), (xs[4], mid), (c, bot)], 0.55),
    ]
    for pts, light in facets:
        A.polygon(ctx, pts)
        col = A.mix(hexc('#2a86b8'), hexc('#f0ffff'), light)
        ys = [p[1] for p in pts]
        ctx.set_source(A.linear(0, min(ys), 0, max(ys), [(0, lighten(col, 0.3)), (1, col)]))
        ctx.fill()
    ctx.set_line_join(1)
    for pts, _ in facets:
        A.polygon(ctx, pts)
        ctx.set_source_rgba(1, 1, 1, 0.7)
        ctx.set_line_width(1.5)
        ctx.stroke()
    A.polygon(ctx, [(xs[1], top), (xs[3], top), (xs[4], mid), (c, bot), (xs[0], mid)])
    ctx.set_source_rgba(*hexc('#0c2a40'))
    ctx.set_line_width(4.5)
    ctx.stroke()
    sparkle(ctx, xs[1] + 4, top + 8, 18)
    sparkle(ctx, xs[4] - 8, mid + 30, 12)
    sparkle(ctx, c - 40, bot - 10, 9, (0.85, 1, 1, 0.9))
    return finish(surf)


def antimatter():
    surf, ctx = A.new_surface(S, S)
    c = S / 2.0
    R = 50
    ctx.set_source(A.radial(c, c, R * 0.5, c, c, R * 1.9, [(0, hexc('#b84dff', 0.55)), (1, hexc('#b84dff', 0.0))]))
    A.circle(ctx, c, c, R * 1.9)
    ctx.fill()
    A.circle(ctx, c, c, R)
    ctx.set_source(A.radial(c - 14, c - 16, 3, c, c, R, [(0, hexc('#5a2a8a')), (0.6, hexc('#1a0a2e')), (1, hexc('#05020a'))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*hexc('#d8b0ff'))
    ctx.set_line_width(3.5)
    ctx.stroke()
    # orbits
    for k in range(3):
        ctx.save()
        ctx.translate(c, c)
        ctx.rotate(k * math.pi / 3 + 0.3)
        ctx.scale(84, 30)
        A.circle(ctx, 0, 0, 1)
        ctx.restore()
        ctx.set_source_rgba(*A.OUTLINE)
        ctx.set_line_width(8)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*hexc('#e9d2ff'))
        ctx.set_line_width(3.5)
        ctx.stroke()
        a = 0.9 + k * 2.1
        ang = k * math.pi / 3 + 0.3
        ex, ey = 84 * math.cos(a), 30 * math.sin(a)
        px = c + ex * math.cos(ang) - ey * math.sin(ang)
        py = c + ex * math.sin(ang) + ey * math.cos(ang)
        A.circle(ctx, px, py, 8)
        ctx.set_source(A.radial(px - 2, py - 2, 1, px, py, 8, [(0, hexc('#ffffff')), (1, hexc('#c06cff'))]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*A.OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
    A.circle(ctx, c, c, 12)
    ctx.set_source(A.radial(c, c, 0, c, c, 12, [(0, hexc('#ffffff')), (0.5, hexc('#f0d0ff')), (1, hexc('#9b45e4'))]))
    ctx.fill()
    return finish(surf)


def shot_icon():
    """HUD shots counter: a launched ball with its speed trail."""
    s = 128
    surf, ctx = A.new_surface(s, s)
    cx, cy, R = 86, 42, 27
    # Tapered speed streaks trailing down-left, bright at the ball, fading out.
    ang = math.atan2(1.0, -1.2)
    ux, uy = math.cos(ang), math.sin(ang)
    nx, ny = -uy, ux
    for off, ln, wd in ((-16, 70, 12), (0, 96, 16), (16, 64, 12)):
        bx, by = cx + nx * off + ux * R * 0.4, cy + ny * off + uy * R * 0.4
        tx, ty = bx + ux * ln, by + uy * ln
        A.polygon(ctx, [(bx + nx * wd / 2, by + ny * wd / 2), (tx, ty), (bx - nx * wd / 2, by - ny * wd / 2)])
        ctx.set_source(A.linear(bx, by, tx, ty, [(0, hexc("#fffbe8", 1.0)), (0.35, hexc("#ffd27a", 0.8)), (1, hexc("#ff9a2a", 0.0))]))
        ctx.fill()
    A.circle(ctx, cx, cy, R)
    ctx.set_source(A.radial(cx - 9, cy - 10, 2, cx, cy, R, [(0, hexc('#fff6c8')), (0.45, hexc('#ffc23a')), (1, hexc('#b3620c'))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(4.5)
    ctx.stroke()
    glint(ctx, cx - 10, cy - 11, 9, 0.9)
    arr = A.surface_to_array(surf)
    return A.drop_shadow(arr, 3, 0, 3, 0.5)


def generate(emit):
    emit('icon_aimer.png', aimer())
    emit('icon_clock.png', clock(False))
    emit('icon_clock_frozen.png', clock(True))
    for c in ('red', 'yellow', 'blue'):
        emit('icon_bomb_%s.png' % c, bomb(c))
    emit('icon_crystal.png', crystal())
    emit('icon_antimatter.png', antimatter())
    emit('icon_shot.png', shot_icon())

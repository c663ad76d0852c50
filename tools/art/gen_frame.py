# SPDX-License-Identifier: MIT
"""The frame console around the arena, the arena background and the wall tubes.

The game cuts frame_console.png into three slices and stretches the middle one
vertically, so all of its geometry below is load-bearing:

    used region      x 40..958 (918 wide), y 0..1570
    top slice        y 0..260, the solid top band starts at y 130
    middle slice     y 260..1150: every row identical, so any stretch looks right
    bottom slice     y 1150..1570
    arena opening    transparent, from y 162 (inner top) to y 1226 (inner floor),
                     81 px in from each side of the used region
    sockets          centres at used-region x 262, 458, 653, y 1435
    console body     ends at y 1540
    pipe caps        raw image rectangles red (270,1224,66,35),
                     yellow (463,1224,72,35), blue (657,1225,68,34)

Coordinates in this file are used-region x (X = image x - 40) unless a name says raw.
"""

import math
import os

import cairo
import numpy as np

import artlib as A
from artlib import hexc, lighten, darken, with_alpha, TAU

SRC_X = 40
USED_W = 918
IMG_W = SRC_X + USED_W + 40
IMG_H = 1570
TOP_SLICE_END = 260
MID_END = 1150
BAND_TOP = 130
# The arena background is drawn from 40 px above the inner top (y 122), so the
# frame's solid top starts a little above the 130 line to cover it.
FRAME_TOP = 116
INNER_TOP = 162
INNER_FLOOR = 1226
SIDE = 81
SOCKET_XS = (262, 458, 653)
SOCKET_Y = 1435
BODY_BOTTOM = 1540
CAPS_RAW = {
    'red': (270, 1224, 66, 35),
    'yellow': (463, 1224, 72, 35),
    'blue': (657, 1225, 68, 34),
}
PRIMARY = {
    'red': hexc('#f21b2d'),
    'yellow': hexc('#ffe600'),
    'blue': hexc('#12a4dc'),
}

WOOD = hexc('#7a3418')
WOOD_LIGHT = hexc('#a9512a')
WOOD_DARK = hexc('#3c1409')
FLOOR_RAIL_BOTTOM = 1284
BODY_TOP = FLOOR_RAIL_BOTTOM


def wood_profile(width, seed):
    """One row of vertical-grain wood, as an (width, 3) array; identical in every row
    it is used for, which is what the stretched middle slice needs."""
    r = np.random.default_rng(seed)
    x = np.arange(width, dtype=np.float32)
    grain = (np.sin(x * 0.55 + 1.3) * 0.35 + np.sin(x * 0.21 + 0.4) * 0.45 +
             np.sin(x * 1.7) * 0.12)
    noise = r.random(width).astype(np.float32)
    noise = np.convolve(noise, np.ones(3) / 3, mode='same')
    t = np.clip(0.5 + 0.3 * grain + 0.25 * (noise - 0.5), 0, 1)
    b = np.array(WOOD[:3])
    lt = np.array(WOOD_LIGHT[:3])
    dk = np.array(WOOD_DARK[:3])
    col = np.where(t[:, None] > 0.5, b + (lt - b) * (t[:, None] - 0.5) * 2, dk + (b - dk) * t[:, None] * 2)
    return col


def side_rail_row(flip):
    """RGBA row for a side rail, outside at index 0, opening side at index 80."""
    row = np.zeros((SIDE, 4), np.float32)
    row[:, 3] = 1.0
    wood = wood_profile(SIDE, 11 if not flip else 12)
    for i in range(SIDE):
        if i < 5:          # outer dark edge
            c = A.mix(hexc('#1a0a04'), hexc('#3a1a0a'), i / 5.0)[:3]
        elif i < 15:       # outer brass strip, a rounded rod lit from the left
            t = (i - 5) / 9.0
            c = A.mix(A.mix(A.BRASS_DARK, A.BRASS_LIGHT, min(1, t * 2.5)), A.BRASS_DARK, max(0, t - 0.4) / 0.6)[:3]
        elif i < 56:       # lacquered wood with a broad gloss band
            t = (i - 15) / 40.0
            gloss = math.exp(-((t - 0.3) / 0.16) ** 2) * 0.22
            shade = 1.0 - 0.25 * t
            c = np.clip(wood[i] * shade + gloss, 0, 1)
        elif i < 58:
            c = hexc('#2a1006')[:3]
        elif i < 69:       # inner brass rod
            t = (i - 58) / 10.0
            c = A.mix(A.mix(A.BRASS_MID, A.BRASS_LIGHT, min(1, t * 3)), A.BRASS_DEEP, max(0, t - 0.35) / 0.65)[:3]
        else:              # dark bezel stepping down into the arena
            t = (i - 69) / 11.0
            c = A.mix(hexc('#2b1c14'), hexc('#0a0608'), t)[:3]
        row[i, :3] = c
    if flip:
        row = row[::-1].copy()
        # The light comes from the upper left: the right rail's rods are lit on
        # their left side too, which after mirroring means re-lighting them.
        for i in range(SIDE):
            j = SIDE - 1 - i
            if 5 <= j < 15:
                t = (i - (SIDE - 15)) / 9.0
                row[i, :3] = A.mix(A.mix(A.BRASS_DARK, A.BRASS_LIGHT, min(1, max(0, t) * 2.5)), A.BRASS_DEEP, max(0, t - 0.4) / 0.6)[:3]
            elif 58 <= j < 69:
                t = (i - (SIDE - 69)) / 10.0
                row[i, :3] = A.mix(A.mix(A.BRASS_MID, A.BRASS_LIGHT, min(1, max(0, t) * 3)), A.BRASS_DEEP, max(0, t - 0.35) / 0.65)[:3]
            elif j >= 69:
                t = (SIDE - 1 - i - 69) / 11.0
                row[i, :3] = A.mix(hexc('#2b1c14'), hexc('#0a0608'), t)[:3]
    return row


def rivet(ctx, x, y, r):
    A.circle(ctx, x + r * 0.2, y + r * 0.35, r * 1.05)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.fill()
    A.circle(ctx, x, y, r)
    ctx.set_source(A.radial(x - r * 0.35, y - r * 0.4, r * 0.1, x, y, r, [
        (0, A.BRASS_LIGHT), (0.5, A.BRASS), (1, A.BRASS_DARK)]))
    ctx.fill()


def brass_bar_h(ctx, x, y, w, h, radius=None):
    A.rounded_rect(ctx, x, y, w, h, h / 2.0 if radius is None else radius)
    ctx.set_source(A.linear(0, y, 0, y + h, [
        (0, A.BRASS_LIGHT), (0.35, A.BRASS), (0.75, A.BRASS_MID), (1, A.BRASS_DEEP)]))
    ctx.fill()


def draw_top(ctx, wood_h):
    """Top band (y 130..162 between the rails) and the crest that frames the pause button."""
    # Crest: a brass-rimmed enamel medallion joined to the band, centred on the
    # pause button (its centre sits about 72 px down the slice).
    cx, cy, cr = USED_W / 2.0, 74.0, 66.0
    ctx.save()
    # Shoulders sweeping up from the band into the medallion.
    ctx.move_to(cx - 190, FRAME_TOP + 2)
    ctx.curve_to(cx - 120, FRAME_TOP, cx - 100, cy + 20, cx - cr * 0.8, cy + 16)
    ctx.line_to(cx + cr * 0.8, cy + 16)
    ctx.curve_to(cx + 100, cy + 20, cx + 120, FRAME_TOP, cx + 190, FRAME_TOP + 2)
    ctx.close_path()
    ctx.set_source(A.linear(0, cy, 0, BAND_TOP, [(0, WOOD_LIGHT), (1, WOOD)]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*A.BRASS_DARK)
    ctx.set_line_width(3)
    ctx.stroke()
    A.circle(ctx, cx, cy + 3, cr + 4)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.fill()
    A.circle(ctx, cx, cy, cr)
    ctx.set_source(A.brass_vertical(cy - cr, cy + cr))
    ctx.fill()
    A.circle(ctx, cx, cy, cr - 9)
    ctx.set_source(A.linear(0, cy - cr, 0, cy + cr, [(0, A.BRASS_DEEP), (1, A.BRASS_LIGHT)]))
    ctx.fill()
    A.circle(ctx, cx, cy, cr - 12)
    ctx.set_source(A.radial(cx, cy - 20, 4, cx, cy, cr - 12, [
        (0, hexc('#34466e')), (0.7, A.ENAMEL_NAVY), (1, hexc('#0e1426'))]))
    ctx.fill()
    for k in range(12):
        a = TAU * k / 12
        rivet(ctx, cx + (cr - 4.5) * math.cos(a), cy + (cr - 4.5) * math.sin(a), 2.6)
    ctx.restore()

    # The band itself, full width; the side rails are painted over its ends.
    y0, y1 = FRAME_TOP, INNER_TOP
    ctx.rectangle(0, y0, USED_W, y1 - y0)
    ctx.set_source_rgba(*WOOD)
    ctx.fill()
    brass_bar_h(ctx, 0, y0, USED_W, 9, 3)
    brass_bar_h(ctx, 0, y1 - 13, USED_W, 8, 3)
    ctx.rectangle(0, y1 - 5, USED_W, 5)
    ctx.set_source(A.linear(0, y1 - 5, 0, y1, [(0, hexc('#2b1c14')), (1, hexc('#0a0608'))]))
    ctx.fill()


def draw_rail_corners(ctx, y_from, y_to):
    """Brass corner plates where the rails meet the top band and the floor rail."""
    for X in (0, USED_W - SIDE):
        for y, up in ((y_from, True), (y_to, False)):
            x0 = X + 8
            h = 74
            yy = y if up else y - h
            A.rounded_rect(ctx, x0 + 2, yy + 3, SIDE - 18, h, 8)
            ctx.set_source_rgba(0, 0, 0, 0.4)
            ctx.fill()
            A.rounded_rect(ctx, x0, yy, SIDE - 18, h, 8)
            ctx.set_source(A.linear(x0, yy, x0 + SIDE - 18, yy + h, [
                (0, A.BRASS_LIGHT), (0.4, A.BRASS), (1, A.BRASS_DARK)]))
            ctx.fill()
            A.rounded_rect(ctx, x0 + 5, yy + 5, SIDE - 28, h - 10, 5)
            ctx.set_source_rgba(*with_alpha(A.BRASS_DEEP, 0.6))
            ctx.set_line_width(1.5)
            ctx.stroke()
            mx = x0 + (SIDE - 18) / 2.0
            rivet(ctx, mx, yy + 16, 5)
            rivet(ctx, mx, yy + h - 16, 5)


def draw_pipe(ctx, cx, y0, y1, col, w=34):
    """A glass pipe with its colour glowing inside, running from the cap to the socket."""
    x0 = cx - w / 2.0
    ctx.rectangle(x0 - 4, y0, w + 8, y1 - y0)
    ctx.set_source(A.linear(x0 - 4, 0, x0 + w + 4, 0, [
        (0, A.BRASS_DEEP), (0.2, A.BRASS_LIGHT), (0.5, A.BRASS), (1, A.BRASS_DEEP)]))
    ctx.fill()
    ctx.rectangle(x0, y0, w, y1 - y0)
    ctx.set_source(A.linear(x0, 0, x0 + w, 0, [
        (0, darken(col, 0.55)), (0.3, lighten(col, 0.35)), (0.55, col), (1, darken(col, 0.6))]))
    ctx.fill()
    ctx.rectangle(x0 + w * 0.18, y0, w * 0.12, y1 - y0)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()
    # collars
    for y in (y0 + 6, y1 - 12):
        brass_bar_h(ctx, x0 - 7, y, w + 14, 10, 4)


def draw_socket(ctx, cx, cy, col):
    """Recessed brass cup for a launcher ball (drawn radius about 48 px here)."""
    R = 66.0
    A.circle(ctx, cx, cy + 5, R + 3)
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.fill()
    A.circle(ctx, cx, cy, R)
    ctx.set_source(A.brass_vertical(cy - R, cy + R))
    ctx.fill()
    # coloured enamel ring names the colour of the cup
    A.circle(ctx, cx, cy, R - 7)
    ctx.set_source(A.linear(0, cy - R, 0, cy + R, [(0, darken(col, 0.35)), (0.5, col), (1, lighten(col, 0.25))]))
    ctx.fill()
    A.circle(ctx, cx, cy, R - 14)
    ctx.set_source(A.linear(0, cy - R, 0, cy + R, [(0, A.BRASS_DEEP), (1, A.BRASS_LIGHT)]))
    ctx.fill()
    A.circle(ctx, cx, cy, R - 17)
    ctx.set_source(A.radial(cx, cy + 10, 4, cx, cy, R - 17, [
        (0, hexc('#2a1c14')), (0.75, hexc('#120a06')), (1, hexc('#050302'))]))
    ctx.fill()
    for k in range(8):
        a = TAU * k / 8 + TAU / 16
        rivet(ctx, cx + (R - 3.5) * math.cos(a), cy + (R - 3.5) * math.sin(a), 2.4)


def draw_cap(ctx, color, raw):
    """Closed pipe cap: an enamel hatch in the pipe's colour, hinged on its left."""
    x, y, w, h = raw
    x -= SRC_X
    col = PRIMARY[color]
    A.rounded_rect(ctx, x, y, w, h, 5)
    ctx.set_source(A.linear(0, y, 0, y + h, [(0, A.BRASS_LIGHT), (0.5, A.BRASS), (1, A.BRASS_DARK)]))
    ctx.fill()
    A.rounded_rect(ctx, x + 4, y + 4, w - 8, h - 8, 3.5)
    ctx.set_source(A.linear(0, y, 0, y + h, [(0, lighten(col, 0.45)), (0.45, col), (1, darken(col, 0.45))]))
    ctx.fill()
    A.rounded_rect(ctx, x + 7, y + 6, w - 14, 4, 2)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()
    # hinge knuckles on the left edge, the side the cap folds toward
    for yy in (y + 8, y + h - 13):
        A.rounded_rect(ctx, x + 1, yy, 6, 5, 2)
        ctx.set_source_rgba(*A.BRASS_DEEP)
        ctx.fill()
    rivet(ctx, x + w - 8, y + h / 2.0, 3)
    A.rounded_rect(ctx, x + 0.75, y + 0.75, w - 1.5, h - 1.5, 5)
    ctx.set_source_rgba(*with_alpha(A.OUTLINE, 0.9))
    ctx.set_line_width(1.5)
    ctx.stroke()


def draw_bottom(ctx):
    """Floor rail, console body with pipes and sockets."""
    # Console body panel (between the rails, under the floor rail).
    x0, x1 = SIDE - 2, USED_W - SIDE + 2
    ctx.rectangle(x0, BODY_TOP, x1 - x0, BODY_BOTTOM - BODY_TOP)
    ctx.set_source(A.linear(0, BODY_TOP, 0, BODY_BOTTOM, [
        (0, hexc('#0d1322')), (0.1, hexc('#1c2845')), (0.55, hexc('#23325a')), (1, hexc('#141c33'))]))
    ctx.fill()
    # A soft sheen across the lacquer.
    ctx.rectangle(x0, BODY_TOP, x1 - x0, BODY_BOTTOM - BODY_TOP)
    ctx.set_source(A.linear(x0, BODY_TOP, x1, BODY_BOTTOM, [
        (0, (1, 1, 1, 0.0)), (0.35, (1, 1, 1, 0.06)), (0.45, (1, 1, 1, 0.0)), (1, (1, 1, 1, 0))]))
    ctx.fill()
    # Inset gold pinstripe frame.
    A.rounded_rect(ctx, x0 + 16, BODY_TOP + 16, (x1 - x0) - 32, BODY_BOTTOM - BODY_TOP - 44, 18)
    ctx.set_source_rgba(*with_alpha(A.BRASS, 0.7))
    ctx.set_line_width(2.5)
    ctx.stroke()
    A.rounded_rect(ctx, x0 + 22, BODY_TOP + 22, (x1 - x0) - 44, BODY_BOTTOM - BODY_TOP - 56, 14)
    ctx.set_source_rgba(*with_alpha(A.BRASS, 0.3))
    ctx.set_line_width(1.2)
    ctx.stroke()
    # Pipes from the caps down into the sockets.
    caps = list(CAPS_RAW.items())
    for (color, raw), sx in zip(caps, SOCKET_XS):
        cx = raw[0] - SRC_X + raw[2] / 2.0
        draw_pipe(ctx, cx, FLOOR_RAIL_BOTTOM - 6, SOCKET_Y - 60, PRIMARY[color])
    for (color, _), sx in zip(caps, SOCKET_XS):
        draw_socket(ctx, sx, SOCKET_Y, PRIMARY[color])
    # Corner rivets of the body panel.
    for (x, y) in ((x0 + 34, BODY_TOP + 34), (x1 - 34, BODY_TOP + 34),
                   (x0 + 34, BODY_BOTTOM - 46), (x1 - 34, BODY_BOTTOM - 46)):
        rivet(ctx, x, y, 5)
    # Bottom brass kick rail up to the body bottom.
    ctx.rectangle(0, BODY_BOTTOM - 22, USED_W, 22)
    ctx.set_source(A.linear(0, BODY_BOTTOM - 22, 0, BODY_BOTTOM, [
        (0, A.BRASS_DEEP), (0.15, A.BRASS_LIGHT), (0.5, A.BRASS), (1, A.BRASS_DEEP)]))
    ctx.fill()

    # Floor rail: the arena floor at y 1226 is its top face.
    y0, y1 = INNER_FLOOR, FLOOR_RAIL_BOTTOM
    ctx.rectangle(0, y0, USED_W, y1 - y0)
    ctx.set_source_rgba(*WOOD)
    ctx.fill()
    ctx.rectangle(0, y0, USED_W, 6)
    ctx.set_source(A.linear(0, y0, 0, y0 + 6, [(0, hexc('#0a0608')), (1, hexc('#2b1c14'))]))
    ctx.fill()
    brass_bar_h(ctx, 0, y0 + 5, USED_W, 9, 3)
    brass_bar_h(ctx, 0, y1 - 12, USED_W, 12, 3)
    # Pipe mouth collars around the caps.
    for color, raw in CAPS_RAW.items():
        x, y, w, h = raw
        x -= SRC_X
        A.rounded_rect(ctx, x - 7, y - 1, w + 14, h + 10, 8)
        ctx.set_source(A.linear(0, y, 0, y + h + 10, [(0, A.BRASS_DARK), (0.3, A.BRASS_LIGHT), (1, A.BRASS_DARK)]))
        ctx.fill()
        A.rounded_rect(ctx, x - 2, y, w + 4, h + 3, 6)
        ctx.set_source_rgba(*hexc('#140d08'))
        ctx.fill()
    for color, raw in CAPS_RAW.items():
        draw_cap(ctx, color, raw)


def frame_console():
    surf, ctx = A.new_surface(USED_W, IMG_H)
    wood = A.wood_texture(IMG_H, USED_W, 5, base=WOOD, light=WOOD_LIGHT, dark=WOOD_DARK, vertical=False)
    draw_top(ctx, wood)
    draw_bottom(ctx)
    arr = A.surface_to_array(surf)
    # Horizontal wood grain under the band and the floor rail's wooden parts.
    woodish = (np.abs(arr[..., :3] - np.array(WOOD[:3])).sum(axis=2) < 0.02) & (arr[..., 3] > 0.99)
    arr[woodish, :3] = wood[woodish, :3]

    # Side rails: one row each, repeated down the whole height (y 130..1540).
    left = side_rail_row(False)
    right = side_rail_row(True)
    rails = np.zeros_like(arr)
    rails[FRAME_TOP:BODY_BOTTOM - 22, 0:SIDE] = left
    rails[FRAME_TOP:BODY_BOTTOM - 22, USED_W - SIDE:USED_W] = right
    # Rounded top corners of the rails.
    for y in range(FRAME_TOP, FRAME_TOP + 14):
        cut = int(round(14 - math.sqrt(max(0.0, 14 ** 2 - (FRAME_TOP + 14 - y) ** 2))))
        rails[y, :cut, 3] = 0
        rails[y, USED_W - cut:, 3] = 0
    pre = arr.copy()
    arr = A.over(arr, rails)
    # The top band and the floor rail run over the rails' inner rod and bezel,
    # which only line the opening itself.
    for y0, y1 in ((FRAME_TOP, INNER_TOP), (INNER_FLOOR, FLOOR_RAIL_BOTTOM)):
        arr[y0:y1, 56:USED_W - 56] = pre[y0:y1, 56:USED_W - 56]

    # Corner plates, then the bottom rail over the rail ends again.
    surf2, ctx2 = A.new_surface(USED_W, IMG_H)
    draw_rail_corners(ctx2, FRAME_TOP + 2, INNER_FLOOR + 56)
    ctx2.rectangle(0, BODY_BOTTOM - 22, USED_W, 22)
    ctx2.set_source(A.linear(0, BODY_BOTTOM - 22, 0, BODY_BOTTOM, [
        (0, A.BRASS_DEEP), (0.15, A.BRASS_LIGHT), (0.5, A.BRASS), (1, A.BRASS_DEEP)]))
    ctx2.fill()
    # rounded bottom corners
    arr = A.over(arr, A.surface_to_array(surf2))
    for y in range(BODY_BOTTOM - 16, BODY_BOTTOM):
        cut = int(round(16 - math.sqrt(max(0.0, 16 ** 2 - (y - (BODY_BOTTOM - 16)) ** 2))))
        arr[y, :cut, 3] = 0
        arr[y, USED_W - cut:, 3] = 0

    # Soft cast shadow under the crest and below the console body.
    shadow = np.zeros_like(arr)
    shadow[..., 3] = A.blur_alpha(A.shifted(arr[..., 3], 0, 8), 6) * 0.5
    arr = A.over(shadow, arr)

    # Transparent arena opening, exact to the pixel.
    arr[INNER_TOP:INNER_FLOOR, SIDE:USED_W - SIDE] = 0
    # Re-draw the caps' top 2 px that poke above the floor line.
    capsurf, cctx = A.new_surface(USED_W, IMG_H)
    for color, raw in CAPS_RAW.items():
        draw_cap(cctx, color, raw)
    caps = A.surface_to_array(capsurf)
    band = np.zeros_like(arr)
    band[INNER_TOP:INNER_FLOOR] = caps[INNER_TOP:INNER_FLOOR]
    arr = A.over(arr, band)
    # The middle slice is stretched: make every row of it one and the same.
    arr[TOP_SLICE_END - 30:MID_END + 20] = arr[700]
    arr[INNER_TOP:INNER_FLOOR, SIDE:USED_W - SIDE] = 0
    arr[INNER_TOP:INNER_FLOOR] = A.over(arr[INNER_TOP:INNER_FLOOR], band[INNER_TOP:INNER_FLOOR])

    full = np.zeros((IMG_H, IMG_W, 4), np.float32)
    full[:, SRC_X:SRC_X + USED_W] = arr
    # Margins repeat the edge columns, so filtering at the used region's edge
    # never pulls in transparent pixels.
    full[:, :SRC_X] = arr[:, :1]
    full[:, SRC_X + USED_W:] = arr[:, -1:]
    return full


def debug_overlay(full):
    """Geometry lines over the frame for a visual check (not an asset)."""
    surf = A.array_to_surface(full)
    ctx = cairo.Context(surf)
    ctx.set_line_width(1.0)

    def hline(y, col):
        ctx.set_source_rgba(*col)
        ctx.move_to(0, y + 0.5)
        ctx.line_to(IMG_W, y + 0.5)
        ctx.stroke()

    def vline(x, col):
        ctx.set_source_rgba(*col)
        ctx.move_to(x + 0.5, 0)
        ctx.line_to(x + 0.5, IMG_H)
        ctx.stroke()

    for y in (BAND_TOP, TOP_SLICE_END, MID_END, BODY_BOTTOM):
        hline(y, (0, 1, 1, 0.9))
    for y in (INNER_TOP, INNER_FLOOR):
        hline(y, (1, 0, 1, 0.9))
    for x in (SRC_X, SRC_X + USED_W):
        vline(x, (0, 1, 0, 0.9))
    for x in (SRC_X + SIDE, SRC_X + USED_W - SIDE):
        vline(x, (1, 0, 1, 0.9))
    ctx.set_source_rgba(1, 1, 0, 1)
    for sx in SOCKET_XS:
        A.circle(ctx, SRC_X + sx, SOCKET_Y, 48)
        ctx.stroke()
        ctx.move_to(SRC_X + sx - 60, SOCKET_Y + 0.5)
        ctx.line_to(SRC_X + sx + 60, SOCKET_Y + 0.5)
        ctx.move_to(SRC_X + sx + 0.5, SOCKET_Y - 60)
        ctx.line_to(SRC_X + sx + 0.5, SOCKET_Y + 60)
        ctx.stroke()
    ctx.set_source_rgba(1, 0.3, 0, 1)
    for raw in CAPS_RAW.values():
        ctx.rectangle(raw[0] + 0.5, raw[1] + 0.5, raw[2] - 1, raw[3] - 1)
        ctx.stroke()
    return A.surface_to_array(surf)


# ----------------------------------------------------------- arena / tubes

def arena_bg():
    """Deep night sky behind the balls: dark enough that every ball colour pops."""
    w, h = 960, 1080
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    u, v = xx / w, yy / h
    top = np.array(hexc('#0b1030')[:3])
    mid = np.array(hexc('#141a44')[:3])
    bot = np.array(hexc('#1e1236')[:3])
    t = v[..., None]
    col = np.where(t < 0.55, top + (mid - top) * (t / 0.55), mid + (bot - mid) * ((t - 0.55) / 0.45))
    neb = A.smooth_noise(h, w, 260, 31, 4)
    neb2 = A.smooth_noise(h, w, 180, 32, 3)
    col += (np.clip(neb - 0.4, 0, 1) * 0.2)[..., None] * np.array([0.35, 0.25, 0.75])
    col += (np.clip(neb2 - 0.45, 0, 1) * 0.16)[..., None] * np.array([0.1, 0.35, 0.55])
    # vignette
    d = np.sqrt((u - 0.5) ** 2 * 1.4 + (v - 0.5) ** 2)
    col *= (1.0 - 0.55 * np.clip(d - 0.25, 0, 1))[..., None]
    arr = np.ones((h, w, 4), np.float32)
    arr[..., :3] = np.clip(col, 0, 1)
    surf = A.array_to_surface(arr)
    ctx = cairo.Context(surf)
    r = np.random.default_rng(2024)
    for _ in range(420):
        x, y = r.random() * w, r.random() * h
        s = 0.5 + 1.3 * r.random() ** 3
        a = 0.25 + 0.6 * r.random()
        tint = A.mix(hexc('#ffffff'), hexc('#bcd4ff') if r.random() < 0.6 else hexc('#ffe2b0'), r.random())
        A.circle(ctx, x, y, s)
        ctx.set_source_rgba(tint[0], tint[1], tint[2], a)
        ctx.fill()
    for _ in range(7):
        x, y = r.random() * w, r.random() * h
        s = 4 + 3 * r.random()
        ctx.set_source(A.radial(x, y, 0, x, y, s * 2.5, [(0, (1, 1, 1, 0.35)), (1, (0.6, 0.7, 1, 0))]))
        A.circle(ctx, x, y, s * 2.5)
        ctx.fill()
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.set_line_width(1.2)
        ctx.move_to(x - s, y)
        ctx.line_to(x + s, y)
        ctx.move_to(x, y - s)
        ctx.line_to(x, y + s)
        ctx.stroke()
        A.circle(ctx, x, y, 1.6)
        ctx.fill()
    return A.surface_to_array(surf)


def tube(color):
    """A wall tube segment: brass couplings at both ends (0..14 % and 86..100 %),
    coloured glass between them. Drawn 36 px wide, a third of the arena tall."""
    w, h = 64, 512
    col = PRIMARY[color]
    surf, ctx = A.new_surface(w, h)
    g0, g1 = h * 0.14, h * 0.86
    # glass body
    ctx.rectangle(4, g0 - 4, w - 8, g1 - g0 + 8)
    ctx.set_source(A.linear(4, 0, w - 4, 0, [
        (0, darken(col, 0.6)), (0.22, lighten(col, 0.25)), (0.4, col), (0.75, darken(col, 0.25)), (1, darken(col, 0.65))]))
    ctx.fill()
    ctx.rectangle(14, g0, 7, g1 - g0)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.fill()
    ctx.rectangle(w - 18, g0, 3, g1 - g0)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.fill()
    # glowing core line
    ctx.rectangle(w / 2 - 3, g0, 6, g1 - g0)
    ctx.set_source_rgba(*with_alpha(lighten(col, 0.6), 0.35))
    ctx.fill()

    def coupling(y0, y1):
        ctx.rectangle(0, y0, w, y1 - y0)
        ctx.set_source(A.linear(0, 0, w, 0, [
            (0, A.BRASS_DEEP), (0.2, A.BRASS_LIGHT), (0.45, A.BRASS), (0.8, A.BRASS_MID), (1, A.BRASS_DEEP)]))
        ctx.fill()
        for yy in (y0 + 6, y1 - 10):
            ctx.rectangle(0, yy, w, 4)
            ctx.set_source_rgba(*with_alpha(A.BRASS_DEEP, 0.7))
            ctx.fill()
        rivet(ctx, w / 2, (y0 + y1) / 2, 5)

    coupling(0, g0)
    coupling(g1, h)
    return A.surface_to_array(surf)


def generate(emit):
    full = frame_console()
    emit('frame_console.png', full)
    # The geometry overlay is for looking at, not for the game; its name keeps
    # it out of version control.
    here = os.path.dirname(os.path.abspath(__file__))
    A.save_png(debug_overlay(full), os.path.join(here, 'contact_sheet_frame_debug.png'))
    emit('arena_bg.png', arena_bg())
    for c in ('red', 'yellow', 'blue'):
        emit('tube_%s.png' % c, tube(c))

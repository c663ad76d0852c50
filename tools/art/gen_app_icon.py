#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The desktop icon: the three launcher balls leaning together (as on the start
menu's plaque) on a tile of the menu's arcade-night sky, in a brass rim.

Everything is cairo vector drawing, so one function writes every PNG size of the
hicolor theme crisp at its own size and the scalable SVG as well.

Usage: gen_app_icon.py [--out DIR]   (DIR/hicolor/<n>x<n>/apps/kwirlo.png and
                                      DIR/hicolor/scalable/apps/kwirlo.svg)
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cairo  # noqa: E402

import artlib as A  # noqa: E402
from artlib import hexc, with_alpha  # noqa: E402
from gen_balls import draw_ball  # noqa: E402

PNG_SIZES = (48, 64, 128, 256, 512)
# Drawn on a 256-unit square and scaled to each size.
UNIT = 256.0

# The menu background's sky, top to bottom (gen_ui.menu_background).
SKY = [(0.0, '#140a2e'), (0.35, '#2a1248'), (0.7, '#3a1640'), (1.0, '#5a2218')]


def _tile_path(ctx):
    # Freedesktop icons leave a little room around a square tile.
    A.rounded_rect(ctx, 14, 14, UNIT - 28, UNIT - 28, 44)


def _soft_shadow(ctx, cx, cy, r):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(1.0, 0.55)
    A.circle(ctx, 0, 0, r)
    ctx.set_source(A.radial(0, 0, 0, 0, 0, r, [(0, (0.03, 0.01, 0.05, 0.55)), (1, (0.03, 0.01, 0.05, 0.0))]))
    ctx.fill()
    ctx.restore()


def _glint(ctx, cx, cy, r):
    # The fixed top-left glint the game paints on live balls.
    gx, gy, gr = cx - r * 0.38, cy - r * 0.44, r * 0.28
    A.circle(ctx, gx, gy, gr)
    ctx.set_source(A.radial(gx, gy, 0, gx, gy, gr, [(0, (1, 1, 1, 0.9)), (1, (1, 1, 1, 0))]))
    ctx.fill()


def _sparkle(ctx, x, y, r, alpha):
    A.polygon(ctx, A.star_points(x, y, r, r * 0.24, 4, rot=0))
    ctx.set_source_rgba(1.0, 0.95, 0.78, alpha)
    ctx.fill()


def draw_icon(ctx, size):
    ctx.save()
    ctx.scale(size / UNIT, size / UNIT)
    # Tile: the sky, a warm glow where the logo sits in the menu, a few stars.
    _tile_path(ctx)
    ctx.set_source(A.linear(0, 14, 0, UNIT - 14, [(o, hexc(c)) for o, c in SKY]))
    ctx.fill_preserve()
    ctx.set_source(A.radial(128, 92, 0, 128, 92, 150, [(0, (1.0, 0.55, 0.35, 0.38)), (1, (1.0, 0.55, 0.35, 0.0))]))
    ctx.fill()
    for x, y, r, a in ((52, 52, 9, 0.9), (206, 66, 6, 0.75), (196, 200, 5, 0.6), (60, 190, 4, 0.55)):
        _sparkle(ctx, x, y, r, a)
    # Brass rim with a dark outline on both sides, as the game's plaques have.
    _tile_path(ctx)
    ctx.set_source(A.brass_vertical(14, UNIT - 14))
    ctx.set_line_width(10)
    ctx.stroke()
    A.rounded_rect(ctx, 9, 9, UNIT - 18, UNIT - 18, 49)
    ctx.set_source_rgba(*A.OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    A.rounded_rect(ctx, 19, 19, UNIT - 38, UNIT - 38, 39)
    ctx.set_source_rgba(*with_alpha(A.OUTLINE, 0.7))
    ctx.set_line_width(2)
    ctx.stroke()
    # The three balls, red on top, as the start menu's trinity.
    r = 50
    for color, x, y in (('yellow', 82, 162), ('blue', 174, 162), ('red', 128, 84)):
        _soft_shadow(ctx, x, y + r * 0.9, r * 1.05)
        draw_ball(ctx, color, x, y, r, edge=3.0)
        _glint(ctx, x, y, r)
    ctx.restore()


def write_png(path, size):
    surf, ctx = A.new_surface(size, size)
    draw_icon(ctx, size)
    A.save_png(A.surface_to_array(surf), path)


def write_svg(path):
    surf = cairo.SVGSurface(path, UNIT, UNIT)
    surf.set_document_unit(cairo.SVGUnit.PX)
    ctx = cairo.Context(surf)
    draw_icon(ctx, UNIT)
    surf.finish()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', default=os.path.join(HERE, '..', '..', 'packaging', 'icons'))
    args = ap.parse_args()
    out = os.path.join(os.path.abspath(args.out), 'hicolor')
    for n in PNG_SIZES:
        folder = os.path.join(out, '%dx%d' % (n, n), 'apps')
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, 'kwirlo.png'), n)
    folder = os.path.join(out, 'scalable', 'apps')
    os.makedirs(folder, exist_ok=True)
    write_svg(os.path.join(folder, 'kwirlo.svg'))
    print('art: wrote the desktop icon in %d sizes and as SVG into %s' % (len(PNG_SIZES), out))


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the web app's icons (web/icon-192.png, web/icon-512.png) from the
game's own art: the three launcher balls on a square cut from the menu
background. Also the maskable ones (web/icon-maskable-192.png and -512),
which a home screen cuts to its own shape, a circle at the smallest: the
picture fills the whole square and the balls keep inside the middle circle
of 80 % of its width, the zone every mask leaves. Deterministic; the PNGs
are committed.

    /usr/bin/python3 tools/web/make_icons.py
"""
import math
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, '..', '..'))
UI = os.path.join(ROOT, 'assets', 'ui')
WORK = 1024  # drawn large, then scaled down


# The zone a mask always leaves: a circle of this fraction of the side, about
# the centre (the web app manifest's rule for maskable icons).
SAFE_DIAMETER = 0.8


def backdrop():
    bg = Image.open(os.path.join(UI, 'menu_background.png')).convert('RGBA')
    # A square from the upper middle of the menu background.
    side = min(bg.size)
    top = (bg.size[1] - side) // 3
    left = (bg.size[0] - side) // 2
    out = bg.crop((left, top, left + side, top + side)).resize((WORK, WORK), Image.LANCZOS)
    # Darken it so the balls stand out on a home screen.
    shade = Image.new('RGBA', out.size, (27, 16, 48, 110))
    return Image.alpha_composite(out, shade)


# Red and yellow below, blue on top, overlapping a little like a triple
# shot: centres as fractions of the side, and the balls' diameter.
SPOTS = [('ball_red', 0.27, 0.64), ('ball_yellow', 0.73, 0.64), ('ball_blue', 0.50, 0.33)]
BALL = 0.40


def balls(out, scale=1.0):
    """The three balls, their arrangement shrunk by `scale` about the centre."""
    ball = int(WORK * BALL * scale)
    for name, cx, cy in SPOTS:
        b = Image.open(os.path.join(UI, name + '.png')).convert('RGBA').resize((ball, ball), Image.LANCZOS)
        x = 0.5 + (cx - 0.5) * scale
        y = 0.5 + (cy - 0.5) * scale
        out.alpha_composite(b, (int(x * WORK - ball / 2), int(y * WORK - ball / 2)))
    return out


def icon():
    out = balls(backdrop())
    # Rounded corners: launchers that do not mask icons still show a tile.
    mask = Image.new('L', out.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, WORK - 1, WORK - 1), radius=int(WORK * 0.18), fill=255)
    tile = Image.new('RGBA', out.size, (0, 0, 0, 0))
    tile.paste(out, (0, 0), mask)
    return tile


def maskable():
    # The farthest reach of a ball from the centre, brought inside the safe
    # circle with a margin of 4 % of the side.
    reach = max(math.hypot(cx - 0.5, cy - 0.5) for _, cx, cy in SPOTS) + BALL / 2
    return balls(backdrop(), (SAFE_DIAMETER / 2 - 0.04) / reach)


def main():
    for name, picture in (('icon-%d.png', icon()), ('icon-maskable-%d.png', maskable())):
        for size in (192, 512):
            picture.resize((size, size), Image.LANCZOS).save(os.path.join(ROOT, 'web', name % size), optimize=True)


if __name__ == '__main__':
    main()

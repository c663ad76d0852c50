#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the web app's icons (web/icon-192.png, web/icon-512.png) from the
game's own art: the three launcher balls on a square cut from the menu
background. Deterministic; the PNGs are committed.

    /usr/bin/python3 tools/web/make_icons.py
"""
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, '..', '..'))
UI = os.path.join(ROOT, 'assets', 'ui')
WORK = 1024  # drawn large, then scaled down


def icon():
    bg = Image.open(os.path.join(UI, 'menu_background.png')).convert('RGBA')
    # A square from the upper middle of the menu background.
    side = min(bg.size)
    top = (bg.size[1] - side) // 3
    left = (bg.size[0] - side) // 2
    out = bg.crop((left, top, left + side, top + side)).resize((WORK, WORK), Image.LANCZOS)
    # Darken it so the balls stand out on a home screen.
    shade = Image.new('RGBA', out.size, (27, 16, 48, 110))
    out = Image.alpha_composite(out, shade)
    ball = int(WORK * 0.40)
    # Red and yellow below, blue on top, overlapping a little like a triple shot.
    spots = [('ball_red', 0.27, 0.64), ('ball_yellow', 0.73, 0.64), ('ball_blue', 0.50, 0.33)]
    for name, cx, cy in spots:
        b = Image.open(os.path.join(UI, name + '.png')).convert('RGBA').resize((ball, ball), Image.LANCZOS)
        out.alpha_composite(b, (int(cx * WORK - ball / 2), int(cy * WORK - ball / 2)))
    # Rounded corners: launchers that do not mask icons still show a tile.
    mask = Image.new('L', out.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, WORK - 1, WORK - 1), radius=int(WORK * 0.18), fill=255)
    tile = Image.new('RGBA', out.size, (0, 0, 0, 0))
    tile.paste(out, (0, 0), mask)
    return tile


def main():
    big = icon()
    for size in (192, 512):
        big.resize((size, size), Image.LANCZOS).save(os.path.join(ROOT, 'web', 'icon-%d.png' % size), optimize=True)


if __name__ == '__main__':
    main()

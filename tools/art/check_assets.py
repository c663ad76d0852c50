#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks the written assets against the geometry the game relies on.

Usage: check_assets.py ASSETS_DIR. Exits non-zero with one line per fault.
"""

import os
import sys

import numpy as np
from PIL import Image

UI = [
    'frame_console.png', 'arena_bg.png', 'tube_red.png', 'tube_yellow.png', 'tube_blue.png',
    'ball_red.png', 'ball_yellow.png', 'ball_blue.png', 'ball_orange.png', 'ball_green.png',
    'ball_purple.png', 'ball_crystal.png', 'ball_dark.png', 'ball_furball.png', 'icon_rocket.png',
    'black_hole.png', 'badge_green.png', 'plaque.png', 'plaque_info.png', 'icon_shot.png',
    'menu_background.png', 'menu_logo.png', 'menu_logo_cn.png', 'menu_button_red.png',
    'menu_button_amber.png', 'menu_button_blue.png', 'menu_button_purple.png', 'menu_panel.png',
    'volume_round_button.png', 'trinity.png', 'button_confirm.png', 'tutorial_panel.png',
    'panel_info.png', 'card.png', 'icon_clock.png', 'icon_clock_frozen.png',
    'icon_bomb_red.png', 'icon_bomb_yellow.png', 'icon_bomb_blue.png', 'icon_crystal.png',
    'icon_antimatter.png', 'icon_aimer.png',
    # the desktop icon's 128 px size, copied here for the window to set
    'window_icon.png',
]

faults = []


def fault(msg):
    faults.append(msg)


def alpha(img):
    return np.asarray(img.convert('RGBA'))[..., 3].astype(np.int32)


def source_text_chars(src):
    """Every character inside a string literal of the game's sources: the texts
    the game can show (the translation tables live there too)."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from subset_font import game_characters
    if not os.path.isdir(src):
        return set()
    return game_characters([src])


def check_frame(img):
    a = alpha(img)
    px = np.asarray(img.convert('RGBA')).astype(np.int32)
    if img.width < 958 or img.height < 1570:
        fault('frame_console.png is %dx%d, smaller than the used region' % img.size)
        return
    x0, x1 = 40, 958
    side = 81
    # The arena opening is see-through, except the caps' top 2 rows at the floor.
    hole = a[162:1224, x0 + side:x1 - side]
    if hole.max() != 0:
        fault('frame opening (y 162..1224, x 121..877) is not fully transparent (max alpha %d)' % hole.max())
    # Its edges are solid: the rails beside it, the band above, the floor below.
    if a[162:1226, x0:x0 + side].min() < 255 or a[162:1226, x1 - side:x1].min() < 255:
        fault('frame side rails are not opaque beside the opening')
    if a[130:162, x0 + side:x1 - side].min() < 255:
        fault('frame top band y 130..162 is not opaque')
    if a[1226:1540, x0 + side:x1 - side].min() < 255:
        fault('frame console body y 1226..1540 is not opaque')
    if a[161, x0 + side:x1 - side].min() < 255 or a[162, x0 + side:x1 - side].max() != 0:
        fault('frame inner top edge is not exactly at y 162')
    if a[1225, x0 + side:x1 - side][:100].max() != 0 or a[1226, x0 + side:x1 - side].min() < 255:
        fault('frame inner floor is not exactly at y 1226')
    if a[600, x0 + side - 1] < 255 or a[600, x0 + side] != 0 or a[600, x1 - side - 1] != 0 or a[600, x1 - side] < 255:
        fault('frame inner sides are not exactly 81 px inside the used region')
    # Every row of the stretched middle slice is the same.
    mid = px[260:1150, x0:x1]
    if not (mid == mid[0:1]).all():
        fault('frame middle slice rows 260..1150 are not all identical')
    # Caps are opaque plates over their rectangles.
    for name, (x, y, w, h) in {'red': (270, 1224, 66, 35), 'yellow': (463, 1224, 72, 35),
                               'blue': (657, 1225, 68, 34)}.items():
        inner = a[y + 3:y + h - 3, x + 3:x + w - 3]
        if inner.min() < 255:
            fault('%s pipe cap is not opaque inside its rectangle' % name)
    # Sockets: a dark cup at each centre, ringed by lighter brass.
    for sx in (262, 458, 653):
        c = px[1435, x0 + sx, :3].mean()
        ring = px[1435 - 62, x0 + sx, :3].mean()
        if not (c < 60 and ring > c + 60):
            fault('socket at used x %d y 1435 is not a dark cup in a bright ring (%.0f, %.0f)' % (sx, c, ring))


def check_aspect(name, img, ratio, tol=0.004):
    r = img.height / img.width
    if abs(r - ratio) > tol:
        fault('%s has height/width %.5f, wants %.5f' % (name, r, ratio))


def check_round(name, img):
    a = alpha(img)
    h, w = a.shape
    if w != h:
        fault('%s is not square' % name)
        return
    if a[h // 2, w // 2] < 255 or a[h // 2, 1] < 200 or a[1, w // 2] < 200:
        fault('%s does not fill its square with a round ball' % name)
    if a[0, 0] != 0 or a[h - 1, w - 1] != 0:
        fault('%s has opaque corners' % name)


def main():
    root = sys.argv[1]
    ui = os.path.join(root, 'ui')
    imgs = {}
    for n in UI:
        p = os.path.join(ui, n)
        if not os.path.exists(p):
            fault('missing assets/ui/%s' % n)
            continue
        try:
            im = Image.open(p)
            im.load()
            imgs[n] = im
        except Exception as e:  # noqa: BLE001 - report any decoder failure
            fault('assets/ui/%s does not decode: %s' % (n, e))
    extra = sorted(set(f for f in os.listdir(ui) if f.endswith('.png')) - set(UI))
    if extra:
        fault('unexpected files in assets/ui: %s' % ', '.join(extra))
    font = os.path.join(root, 'fonts', 'fusion_pixel.otf')
    if not os.path.exists(font):
        fault('missing assets/fonts/fusion_pixel.otf')
    else:
        from fontTools.ttLib import TTFont
        cmap = TTFont(font).getBestCmap()
        wanted = set(chr(c) for c in range(0x20, 0x7f)) | set('»«')
        wanted |= source_text_chars(os.path.join(root, '..', 'src'))
        lacking = sorted(ch for ch in wanted if ord(ch) not in cmap)
        if lacking:
            fault('font lacks %s' % ' '.join('U+%04X %s' % (ord(c), c) for c in lacking))
    if 'frame_console.png' in imgs:
        check_frame(imgs['frame_console.png'])
    for n, ratio in (('tutorial_panel.png', 1420 / 1009), ('panel_info.png', 1448 / 1086)):
        if n in imgs:
            check_aspect(n, imgs[n], ratio)
    for n in ('ball_red.png', 'ball_yellow.png', 'ball_blue.png', 'ball_orange.png', 'ball_green.png',
              'ball_purple.png', 'ball_crystal.png', 'ball_dark.png'):
        if n in imgs:
            check_round(n, imgs[n])
    # Balls must differ by more than hue: their emblems must differ in shape.
    masks = []
    for n in ('ball_red.png', 'ball_yellow.png', 'ball_blue.png', 'ball_orange.png', 'ball_green.png', 'ball_purple.png'):
        if n in imgs:
            g = np.asarray(imgs[n].convert('L')).astype(np.float32)
            # local contrast: the emblem lines stand out from the radial shading
            from PIL import ImageFilter
            bl = np.asarray(imgs[n].convert('L').filter(ImageFilter.GaussianBlur(6))).astype(np.float32)
            masks.append((n, np.abs(g - bl) > 12))
    for i in range(len(masks)):
        for j in range(i + 1, len(masks)):
            a, b = masks[i][1], masks[j][1]
            iou = (a & b).sum() / max(1, (a | b).sum())
            if iou > 0.8:
                fault('%s and %s carry nearly the same emblem (overlap %.2f)' % (masks[i][0], masks[j][0], iou))
    if faults:
        for f in faults:
            print('asset check: ' + f)
        sys.exit(1)
    print('asset check: %d images and the font are in order' % len(imgs))


if __name__ == '__main__':
    main()

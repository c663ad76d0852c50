#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Rough mock-ups of the game's screens made from the assets, laid out with the
game's own geometry, to judge the images where they will really be seen.

Writes tools/art/contact_sheet_preview_*.png (git-ignored).
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.abspath(os.path.join(HERE, '..', '..', 'assets', 'ui'))
FONT = os.path.abspath(os.path.join(HERE, '..', '..', 'assets', 'fonts', 'fusion_pixel.otf'))
_cache = {}


def img(name):
    if name not in _cache:
        _cache[name] = Image.open(os.path.join(UI, name)).convert('RGBA')
    return _cache[name]


def paste(canvas, name, x, y, w, h, tint=None, src=None):
    im = img(name)
    if src:
        im = im.crop(src)
    w, h = max(1, int(round(w))), max(1, int(round(h))),
    im = im.resize((w, h), Image.BILINEAR)
    if tint:
        r, g, b, a = im.split()
        r = r.point(lambda v: min(255, int(v * tint[0])))
        g = g.point(lambda v: min(255, int(v * tint[1])))
        b = b.point(lambda v: min(255, int(v * tint[2])))
        im = Image.merge('RGBA', (r, g, b, a))
    canvas.alpha_composite(im, (int(round(x)), int(round(y))))


def fit(name, x, y, w, h):
    im = img(name)
    sc = min(w / im.width, h / im.height)
    dw, dh = im.width * sc, im.height * sc
    return x + (w - dw) / 2, y + (h - dh) / 2, dw, dh


def text(canvas, s, cx, baseline, size, fill, outline=None, ow=0):
    f = ImageFont.truetype(FONT, int(size))
    d = ImageDraw.Draw(canvas)
    w = d.textlength(s, font=f)
    d.text((cx - w / 2, baseline - size * 0.88), s, font=f, fill=fill,
           stroke_width=int(ow), stroke_fill=outline)


_glow = None


def glow(canvas, cx, cy, w, h, col, a):
    """The game's glow texture: alpha 1 at the centre, 0.62 at 35 %, 0.2 at 68 %, 0 at the edge."""
    global _glow
    import numpy as np
    if _glow is None:
        yy, xx = np.mgrid[0:128, 0:128].astype(np.float32)
        d = np.sqrt((xx - 63.5) ** 2 + (yy - 63.5) ** 2) / 64.0
        al = np.interp(d, [0, 0.35, 0.68, 1.0], [1.0, 0.62, 0.2, 0.0])
        arr = np.zeros((128, 128, 4), np.uint8)
        arr[..., :3] = 255
        arr[..., 3] = (al * 255).astype(np.uint8)
        _glow = Image.fromarray(arr, 'RGBA')
    w, h = max(1, int(round(w))), max(1, int(round(h)))
    g = _glow.resize((w, h), Image.BILINEAR)
    r, gg, b, al = g.split()
    tint = Image.new('RGBA', (w, h), (int(col[0] * 255), int(col[1] * 255), int(col[2] * 255), 0))
    tint.putalpha(al.point(lambda v: int(v * a)))
    canvas.alpha_composite(tint, (int(round(cx - w / 2)), int(round(cy - h / 2))))


def player_ball(c, name, x, y, R, col):
    glow(c, x, y, 3.8 * R, 3.8 * R, [v + (1 - v) * 0.35 for v in col], 0.3)
    paste(c, name, x - R, y - R, 2 * R, 2 * R, tint=(1.18, 1.14, 1.06))
    glow(c, x - 0.38 * R, y - 0.44 * R, 0.84 * R, 0.84 * R, (1, 1, 1), 0.8)
    d = ImageDraw.Draw(c)
    gx, gy = x - 0.38 * R, y - 0.44 * R
    d.ellipse([gx - 0.1 * R, gy - 0.1 * R, gx + 0.1 * R, gy + 0.1 * R], fill=(255, 255, 255, 242))
    d.arc([x - 0.84 * R, y - 0.84 * R, x + 0.84 * R, y + 0.84 * R], math.degrees(0.3), math.degrees(1.35),
          fill=(255, 242, 204, 97), width=max(2, int(0.1 * R)))


def target_ball(c, name, x, y, R):
    paste(c, name, x - R, y - R, 2 * R, 2 * R, tint=(0.86, 0.87, 0.92))
    glow(c, x - 0.32 * R, y - 0.4 * R, 1.05 * R, 0.78 * R, (1, 1, 1), 0.3)
    glow(c, x + 0.18 * R, y + 0.55 * R, 0.85 * R, 0.38 * R, (0.75, 0.9, 1.0), 0.15)


def background(c, W, H):
    bg = img('menu_background.png')
    sc = max(W / bg.width, H / bg.height) * 1.05
    bw, bh = bg.width * sc, bg.height * sc
    paste(c, 'menu_background.png', (W - bw) / 2, (H - bh) / 2, bw, bh)


def level(W, H):
    s = min(W / 540, H / 960)
    fc = W / 918
    c = Image.new('RGBA', (W, H), (0, 0, 0, 255))
    background(c, W, H)
    panel_y = H - 236 * s
    fc_bottom_y = H - 142 * s - 390 * fc
    arena_y = 267 * s + 162 * fc
    arena_h = max(320 * s, H - 409 * s - 476 * fc)
    # back button
    paste(c, 'plaque_info.png', 12 * s, 84 * s, 160 * s, 46 * s)
    text(c, 'BACK', 12 * s + 80 * s, 107 * s + 0.36 * 23 * s, 23 * s, '#f3e9cf', '#1c1206', 3 * s)
    # arena
    paste(c, 'arena_bg.png', 40 * fc, arena_y - 40 * fc, W - 80 * fc, arena_h + 80 * fc)
    for k, (lc, rc) in enumerate(zip(('red', 'yellow', 'blue'), ('blue', 'yellow', 'red'))):
        y = arena_y + k * arena_h / 3
        paste(c, 'tube_%s.png' % lc, 81 * fc, y, 36, arena_h / 3)
        paste(c, 'tube_%s.png' % rc, W - 36 - 81 * fc, y, 36, arena_h / 3)
    paste(c, 'frame_console.png', 0, 267 * s, W, 260 * fc, src=(40, 0, 958, 260))
    mid_h = max(H - 409 * s - 650 * fc, 0)
    if mid_h > 0.5:
        paste(c, 'frame_console.png', 0, 267 * s + 260 * fc, W, mid_h, src=(40, 260, 958, 1150))
    paste(c, 'frame_console.png', 0, fc_bottom_y, W, 420 * fc, src=(40, 1150, 958, 1570))
    # HUD
    paste(c, 'badge_green.png', W / 2 - 63 * s, 44 * s, 126 * s, 126 * s)
    text(c, '12', W / 2, 107 * s + 0.36 * 50 * s, 50 * s, 'white', '#06240e', 5 * s)
    paste(c, 'plaque_info.png', W - 172 * s, 84 * s, 160 * s, 46 * s)
    text(c, '1250', W - 92 * s, 107 * s + 0.36 * 26 * s, 26 * s, '#ffd27a', '#1c1206', 4 * s)
    pw = min(570 * s, W - 24 * s)
    paste(c, 'plaque.png', (W - pw) / 2, 176 * s, pw, 99 * s)
    text(c, '7    3/12    2', W / 2, 176 * s + 0.62 * 99 * s, 32 * s, '#44ff66')
    # pause button
    pc = 267 * s + 130 * fc
    pcy = (275 * s + pc) / 2
    d = ImageDraw.Draw(c)
    for dx in (-0.14, 0.14):
        d.rectangle([W / 2 + dx * 60 * s - 4.5 * s, pcy - 13 * s, W / 2 + dx * 60 * s + 4.5 * s, pcy + 13 * s], fill='#e8b83a')
    # balls
    rr = 18
    for i, col in enumerate(('red', 'yellow', 'blue', 'orange', 'green', 'purple', 'red', 'blue')):
        x = W * (0.22 + 0.08 * i)
        y = arena_y + arena_h * (0.2 + 0.07 * (i % 4))
        target_ball(c, 'ball_%s.png' % col, x, y, rr + 2.2)
    for i, (col, rgb) in enumerate((('yellow', (1, 0.9, 0)), ('red', (0.95, 0.1, 0.18)), ('green', (0.15, 0.78, 0.35)))):
        player_ball(c, 'ball_%s.png' % col, W * (0.45 + 0.12 * i), arena_y + arena_h * 0.7, 22, rgb)
    paste(c, 'ball_crystal.png', W * 0.3 - 32, arena_y + arena_h * 0.55 - 32, 64, 64)
    paste(c, 'ball_dark.png', W * 0.7 - 32, arena_y + arena_h * 0.55 - 32, 64, 64)
    paste(c, 'black_hole.png', W * 0.62 - 67.5, arena_y + arena_h * 0.4 - 67.5, 135, 135)
    paste(c, 'ball_furball.png', W * 0.4 - 41, arena_y + arena_h * 0.85 - 41, 82, 82)
    rk = img('icon_rocket.png')
    paste(c, 'icon_rocket.png', W * 0.8 - 32 * rk.width / rk.height, arena_y + arena_h * 0.8 - 32, 64 * rk.width / rk.height, 64)
    # launcher buttons
    r = 36 * s * 0.78
    for col, sx in zip(('red', 'yellow', 'blue'), (262, 458, 653)):
        cx, cy = sx * fc, H - 142 * s - 105 * fc
        paste(c, 'ball_%s.png' % col, cx - r, cy - r, 2 * r, 2 * r)
    # power-up bar
    q = 124 * s
    y = panel_y + 94 * s + 10 * s
    icons = ['icon_aimer.png', 'icon_clock.png', 'icon_bomb_red.png', 'icon_bomb_yellow.png',
             'icon_bomb_blue.png', 'icon_crystal.png', 'icon_antimatter.png', 'icon_rocket.png']
    for i, ic in enumerate(icons[:4]):
        x = 10 * s + i * (q + 8 * s)
        paste(c, 'card.png', x - 2, y - 2, q + 4, q + 4)
        paste(c, ic, *fit(ic, x + 0.18 * q, y + 0.22 * q, 0.64 * q, 0.44 * q))
        text(c, '$120', x + q / 2, y + 0.84 * q, int(0.19 * q), '#ffd27a', '#1c1206', 3)
    return c


def menu(W, H, cn=False, dialog=None):
    s = min(W / 540, H / 960)
    c = Image.new('RGBA', (W, H), (0, 0, 0, 255))
    background(c, W, H)
    logo = 'menu_logo_cn.png' if cn else 'menu_logo.png'
    lw = 420 * s
    lh = lw * img(logo).height / img(logo).width
    paste(c, logo, (W - lw) / 2, 0.185 * H, lw, lh)
    py = 0.185 * H + lh + 58 * s
    paste(c, 'plaque.png', (W - 500 * s) / 2, py, 500 * s, 96 * s)
    f = 40 * s
    text(c, 'Level 12        Coins 1250', W / 2, py + 0.6 * 96 * s, int(f * 0.8), '#f3e9cf')
    paste(c, 'trinity.png', W / 2 - 0.67 * f, py + 0.6 * 96 * s - 0.34 * f - 0.67 * f, 1.35 * f, 1.35 * f)
    for i, (b, t) in enumerate((('red', 'CONTINUE'), ('amber', 'NEW GAME'), ('blue', 'SETTING'))):
        y = 0.56 * H + i * 118 * s
        rect = fit('menu_button_%s.png' % b, (W - 300 * s) / 2, y, 300 * s, 100 * s)
        paste(c, 'menu_button_%s.png' % b, *rect)
        text(c, t, W / 2, y + 0.61 * 100 * s, int(0.3 * 100 * s), '#fdf6e3', '#3a1206', 0.06 * 100 * s)
    if dialog:
        dim = Image.new('RGBA', (W, H), (0, 0, 0, 107))
        c.alpha_composite(dim)
        name, ratio, dw, fr = dialog
        w = dw * s
        h = w * ratio
        x, y = (W - w) / 2, (H - h) / 2
        paste(c, name, x, y, w, h)
        ix0, ix1, iy0, iy1 = fr
        text(c, 'LEVEL CLEAR!' if 'info' in name else 'MATCH & POP', x + w * (ix0 + ix1) / 2,
             y + h * iy0 + 40 * s, int(34 * s), '#f5d36a', '#1c1206', 4 * s)
        for k, line in enumerate(('Start red, then yellow,', 'then blue. Pull down', 'and release.')):
            text(c, line, x + w * (ix0 + ix1) / 2, y + h * iy0 + (90 + 34 * k) * s, int(21 * s), '#f3e9cf', '#1c1206', 2 * s)
        by = y + h * iy1 - 79 * s
        rect = fit('button_confirm.png', (W - 225 * s) / 2, by, 225 * s, 69 * s)
        paste(c, 'button_confirm.png', *rect)
        text(c, 'OK', W / 2, rect[1] + 0.485 * rect[3] + 0.36 * 25 * s, int(25 * s), '#fdf6e3', '#3a1206', 3 * s)
    return c


def settings(W, H):
    s = min(W / 540, H / 960)
    c = menu(W, H)
    c.alpha_composite(Image.new('RGBA', (W, H), (0, 0, 0, 102)))
    im = img('menu_panel.png')
    pw = 430 * s
    ph = pw * im.height / im.width
    px, py = (W - pw) / 2, (H - ph) * 0.45
    paste(c, 'menu_panel.png', px, py, pw, ph)
    text(c, 'SETTINGS', W / 2, py + 88 * s, int(32 * s), '#f5d36a', '#1c1206', 5 * s)
    for i, t in enumerate(('ENGLISH', '简体中文', '繁體中文')):
        y = py + (114 + 68 * i) * s
        rect = fit('menu_button_purple.png', (W - 260 * s) / 2, y, 260 * s, 58 * s)
        paste(c, 'menu_button_purple.png', *rect, tint=None if i == 0 else (0.52, 0.5, 0.56))
        text(c, t, W / 2, y + 0.61 * 58 * s, int(20 * s), '#fdf6e3', '#3a1206', 3 * s)
    for x, t in ((px + 90 * s, '-'), (px + pw - 152 * s, '+')):
        paste(c, 'volume_round_button.png', x, py + 352 * s, 62 * s, 62 * s)
        text(c, t, x + 31 * s, py + 352 * s + 0.68 * 62 * s, int(32 * s), '#fdf6e3', '#3a1206', 3 * s)
    text(c, 'VOLUME', W / 2, py + 338 * s, int(20 * s), '#f3e9cf', '#1c1206', 3 * s)
    text(c, '75%', W / 2, py + 352 * s + 0.68 * 62 * s, int(26 * s), '#f3e9cf', '#1c1206', 3 * s)
    rect = fit('button_confirm.png', (W - 260 * s) / 2, py + 422 * s, 260 * s, 66 * s)
    paste(c, 'button_confirm.png', *rect)
    text(c, 'BACK', W / 2, rect[1] + 0.485 * rect[3] + 0.36 * 23 * s, int(23 * s), '#fdf6e3', '#3a1206', 3 * s)
    return c


def main():
    out = HERE
    shots = {
        'level_1080x2340': level(1080, 2340),
        'level_540x960': level(540, 960),
        'level_1080x1920': level(1080, 1920),
        'menu_540x960': menu(540, 960),
        'menu_cn_540x960': menu(540, 960, cn=True),
        'intro_540x960': menu(540, 960, dialog=('tutorial_panel.png', 1420 / 1009, 430, (0.167, 0.833, 0.173, 0.865))),
        'complete_540x960': menu(540, 960, dialog=('panel_info.png', 1448 / 1086, 430, (0.245, 0.755, 0.215, 0.84))),
        'settings_540x960': settings(540, 960),
    }
    for k, im in shots.items():
        p = os.path.join(out, 'contact_sheet_preview_%s.png' % k)
        im.convert('RGB').save(p)
        print(p)


if __name__ == '__main__':
    main()

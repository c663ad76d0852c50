#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Lay every image of assets/ui/ out on one sheet, over a checkerboard and over
the dark arena tone, so the whole set can be judged together."""

import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    src = os.path.abspath(os.path.join(HERE, '..', '..', 'assets', 'ui'))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, 'contact_sheet.png')
    names = sorted(n for n in os.listdir(src) if n.endswith('.png'))
    if len(sys.argv) > 2:
        names = [n for n in names if n in sys.argv[2:]]
    cell = 300
    cols = 7
    rows = (len(names) + cols - 1) // cols
    sheet = Image.new('RGBA', (cols * cell, rows * (cell + 20)), (34, 26, 40, 255))
    d = ImageDraw.Draw(sheet)
    for i, n in enumerate(names):
        im = Image.open(os.path.join(src, n)).convert('RGBA')
        x, y = (i % cols) * cell, (i // cols) * (cell + 20)
        # half checker, half dark
        for yy in range(0, cell, 20):
            for xx in range(0, cell // 2, 20):
                if (xx // 20 + yy // 20) % 2 == 0:
                    d.rectangle([x + xx, y + yy, x + xx + 19, y + yy + 19], fill=(70, 70, 80, 255))
        d.rectangle([x + cell // 2, y, x + cell - 1, y + cell - 1], fill=(12, 16, 34, 255))
        sc = min((cell - 16) / im.width, (cell - 16) / im.height)
        t = im.resize((max(1, int(im.width * sc)), max(1, int(im.height * sc))), Image.LANCZOS)
        sheet.alpha_composite(t, (x + (cell - t.width) // 2, y + (cell - t.height) // 2))
        d.text((x + 4, y + cell + 3), '%s %dx%d' % (n[:-4], im.width, im.height), fill=(240, 230, 200, 255))
    sheet.convert('RGB').save(out)
    print(out)


if __name__ == '__main__':
    main()

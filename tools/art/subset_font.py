#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Cut the game's font down to the characters the game can show.

    /usr/bin/python3 tools/art/subset_font.py          # rewrites assets/fonts/fusion_pixel*.otf
    /usr/bin/python3 tools/art/subset_font.py --list   # prints the character set instead

The full GNU Unifont is about 5 MB, nearly all of it glyphs the game never
draws. The character set is read from the game's own sources: every
character of every string literal under src/ (so all three languages' text
tables, the praise lists, the colour and special-ball words, the language
names and any text written straight into the code), plus all of printable
ASCII (digits, signs and Latin letters that numbers and hand-written
progress files may bring). Re-run it after any text edit; the test suite's
font coverage check fails when a shown text has a character this font lacks.

Needs Debian's python3-fonttools and fonts-unifont.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, '..', '..'))
UNIFONT = '/usr/share/fonts/opentype/unifont/unifont.otf'
OUT = os.path.join(ROOT, 'assets', 'fonts', 'fusion_pixel.otf')
OUT_SIMPLIFIED = os.path.join(ROOT, 'assets', 'fonts', 'fusion_pixel_sc.otf')
SOURCE_DIRS = [os.path.join(ROOT, 'src')]

SIMPLE_ESCAPES = {'n': '\n', 't': '\t', 'r': '\r', '0': '\0', '\\': '\\', '"': '"', "'": "'", '?': '?',
                  'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v'}


def string_literals(text):
    """The contents of the C++ string literals in `text`, comments skipped."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif text.startswith('/*', i):
            i = text.find('*/', i + 2)
            i = n if i < 0 else i + 2
        elif c == "'":
            # A character literal (or a digit separator, which is harmless):
            # skip to its closing quote.
            j = i + 1
            while j < n and text[j] not in "'\n":
                j += 2 if text[j] == '\\' else 1
            i = j + 1
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                i += 1
                continue
            close = ')' + m.group(1) + '"'
            start = i + m.end()
            end = text.find(close, start)
            end = n if end < 0 else end
            out.append(text[start:end])
            i = end + len(close)
        elif c == '"':
            j = i + 1
            buf = []
            while j < n and text[j] != '"':
                if text[j] == '\\' and j + 1 < n:
                    e = text[j + 1]
                    if e in SIMPLE_ESCAPES:
                        buf.append(SIMPLE_ESCAPES[e])
                        j += 2
                    elif e == 'x':
                        m = re.match(r'[0-9a-fA-F]+', text[j + 2:])
                        # Byte escapes build UTF-8 by hand; game texts do not use them.
                        j += 2 + (len(m.group(0)) if m else 0)
                    elif e in 'uU':
                        width = 4 if e == 'u' else 8
                        buf.append(chr(int(text[j + 2:j + 2 + width], 16)))
                        j += 2 + width
                    else:
                        j += 2
                else:
                    buf.append(text[j])
                    j += 1
            out.append(''.join(buf))
            i = j + 1
        else:
            i += 1
    return out


def game_characters(source_dirs=SOURCE_DIRS):
    chars = {chr(c) for c in range(0x20, 0x7f)}
    for top in source_dirs:
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                with open(os.path.join(folder, name), encoding='utf-8') as f:
                    for literal in string_literals(f.read()):
                        chars.update(ch for ch in literal if ord(ch) >= 0x20)
    return chars


# Simplified Chinese sets these marks in the lower left of the character's
# box, where Traditional Chinese (and the source font's one form) centres
# them. Each is moved so that its ink starts one pixel from the box's left
# edge and its foot stands at the given height (font units, baseline 0).
SIMPLIFIED_MARKS = {'\uff0c': -8, '\u3002': -4, '\u3001': -4}  # ， 。 、


def move_marks_to_simplified_place(font):
    """Redraws the outlines of SIMPLIFIED_MARKS in place, translated; the
    advance widths stay, so text measures the same in both faces."""
    from fontTools.pens.boundsPen import BoundsPen
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    from fontTools.pens.transformPen import TransformPen

    pixel = font['head'].unitsPerEm // 16  # the source font draws 16 pixels to the em
    cmap = font.getBestCmap()
    glyphs = font.getGlyphSet()
    cff = font['CFF '].cff
    top = cff.topDictIndex[0]
    charstrings = top.CharStrings
    for ch, foot in SIMPLIFIED_MARKS.items():
        name = cmap[ord(ch)]
        bounds = BoundsPen(glyphs)
        glyphs[name].draw(bounds)
        x0, y0, _, _ = bounds.bounds
        dx, dy = pixel - x0, foot - y0
        cs = charstrings[name]
        pen = T2CharStringPen(glyphs[name].width, glyphs)
        glyphs[name].draw(TransformPen(pen, (1, 0, 0, 1, dx, dy)))
        private = cs.private if hasattr(cs, 'private') else top.Private
        charstrings[name] = pen.getCharString(private=private, globalSubrs=cff.GlobalSubrs)
        charstrings[name].private = private


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--font', default=UNIFONT, help='the full font to cut from')
    ap.add_argument('--out', default=OUT)
    ap.add_argument('--simplified-out', default=OUT_SIMPLIFIED,
                    help='where the face for Simplified Chinese text (its marks in their place) goes')
    ap.add_argument('--list', action='store_true', help='print the character set and stop')
    args = ap.parse_args()

    chars = game_characters()
    if args.list:
        print(''.join(sorted(chars)))
        return 0

    import logging

    from fontTools import subset
    from fontTools.ttLib import TTFont

    # Unifont's header dates are its own (1970): not worth a warning each run.
    logging.getLogger('fontTools').setLevel(logging.ERROR)

    font = TTFont(args.font)
    cmap = font.getBestCmap()
    missing = sorted(ch for ch in chars if ord(ch) not in cmap)
    if missing:
        print('subset_font: the font has no glyph for: %s' % ' '.join('U+%04X' % ord(c) for c in missing),
              file=sys.stderr)
        return 1
    options = subset.Options()
    options.name_IDs = ['*']          # keep the licence and copyright records
    options.name_languages = ['*']
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = False           # a pixel font drawn at whole multiples needs none
    options.layout_features = []
    # Unifont sets OS/2 range bits this fontTools cannot recompute.
    options.prune_unicode_ranges = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(c) for c in chars))
    subsetter.subset(font)
    # The source font's own dates, not today's: the same run writes the same bytes.
    font.recalcTimestamp = False
    font.save(args.out)
    print('subset_font: %d characters, %d bytes -> %s' % (len(chars), os.path.getsize(args.out),
                                                         os.path.relpath(args.out, ROOT)))
    simplified = TTFont(args.out)
    simplified.recalcTimestamp = False
    move_marks_to_simplified_place(simplified)
    simplified.save(args.simplified_out)
    print('subset_font: the Simplified face -> %s' % os.path.relpath(args.simplified_out, ROOT))
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Write every Kwirlo image into assets/ui/.

Usage: generate.py [--out DIR] [--only NAME ...]
The output is deterministic: the same code writes byte-identical files.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import artlib as A  # noqa: E402
import gen_balls  # noqa: E402
import gen_frame  # noqa: E402
import gen_ui  # noqa: E402
import gen_icons  # noqa: E402
import gen_logo  # noqa: E402

# Large soft images are stored with a dithered palette; everything with fine
# edges keeps full colour.
QUANTIZED = set()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', default=os.path.join(HERE, '..', '..', 'assets', 'ui'))
    ap.add_argument('--only', nargs='*', default=None, help='write only these file names')
    ap.add_argument('--verbose', action='store_true', help='name every file written')
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    written = []

    def emit(name, arr):
        if args.only and name not in args.only:
            return
        path = os.path.join(out, name)
        A.save_png(arr, path, quantize=name in QUANTIZED)
        written.append(name)
        if args.verbose:
            print('wrote %s %dx%d' % (name, arr.shape[1], arr.shape[0]))

    for mod in (gen_balls, gen_frame, gen_ui, gen_icons, gen_logo):
        mod.generate(emit)
    print('art: wrote %d images into %s' % (len(written), out))
    if args.only:
        missing = set(args.only) - set(written)
        if missing:
            sys.exit('unknown asset names: %s' % ', '.join(sorted(missing)))


if __name__ == '__main__':
    main()

#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Put the game's pixel font and its licence texts into assets/fonts/.

The font is GNU Unifont as Debian's fonts-unifont ships it, cut down by
subset_font.py to the characters the game's texts use (a few hundred glyphs
of its sixty thousand). It is a separate file beside the game, loaded at run
time; fusion_pixel_sc.otf is the same font with the marks Simplified Chinese
sets in the lower left of the box (，。、) moved there, for Simplified text.
"""

import argparse
import os
import shutil
import subprocess
import sys

UNIFONT = '/usr/share/fonts/opentype/unifont/unifont.otf'
DEBIAN_COPYRIGHT = '/usr/share/doc/fonts-unifont/copyright'
GPL2 = '/usr/share/common-licenses/GPL-2'

EXCEPTION = """\
GNU Font Embedding Exception (named by the font's own licence record: "Dual
license: SIL Open Font License version 1.1, and GNU GPL version 2 or later with
the GNU Font Embedding Exception."):

As a special exception, if you create a document which uses this font, and
embed this font or unaltered portions of this font into the document, this font
does not by itself cause the resulting document to be covered by the GNU
General Public License. This exception does not however invalidate any other
reasons why the document might be covered by the GNU General Public License.
If you modify this font, you may extend this exception to your version of the
font, but you are not obligated to do so. If you do not wish to do so, delete
this exception statement from your version.
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', required=True)
    out = ap.parse_args().out
    os.makedirs(out, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), 'subset_font.py'),
                    '--font', UNIFONT, '--out', os.path.join(out, 'fusion_pixel.otf'),
                    '--simplified-out', os.path.join(out, 'fusion_pixel_sc.otf')], check=True)
    shutil.copyfile(DEBIAN_COPYRIGHT, os.path.join(out, 'fusion_pixel.COPYRIGHT'))
    shutil.copyfile(GPL2, os.path.join(out, 'fusion_pixel.GPL-2'))
    with open(os.path.join(out, 'fusion_pixel.FONT-EXCEPTION'), 'w') as f:
        f.write(EXCEPTION)
    print('art: wrote the font and its licence texts into %s' % out)


if __name__ == '__main__':
    main()

#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes the browser's copies of the game's assets, smaller to download.

    /usr/bin/python3 tools/web/web_assets.py --src assets --out DIR FILE...

Each FILE (a path under --src) is written to the same path under DIR, so the
game opens it by the same name. The committed assets stay the desktop's; only
these copies change:

  * pictures with transparency: 256 colours with dithering (pngquant), then
    recompressed without further loss (zopflipng); the original is kept when
    that is not smaller;
  * opaque pictures whose JPEG is under half their best PNG (the soft, grainy
    backdrops): JPEG, still under the .png name, since SDL_image tells the
    format from the file's first bytes;
  * OGG and MP3 sound: decoded and encoded again at lower rates (Vorbis
    quality 0 for effects and voices, -1 for the music; 64 kbps MP3), at the
    same 44,100 Hz and the same length to the sample, so loops stay seamless;
  * anything else (the font) as it is.

A file is remade only when it is older than its source or this script.
"""
import argparse
import concurrent.futures
import hashlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import wave

from PIL import Image

# SdlAudio streams a sound file larger than its STREAM_FILE_BYTES and decodes
# a smaller one whole: 256 KiB on the desktop, 128 KiB in the browser, where
# these copies are. A long file must stay long and a short one short, or the
# browser would decode a whole theme into memory in the middle of a frame.
DESKTOP_STREAM_BYTES = 256 * 1024
WEB_STREAM_BYTES = 128 * 1024

VORBIS_QUALITY_SHORT = "0"
VORBIS_QUALITY_LONG = "-1"
MP3_KBPS = "64"
JPEG_QUALITY = 90


def run(*cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def best_png(src, tmp):
    """The smallest of the original, its 256-colour copy and that copy recompressed."""
    candidates = [src]
    quantised = os.path.join(tmp, "q.png")
    # Exit 98/99: no smaller or no good enough result; the original serves.
    if subprocess.run(["pngquant", "--speed", "1", "--strip", "--force", "--output", quantised, "256", src],
                      stderr=subprocess.DEVNULL).returncode == 0:
        candidates.append(quantised)
        packed = os.path.join(tmp, "z.png")
        run("zopflipng", "-y", quantised, packed)
        candidates.append(packed)
    return min(candidates, key=os.path.getsize)


def picture(src, dst, tmp):
    png = best_png(src, tmp)
    with Image.open(src) as image:
        opaque = image.mode in ("RGB", "L") or (image.mode in ("RGBA", "LA") and
                                                 image.getchannel("A").getextrema()[0] == 255)
        if opaque:
            jpeg = io.BytesIO()
            image.convert("RGB").save(jpeg, "JPEG", quality=JPEG_QUALITY, optimize=True)
            if jpeg.tell() * 2 < os.path.getsize(png):
                with open(dst, "wb") as out:
                    out.write(jpeg.getvalue())
                return
    shutil.copyfile(png, dst)


def wav_frames(path):
    with wave.open(path) as w:
        return w.getnframes(), w.getframerate(), w.getnchannels()


def sound(src, dst, tmp, serial):
    wav = os.path.join(tmp, "s.wav")
    out = os.path.join(tmp, "out" + os.path.splitext(src)[1])
    long_file = os.path.getsize(src) > DESKTOP_STREAM_BYTES
    if src.endswith(".ogg"):
        run("oggdec", "--quiet", "--output", wav, src)
        quality = VORBIS_QUALITY_LONG if long_file else VORBIS_QUALITY_SHORT
        # A fixed stream serial keeps the build reproducible.
        run("oggenc", "--quiet", "--quality", quality, "--serial", str(serial), "--output", out, wav)
        run("oggdec", "--quiet", "--output", os.path.join(tmp, "back.wav"), out)
    else:
        run("lame", "--quiet", "--decode", src, wav)
        # Low rates would make lame resample: the game's mix is 44,100 Hz.
        run("lame", "--quiet", "--cbr", "-b", MP3_KBPS, "--resample", "44.1", wav, out)
        run("lame", "--quiet", "--decode", out, os.path.join(tmp, "back.wav"))
    before, after = wav_frames(wav), wav_frames(os.path.join(tmp, "back.wav"))
    if before != after:
        raise SystemExit(f"web assets: {src} changed length or format: {before} -> {after}")
    if os.path.getsize(out) >= os.path.getsize(src):
        shutil.copyfile(src, out)
    if long_file != (os.path.getsize(out) > WEB_STREAM_BYTES):
        raise SystemExit(f"web assets: {src} is {'long' if long_file else 'short'} on the desktop but its "
                         f"copy ({os.path.getsize(out)} bytes) is not in the browser")
    shutil.copyfile(out, dst)


def make(src_root, out_root, rel, script_time):
    src = os.path.join(src_root, rel)
    dst = os.path.join(out_root, rel)
    if os.path.exists(dst) and os.path.getmtime(dst) >= max(os.path.getmtime(src), script_time):
        return rel, False
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="kwirlo-web-asset-") as tmp:
        part = os.path.join(tmp, "part")
        ext = os.path.splitext(rel)[1].lower()
        if ext == ".png":
            picture(src, part, tmp)
        elif ext in (".ogg", ".mp3"):
            serial = int(hashlib.md5(rel.encode()).hexdigest()[:7], 16)
            sound(src, part, tmp, serial)
        else:
            shutil.copyfile(src, part)
        os.replace(part, dst)
    return rel, True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS") or 4))
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    script_time = os.path.getmtime(__file__)
    made = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for rel, remade in pool.map(lambda r: make(args.src, args.out, r, script_time), args.files):
            made += remade
    if made:
        total = sum(os.path.getsize(os.path.join(args.out, r)) for r in args.files)
        source = sum(os.path.getsize(os.path.join(args.src, r)) for r in args.files)
        print(f"web assets: {made} made; {len(args.files)} files, {source:,} -> {total:,} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()

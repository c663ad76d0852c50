#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a Windows icon file from PNG pictures of the icon at several sizes.

    make_ico.py OUT.ico ICON-256.png ICON-128.png ...

Each picture goes in whole as a PNG entry (Windows reads those from Vista on),
so the icon is exactly the art of the Linux icons, at their sizes."""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("not a PNG picture")
    return struct.unpack(">II", data[16:24])


def main():
    out, pictures = sys.argv[1], sys.argv[2:]
    entries = []
    for path in pictures:
        with open(path, "rb") as f:
            data = f.read()
        w, h = png_size(data)
        if w > 256 or h > 256:
            raise SystemExit(f"{path}: an icon picture is at most 256 pixels a side")
        entries.append((w, h, data))
    entries.sort(key=lambda e: -e[0])
    header = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(header) + 16 * len(entries)
    directory, blobs = b"", b""
    for w, h, data in entries:
        # 0 stands for 256 in the one-byte sizes.
        directory += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset + len(blobs))
        blobs += data
    with open(out, "wb") as f:
        f.write(header + directory + blobs)


if __name__ == "__main__":
    main()

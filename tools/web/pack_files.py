#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Packs files into one download for the browser to fetch behind the first
frame (the page unpacks it into the game's file system, web/pre.js):

    /usr/bin/python3 tools/web/pack_files.py --src DIR --prefix assets --out PACK FILE...

Each FILE is a path under --src; in the pack it is named --prefix/FILE.
The pack is "KWPK", the length of the index as a little-endian 32-bit
number, the index (JSON: a list of [name, bytes]) and the files' bytes one
after the other in the order of the index. One request instead of dozens
matters on a phone's link, where every request waits a round trip.
"""
import argparse
import json
import os
import struct


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    blobs = []
    for rel in args.files:
        with open(os.path.join(args.src, rel), "rb") as f:
            blobs.append((f"{args.prefix}/{rel}", f.read()))
    index = json.dumps([[name, len(data)] for name, data in blobs], separators=(",", ":")).encode()
    part = args.out + ".part"
    with open(part, "wb") as out:
        out.write(b"KWPK" + struct.pack("<I", len(index)) + index)
        for _, data in blobs:
            out.write(data)
    os.replace(part, args.out)


if __name__ == "__main__":
    main()

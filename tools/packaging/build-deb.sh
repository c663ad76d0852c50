#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages from debian/ in a clean copy of the source tree:
# the files git tracks (what a fresh clone holds), or, outside a git work
# tree, everything but the build folders.
#   build-deb.sh SOURCE OUT    (OUT/kwirlo_*.deb, kwirlo-data_*.deb, *.changes)
# JOBS (4) sets the build's parallel jobs; DEB_BUILD_OPTIONS and
# DEB_BUILD_PROFILES pass on (nocheck in both skips the tests and their
# build dependencies).
set -euo pipefail
src=$(cd "$1" && pwd)
out=$2
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree="$out/kwirlo-${version%-*}"
rm -rf "$out"
mkdir -p "$tree"
out=$(cd "$out" && pwd)
if git -C "$src" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git -C "$src" ls-files -z | (cd "$src" && tar --null --no-recursion -T - -cf -) | tar -C "$tree" -xf -
else
    tar -C "$src" --exclude=./build --exclude='./build-*' --exclude=./debian/build -cf - . | tar -C "$tree" -xf -
fi
cd "$tree"
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=${JOBS:-4}"
dpkg-buildpackage -us -uc -b > "$out/build.log" 2>&1 || { tail -n 60 "$out/build.log"; exit 1; }
ls "$out"/*.deb "$out"/*.changes

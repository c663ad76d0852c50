#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the Windows build needs and the machine lacks, quietly: the
# mingw-w64 cross compiler (posix threads, for std::thread), Wine to run the
# tests and the game, NSIS for the installer, zip, and Debian's source index
# (tools/debian-sources.sh) for the libraries built from source.
#   tools/windows/install-deps.sh        what make windows needs
#   tools/windows/install-deps.sh test   also what the smoke run needs
#                                        (a virtual display, screenshots)
set -euo pipefail

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
apt_get() { "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -qq "$@"; }

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  wine wine64 nsis zip cmake dpkg-dev python3 nlohmann-json3-dev)
if [ "${1:-}" = test ]; then packages+=(xvfb xdotool imagemagick python3-pil unzip); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || missing+=("$p")
done

sources="$(bash "$(dirname "$0")/../debian-sources.sh")"
if ((${#missing[@]})); then
  echo "windows: installing ${missing[*]}"
  [ "$sources" = updated ] || apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}" > /dev/null
fi

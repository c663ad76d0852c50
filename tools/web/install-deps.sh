#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the web build needs and the machine lacks, quietly:
#   tools/web/install-deps.sh          emscripten, node, Debian's source index
#   tools/web/install-deps.sh test     also chromium, for the browser test
# Source packages come through tools/debian-sources.sh.
set -euo pipefail

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
apt_get() { "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -qq "$@"; }

# The encoders and optimisers make the browser's smaller copies of the assets.
packages=(emscripten dpkg-dev python3-fonttools nlohmann-json3-dev python3-pil pngquant zopfli vorbis-tools lame)
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)
if [ "${1:-}" = test ]; then packages+=(chromium); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || missing+=("$p")
done

sources="$(bash "$(dirname "$0")/../debian-sources.sh")"
updated=0
if [ "$sources" = updated ]; then updated=1; fi

if ((${#missing[@]})); then
  echo "web: installing ${missing[*]}"
  ((updated)) || apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}" > /dev/null
fi

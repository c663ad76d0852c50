#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the web build needs and the machine lacks, quietly:
#   tools/web/install-deps.sh          emscripten, node, Debian's source index
#   tools/web/install-deps.sh test     also chromium, for the browser test
# Source packages come from the same archive and suites as the machine's own
# "deb" entries: a "deb-src" twin of each is added when none exists.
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

updated=0
has_sources() {
  local uris
  uris="$(apt-get source --print-uris libsdl2 2> /dev/null || true)"
  [[ "$uris" == *".dsc'"* ]]
}
if ! has_sources; then
  echo "web: adding Debian source entries"
  list=/etc/apt/sources.list.d/kwirlo-deb-src.sources
  tmp="$(mktemp)"
  # deb822 files: every stanza whose Types has "deb", as a "deb-src" stanza.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$list" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:([^\n]*[ \t])?deb([ \t][^\n]*)?(\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >> "$tmp"
  done
  # One-line lists: each "deb" line as a "deb-src" line.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    grep -E '^[[:space:]]*deb[[:space:]]' "$f" | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' >> "${tmp}.list" || true
  done
  [ -s "$tmp" ] && "${sudo_cmd[@]}" cp "$tmp" "$list"
  [ -s "${tmp}.list" ] && "${sudo_cmd[@]}" cp "${tmp}.list" /etc/apt/sources.list.d/kwirlo-deb-src.list
  rm -f "$tmp" "${tmp}.list"
  apt_get update
  updated=1
  if ! has_sources; then
    echo "web: Debian's source packages are not reachable (no deb-src for SDL2)" >&2
    exit 1
  fi
fi

if ((${#missing[@]})); then
  echo "web: installing ${missing[*]}"
  ((updated)) || apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}" > /dev/null
fi

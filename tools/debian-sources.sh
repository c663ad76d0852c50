#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes Debian's source packages reachable for the builds that compile SDL2 and
# its companions from them (the browser and Windows builds). Source packages
# come from the same archive and suites as the machine's own "deb" entries: a
# "deb-src" twin of each is added when none exists. Prints "updated" when it
# had to refresh the package index.
set -euo pipefail

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
apt_get() { "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -qq "$@"; }

has_sources() {
  local uris
  uris="$(apt-get source --print-uris libsdl2 2> /dev/null || true)"
  [[ "$uris" == *".dsc'"* ]]
}
has_sources && exit 0

echo "adding Debian source entries" >&2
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
if ! has_sources; then
  echo "Debian's source packages are not reachable (no deb-src for SDL2)" >&2
  exit 1
fi
echo updated

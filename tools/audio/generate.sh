#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates every audio file under assets/audio/ from our own synthesis code.
# Installs the Debian tools it needs when any is missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

need=()
for pkg in python3-numpy sox libsox-fmt-all vorbis-tools lame espeak-ng; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need+=("$pkg")
done
if ((${#need[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${need[@]}"
fi

# Debian's python, where python3-numpy lives (not whatever python3 is first on PATH)
/usr/bin/python3 "$here/build.py" "$@"

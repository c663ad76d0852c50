#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Rewrites every image under assets/ui/ and the font under assets/fonts/.
# Installs the Debian packages the generator needs when any is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

packages=(python3-cairo python3-pil python3-numpy python3-fonttools fonts-unifont)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    echo "art: installing ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# The system interpreter: it is the one that sees the Debian python3-* modules.
/usr/bin/python3 "$here/generate.py" --out "$root/assets/ui"
/usr/bin/python3 "$here/fonts.py" --out "$root/assets/fonts"
/usr/bin/python3 "$here/gen_app_icon.py" --out "$root/packaging/icons"
# The window sets the same picture as its own icon.
cp "$root/packaging/icons/hicolor/128x128/apps/kwirlo.png" "$root/assets/ui/window_icon.png"
/usr/bin/python3 "$here/check_assets.py" "$root/assets"

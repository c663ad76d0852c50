#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the store screenshots in packaging/screenshots/ with the probe (the
# game's own drawing at 540 x 960). Run after `make build`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
probe="${1:-$root/build/kwirlo-probe}"
out="$root/packaging/screenshots"
mkdir -p "$out"
# The start menu once its glints have moved on.
printf 'coins 240\nframe 0.5\nframe 1.3\nshot %s\n' "$out/menu.png" | "$probe" >/dev/null
# Level 17 (black hole, targets with hit points) with the red band pulled.
printf 'level 17\nframe 0.016\nframe 0.9\nframe 0.9\npress 154 756\nmove 120 850\nframe 0.016\nframe 0.016\nshot %s\n' \
    "$out/level.png" | "$probe" >/dev/null
# The settings panel in Simplified Chinese.
printf 'language zh\nframe 0.5\npress 270 823\nrelease 270 823\nframe 0.3\nframe 0.3\nshot %s\n' \
    "$out/settings.png" | "$probe" >/dev/null
echo "screenshots: wrote menu.png, level.png and settings.png into $out"

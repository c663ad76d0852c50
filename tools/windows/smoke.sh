#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build under Wine, in a fresh Wine prefix of its own:
#   tools/windows/smoke.sh BUILD-WINDOWS-DIR [LINUX-BUILD-DIR]
# 1. the suite through CTest (Wine is CTest's emulator);
# 2. the probe from a folder with a Chinese name draws the same pixels as the
#    Linux probe (and reports the same state, floats within a hair), and
#    saves into a data folder with a Chinese name;
# 3. the installer installs silently; the installed kwirlo.exe --check is
#    clean, also from an unpacked zip in a Chinese-named folder;
# 4. the installed game opens its window on a virtual display, says in one
#    line that there is no sound device, shows the start menu (a screenshot
#    is kept as BUILD-WINDOWS-DIR/smoke/window.png) and keeps its lock in
#    %APPDATA%\kwirlo;
# 5. the uninstaller takes everything it installed away again.
set -euo pipefail

build="$(cd "${1:?usage: smoke.sh BUILD-WINDOWS-DIR [LINUX-BUILD-DIR]}" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
linux_build="${2:-$root/build}"
jobs="${JOBS:-4}"
python=/usr/bin/python3
out="$build/smoke"
rm -rf "$out"
mkdir -p "$out"

log() { echo "windows-smoke: $*"; }
fail() { echo "windows-smoke: FAILED: $*" >&2; exit 1; }

export WINEPREFIX="$(mktemp -d /tmp/kwirlo-wine-XXXXXX)"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""
game_pid=""
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2> /dev/null || true
  wineserver -k 2> /dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# A display of our own, before Wine starts: its desktop process, which the
# window needs, lives as long as the Wine server.
exec 8> "$out/display.txt"
Xvfb -displayfd 8 -screen 0 720x1280x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$out/display.txt" ] && break; sleep 0.1; done
[ -s "$out/display.txt" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$out/display.txt")"

started=$SECONDS
# One server for the whole run: every program started below reuses it.
wineserver -p
wineboot -i > /dev/null 2>&1
log "fresh Wine prefix in $((SECONDS - started)) s"
drive_c="$WINEPREFIX/drive_c"
user_dir="$(ls -d "$drive_c/users/"* | grep -v '/Public$' | head -1)"

# ---- 1. The suite.
started=$SECONDS
(cd "$build" && ctest -j "$jobs" --timeout 300 --output-on-failure > "$out/ctest.log" 2>&1) ||
  { tail -60 "$out/ctest.log"; fail "the suite under Wine"; }
log "suite: $(grep -E 'tests passed|tests failed' "$out/ctest.log") in $((SECONDS - started)) s"

# ---- 2. The probe: the same pictures as on Linux, from and into Chinese-named folders.
game_dir_win='C:\游戏\Kwirlo'
game_dir="$drive_c/游戏/Kwirlo"
mkdir -p "$drive_c/游戏"
unzip -q "$build"/Kwirlo-*-win64.zip -d "$out/unzipped"
mv "$out"/unzipped/Kwirlo-* "$game_dir"
cp "$build/kwirlo-probe.exe" "$game_dir/"
cat > "$out/scenes.txt" << 'EOF'
frame 0.5
shot menu.png
dump
level 6
frame 0.5
shot level6.png
language zh
level 21
frame 0.8
shot level21_zh.png
dump
EOF
mkdir -p "$out/linux" "$out/windows"
[ -x "$linux_build/kwirlo-probe" ] || fail "no Linux probe in $linux_build (make build first)"
(cd "$out/linux" && "$linux_build/kwirlo-probe" --seed 5 ../scenes.txt > dump.json)
(cd "$out/windows" && wine "$game_dir_win\\kwirlo-probe.exe" --seed 5 --data-dir 'C:\数据\进度' ../scenes.txt > dump.json)
"$python" - "$out/linux" "$out/windows" << 'EOF' || fail "the probe's pictures or state differ from Linux's"
import json, math, sys
from PIL import Image
linux, windows = sys.argv[1], sys.argv[2]
for name in ("menu.png", "level6.png", "level21_zh.png"):
    a = Image.open(f"{linux}/{name}").convert("RGBA")
    b = Image.open(f"{windows}/{name}").convert("RGBA")
    if a.size != b.size or a.tobytes() != b.tobytes():
        sys.exit(f"{name}: the pixels differ")
def same(x, y):
    if isinstance(x, float) or isinstance(y, float):
        return math.isclose(x, y, rel_tol=1e-9, abs_tol=1e-9)
    if isinstance(x, dict):
        return x.keys() == y.keys() and all(same(x[k], y[k]) for k in x)
    if isinstance(x, list):
        return len(x) == len(y) and all(map(same, x, y))
    return x == y
def dumps(path):
    with open(path, "rb") as f:
        text = f.read()
    if b"\r\n" in text:
        sys.exit(f"{path}: lines end in CRLF")
    return [json.loads(line) for line in text.decode().splitlines() if line.startswith("{")]
da, db = dumps(f"{linux}/dump.json"), dumps(f"{windows}/dump.json")
if len(da) != 2 or len(da) != len(db) or not all(map(same, da, db)):
    sys.exit("the dumps differ")
EOF
saved="$drive_c/数据/进度/kwirlo_progress.cfg"
[ -f "$saved" ] || fail "the probe saved nothing into the Chinese-named data folder"
! grep -q $'\r' "$saved" || fail "the progress file has CRLF line ends"
grep -qx "current_level=21" "$saved" || fail "the saved level is not the last one started: $(cat "$saved")"
log "probe: pixels identical to Linux's; progress saved under C:\\数据\\进度"
wine "$game_dir_win\\kwirlo.exe" --check > "$out/check-unzipped.txt" 2>&1 ||
  { cat "$out/check-unzipped.txt"; fail "--check of the game unpacked under C:\\游戏"; }

# ---- 3. A silent install.
program_files="$drive_c/Program Files/Kwirlo"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kwirlo.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kwirlo'
wine "$build"/Kwirlo-*-setup.exe /S
[ -f "$program_files/kwirlo.exe" ] || fail "nothing installed in C:\\Program Files\\Kwirlo"
[ -f "$start_menu" ] || fail "no Start-menu entry"
wine reg query "$uninstall_key" > "$out/uninstall-key.txt" 2>&1 || fail "no Add/Remove Programs entry"
version="$(grep -o 'Kwirlo-[0-9.]*-setup' <<< "$(ls "$build"/Kwirlo-*-setup.exe)" | sed 's/Kwirlo-//; s/-setup//')"
grep -q "DisplayVersion.*$version" "$out/uninstall-key.txt" || fail "Add/Remove Programs shows no version $version"
grep -q "Publisher.*The Kwirlo authors" "$out/uninstall-key.txt" || fail "Add/Remove Programs shows no publisher"
wine 'C:\Program Files\Kwirlo\kwirlo.exe' --check > "$out/check-installed.txt" 2>&1 ||
  { cat "$out/check-installed.txt"; fail "the installed kwirlo.exe --check"; }
wine 'C:\Program Files\Kwirlo\kwirlo.exe' --version | tr -d '\r' | grep -qx "kwirlo $version" || fail "--version"
log "installed silently; --check clean; version $version in Add/Remove Programs"

# ---- 4. The window, on a display of its own, with no sound device.
rm -rf "$user_dir/AppData/Roaming/kwirlo"
# Wine has no sound server here: the game must say so once and play on.
SDL_RENDER_DRIVER=software wine 'C:\Program Files\Kwirlo\kwirlo.exe' > "$out/window-out.txt" 2> "$out/window-err.txt" &
game_pid=$!
for _ in $(seq 100); do
  xdotool search --name '^Kwirlo$' > /dev/null 2>&1 && break
  sleep 0.2
done
xdotool search --name '^Kwirlo$' > /dev/null 2>&1 || fail "no window named Kwirlo appeared"
sleep 4
import -window root "$out/window.png"
kill -0 "$game_pid" 2> /dev/null || fail "the game ended by itself: $(cat "$out/window-err.txt")"
xdotool search --name '^Kwirlo$' windowclose 2> /dev/null || kill "$game_pid"
for _ in $(seq 50); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.2; done
kill "$game_pid" 2> /dev/null || true
game_pid=""
[ "$(grep -c 'no sound' "$out/window-err.txt" || true)" = 1 ] ||
  fail "not one line about the missing sound device: $(cat "$out/window-err.txt")"
[ -d "$user_dir/AppData/Roaming/kwirlo" ] || fail "no data folder in %APPDATA%\\kwirlo"
"$python" - "$out/window.png" << 'EOF' || fail "the window shows no start menu"
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
colours = len(set(shot.getdata()))
# A start menu is a picture with text and buttons: thousands of colours.
if colours < 1000:
    sys.exit(f"only {colours} colours on the screen")
EOF
log "window: start menu shown ($out/window.png); one line about the missing sound device"

# ---- 5. Uninstall leaves nothing of the install.
# The uninstaller runs from a copy of itself in the temporary folder, and
# returns before that copy is done.
wine 'C:\Program Files\Kwirlo\uninstall.exe' /S
for _ in $(seq 150); do [ -e "$program_files" ] || break; sleep 0.2; done
[ ! -e "$program_files" ] || fail "left behind: $(find "$program_files")"
[ ! -e "$start_menu" ] || fail "the Start-menu entry is left behind"
! wine reg query "$uninstall_key" > /dev/null 2>&1 || fail "the Add/Remove Programs entry is left behind"
! wine reg query 'HKLM\Software\Kwirlo' > /dev/null 2>&1 || fail "the install's registry key is left behind"
log "uninstalled: folder, Start-menu entry and registry entries gone"
log "all done"

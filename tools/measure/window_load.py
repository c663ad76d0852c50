#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the real window costs: CPU share, frame rate and peak memory.

Starts `kwirlo` under its own Xvfb display (no GPU, as on a server), with a
fresh home folder, and measures it for a while on the start menu, then again
in a busy level (level 30, reached through Continue and the level select,
with a mixed ball launched from the keyboard every 0.45 s: 28 of its 33
shots in 10 s). It prints the figures, with the time from the launch to the
first frame drawn, and judges nothing.

Each --window WxH is a run of its own with the window resized to that many
pixels once it shows; --fullscreen adds a run in desktop fullscreen, under
the openbox window manager (Xvfb alone has none to ask), on a screen of
--screen pixels. With neither, the window keeps the size it opens at.

    tools/measure/window_load.py [--game build/kwirlo] [--probe build/kwirlo-probe]
                                 [--seconds 10] [--display :97] [--shot PATH]
                                 [--window WxH ...] [--fullscreen] [--screen WxH]
                                 [--wine] [--renderer NAME]

--wine runs a Windows kwirlo.exe (--game build-windows/kwirlo.exe) through
Wine in the prefix WINEPREFIX names, its progress in that prefix's
%APPDATA%; the CPU share then counts the Wine server's too. --renderer sets
SDL_RENDER_DRIVER (software, direct3d, opengl).

Needs Xvfb and xdotool (Debian packages xvfb and xdotool), openbox for
--fullscreen and ImageMagick for --shot.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")
LAUNCH_INTERVAL = 0.45  # seconds between balls in the busy level


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime + stime


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


class Game:
    """One run of the window, its frame lines read as they come."""

    def __init__(self, game, display, home, audio, arguments=(), wine=False, renderer=""):
        env = dict(os.environ, DISPLAY=display, KWIRLO_FRAME_STATS="1")
        if not wine:  # Wine's own home stays, for its prefix
            env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        else:
            env.setdefault("WINEDEBUG", "-all")
        if audio:
            env["SDL_AUDIODRIVER"] = audio
        if renderer:
            env["SDL_RENDER_DRIVER"] = renderer
        self.wine = wine
        self.started = time.monotonic()
        # Line-buffered, so that a game that leaves its first line in the
        # buffer is still timed when it printed it.
        command = (["wine", game] if wine else ["stdbuf", "-oL", game] if shutil.which("stdbuf") else [game])
        command += list(arguments)
        self.proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True)
        self.first_frame_ms = None  # as the game counts it, from its window's start
        self.first_frame_wall_ms = None  # from the launch of the process
        self.frames = []  # (monotonic time, frames drawn in the last span)
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            now = time.monotonic()
            m = re.search(r"first frame drawn (\d+) ms", line)
            if m:
                self.first_frame_ms = float(m.group(1))
                self.first_frame_wall_ms = (now - self.started) * 1000.0
            m = re.search(r"(\d+) frames drawn in ([\d.]+) s", line)
            if m:
                with self.lock:
                    self.frames.append((now, int(m.group(1)), float(m.group(2))))

    def cpu(self):
        """The game's processor seconds, and under Wine the server's too,
        which does part of the game's work."""
        return cpu_seconds(self.proc.pid) + (sum(map(cpu_seconds, wineservers())) if self.wine else 0.0)

    def measure(self, seconds, during=None, server=None):
        """The game's figures over `seconds`, with the share of a core the
        display server (pid `server`) took meanwhile to show its frames."""
        t0, c0 = time.monotonic(), self.cpu()
        s0 = cpu_seconds(server) if server else 0.0
        with self.lock:
            n0 = len(self.frames)
        end = t0 + seconds
        while time.monotonic() < end:
            if during:
                during()
            time.sleep(LAUNCH_INTERVAL if during else 0.1)
        t1, c1 = time.monotonic(), self.cpu()
        s1 = cpu_seconds(server) if server else 0.0
        with self.lock:
            spans = self.frames[n0:]
        drawn = sum(n for _, n, _ in spans)
        span = sum(s for _, _, s in spans)
        return {"cpu_percent": 100.0 * (c1 - c0) / (t1 - t0), "fps": drawn / span if span else 0.0,
                "server_percent": 100.0 * (s1 - s0) / (t1 - t0),
                "peak_rss_mb": peak_rss_mb(self.proc.pid)}

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def wineservers():
    """The Wine servers of WINEPREFIX's prefix."""
    prefix = os.environ.get("WINEPREFIX", "")
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as f:
                if not f.read().startswith("wineserver"):
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            pass
    return found


def user_data_dir(args, home):
    """Where the game under test keeps its progress."""
    if args.wine:
        users = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users")
        user = next(u for u in sorted(os.listdir(users)) if u != "Public")
        return os.path.join(users, user, "AppData", "Roaming", "kwirlo")
    return os.path.join(home, ".local", "share", "kwirlo")


def window_id(display, pid):
    for _ in range(100):
        out = subprocess.run(["xdotool", "search", "--pid", str(pid), "--onlyvisible", "--name", "Kwirlo"],
                             env=dict(os.environ, DISPLAY=display), capture_output=True, text=True).stdout.split()
        if out:
            return out[-1]
        time.sleep(0.1)
    return None


def press_script(x, y):
    return f"press {x} {y}\nrelease {x} {y}\nframe 0.1 3\n"


def button_in_window(probe, width, height, user_dir, script, button):
    """Where `button` (an id of the probe's ui_buttons) is in a window of this
    size, once `script` has run from the same progress; None if not shown."""
    out = subprocess.run([probe, "--window", f"{width}x{height}", "--data-dir", user_dir], input=script + "dump\n",
                         capture_output=True, text=True).stdout
    d = json.loads(out.splitlines()[-1])
    rect = next((b["rect"] for b in d["ui_buttons"] if b["id"] == button), None)
    if rect is None:
        return None
    k, (cx, cy) = d["pixel_scale"], d["content"][:2]
    return int(cx + (rect[0] + rect[2] / 2) * k), int(cy + (rect[1] + rect[3] / 2) * k)


def write_progress(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "kwirlo_progress.cfg"), "w") as f:
        f.write("[progress]\ncurrent_level=30\nhighest_level=30\ncoins=0\n")


def window_pixels(display, wid):
    geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=dict(os.environ, DISPLAY=display),
                         capture_output=True, text=True).stdout
    size = dict(line.split("=") for line in geo.split())
    return int(size["WIDTH"]), int(size["HEIGHT"])


def settle_at(display, wid, width, height):
    """Resizes the window and waits until it has that size."""
    env = dict(os.environ, DISPLAY=display)
    subprocess.run(["xdotool", "windowmove", wid, "0", "0"], env=env)
    subprocess.run(["xdotool", "windowsize", wid, str(width), str(height)], env=env)
    for _ in range(50):
        if window_pixels(display, wid) == (width, height):
            return True
        time.sleep(0.1)
    return False


def measure_shape(args, shape, server):
    """One run of the game at `shape` ((w, h), "fullscreen" or None for the
    size it opens at): the menu, then the busy level."""
    home = tempfile.mkdtemp(prefix="kwirlo-measure-")
    try:
        shutil.rmtree(user_data_dir(args, home), ignore_errors=True)
        write_progress(user_data_dir(args, home))
        game = Game(args.game, args.display, home, args.audio, ["--fullscreen"] if shape == "fullscreen" else [],
                    args.wine, args.renderer)
        try:
            wid = window_id(args.display, game.proc.pid)
            if not wid:
                sys.exit("window_load: the game's window did not appear")
            if isinstance(shape, tuple) and not settle_at(args.display, wid, *shape):
                print(f"window_load: the window did not take {shape[0]}x{shape[1]}", file=sys.stderr)
            time.sleep(2.0)  # start-up settles
            width, height = window_pixels(args.display, wid)
            menu = game.measure(args.seconds, server=server)
            env = dict(os.environ, DISPLAY=args.display)
            if args.shot:
                subprocess.run(["import", "-window", wid, shot_path(args.shot, shape, "menu")], env=env)
            # Continue, the level select's last level, the level's intro:
            # each found where the probe, in a window of this size and from
            # the same progress, finds it after the presses before it.
            probe_user = os.path.join(home, "probe")
            script = ""
            for button in ("menu_continue", "level_pick_30", "intro_ok"):
                write_progress(probe_user)
                at = button_in_window(args.probe, width, height, probe_user, script, button)
                if at is None:
                    continue
                script += press_script(*at)
                subprocess.run(["xdotool", "mousemove", "--window", wid, str(at[0]), str(at[1]), "click", "1"],
                               env=env)
                time.sleep(0.6)
            time.sleep(1.0)
            # Level 30's targets are mixed colours: the keys that launch the
            # orange, green and purple mixes.
            keys = iter("ogp" * 200)

            def launch():
                subprocess.run(["xdotool", "key", "--window", wid, next(keys)], env=env)

            for _ in range(6):  # a few balls in the air before measuring
                launch()
                time.sleep(LAUNCH_INTERVAL)
            busy = game.measure(args.seconds, during=launch, server=server)
            if args.shot:
                subprocess.run(["import", "-window", wid, shot_path(args.shot, shape, "level")], env=env)
        finally:
            game.stop()
        name = "fullscreen" if shape == "fullscreen" else "window"
        print(f"{name} {width}x{height}:")
        if game.first_frame_ms is not None:
            print(f"  first frame drawn {game.first_frame_wall_ms:.0f} ms after launch "
                  f"({game.first_frame_ms:.0f} ms after the game's clock started)")
        else:
            print("  first frame: not reported")
        for what, r in (("start menu", menu), ("busy level", busy)):
            print(f"  {what}: {r['cpu_percent']:.1f} % of a core (X server {r['server_percent']:.1f} %), "
                  f"{r['fps']:.1f} frames a second, "
                  f"peak resident {r['peak_rss_mb']:.1f} MB ({args.seconds:.0f} s)")
        sys.stdout.flush()
    finally:
        shutil.rmtree(home, ignore_errors=True)


def shot_path(path, shape, scene):
    """PATH with the shape and the scene before its extension."""
    base, ext = os.path.splitext(path)
    tag = "fullscreen" if shape == "fullscreen" else "opening" if shape is None else f"{shape[0]}x{shape[1]}"
    return f"{base}-{tag}-{scene}{ext or '.png'}"


def pixels(text):
    m = re.fullmatch(r"(\d+)x(\d+)", text)
    if not m:
        raise argparse.ArgumentTypeError(f"not WxH: {text}")
    return int(m.group(1)), int(m.group(2))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", default=os.path.join(root, "build", "kwirlo"))
    ap.add_argument("--probe", default=os.path.join(root, "build", "kwirlo-probe"))
    ap.add_argument("--seconds", type=float, default=10.0)
    ap.add_argument("--display", default=":97")
    ap.add_argument("--audio", default="dummy", help="SDL_AUDIODRIVER for the game ('' keeps yours)")
    ap.add_argument("--wine", action="store_true", help="run a Windows --game through Wine (WINEPREFIX)")
    ap.add_argument("--renderer", default="", help="SDL_RENDER_DRIVER for the game ('' lets it choose)")
    ap.add_argument("--shot", help="PNGs of the window on the menu and in the busy level, named after "
                                   "PATH with the shape and the scene")
    ap.add_argument("--window", type=pixels, action="append", default=[], metavar="WxH",
                    help="a run with the window resized to these pixels (repeatable)")
    ap.add_argument("--fullscreen", action="store_true", help="a run in desktop fullscreen, under openbox")
    ap.add_argument("--screen", type=pixels, metavar="WxH",
                    help="the virtual screen (default: 1280x1024, or large enough for every --window)")
    args = ap.parse_args()
    needs = ["Xvfb", "xdotool"] + (["openbox"] if args.fullscreen else []) + (["import"] if args.shot else [])
    for tool in needs:
        if not shutil.which(tool):
            sys.exit(f"window_load: needs {tool} (apt-get install xvfb xdotool openbox imagemagick)")
    screen = args.screen or (max([1280] + [w for w, _ in args.window]), max([1024] + [h for _, h in args.window]))
    shapes = list(args.window) + (["fullscreen"] if args.fullscreen else [])
    if not shapes:
        shapes = [None]

    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", f"{screen[0]}x{screen[1]}x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    manager = None
    try:
        time.sleep(1.0)
        for shape in shapes:
            if shape == "fullscreen" and manager is None:
                manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=args.display),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(1.0)
            measure_shape(args, shape, xvfb.pid)
    finally:
        if manager:
            manager.terminate()
            manager.wait()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()

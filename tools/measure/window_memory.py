#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Whether the real window's memory stays where it starts over a long session.

Starts `kwirlo` under its own Xvfb display with a fresh home folder, sizes
its window, and plays for a while as a restless player would: from the start
menu through Continue to a level of the level select (a different one each
round), the intro closed with Return, then pulls of the launcher buttons in
random directions and strengths, mixes from the keyboard, Return for any
dialog and a click for the level-complete panel, and after each round the
back button to the start menu, where it rests a few seconds. It samples the
resident memory at the end of each level's play and after each rest on the
start menu, and prints both after one minute and at the end, their ratios
and peaks. It judges nothing.

    tools/measure/window_memory.py [--game build/kwirlo] [--probe build/kwirlo-probe]
                                   [--sizes 540x1170,1080x2340] [--minutes 10]
                                   [--round 45] [--display :97] [--seed 1] [--shot NAME.png]

Needs Xvfb and xdotool (Debian packages xvfb and xdotool).
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_load import Game, window_id, write_progress  # noqa: E402


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def probe_dump(probe, width, height, user_dir, script):
    """The probe's state in a window of this size after `script`, from the
    progress in `user_dir` (written afresh)."""
    write_progress(user_dir)
    out = subprocess.run([probe, "--window", f"{width}x{height}", "--data-dir", user_dir],
                         input=script + "dump\n", capture_output=True, text=True).stdout
    return json.loads(out.splitlines()[-1])


class Places:
    """Where the buttons a round presses are, in window pixels."""

    def __init__(self, probe, width, height, user_dir):
        menu = probe_dump(probe, width, height, user_dir, "")
        self.k, (self.cx, self.cy) = menu["pixel_scale"], menu["content"][:2]
        self.continue_at = self.button(menu, "menu_continue")
        x, y = self.continue_at  # the probe is pressed in window pixels too
        picks = probe_dump(probe, width, height, user_dir,
                           f"press {x} {y}\nrelease {x} {y}\nframe 0.1 3\n")
        self.levels = {}
        for b in picks["ui_buttons"]:
            if b["id"].startswith("level_pick_"):
                self.levels[int(b["id"][len("level_pick_"):])] = self.centre(b["rect"])
        lx, ly = self.levels[max(self.levels)]
        level = probe_dump(probe, width, height, user_dir,
                           f"press {x} {y}\nrelease {x} {y}\nframe 0.1 3\n"
                           f"press {lx} {ly}\nrelease {lx} {ly}\nframe 0.1 3\n")
        self.launchers = [self.window_point(level["buttons"][c]) for c in ("red", "yellow", "blue")]
        self.radius = level["button_radius"] * self.k
        self.back = self.centre(level["back_button"]) if level.get("back_button") else None
        self.middle = (int(self.cx + level["viewport"][0] * self.k / 2), int(self.cy + level["viewport"][1] * self.k / 3))

    def window_point(self, p):
        return int(self.cx + p[0] * self.k), int(self.cy + p[1] * self.k)

    def centre(self, rect):
        return self.window_point((rect[0] + rect[2] / 2, rect[1] + rect[3] / 2))

    def button(self, dump, name):
        rect = next(b["rect"] for b in dump["ui_buttons"] if b["id"] == name)
        return self.centre(rect)


class Player:
    def __init__(self, display, wid, places, rng):
        self.env = dict(os.environ, DISPLAY=display)
        self.wid, self.places, self.rng = wid, places, rng

    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env)

    def click(self, at):
        self.xdo("mousemove", "--window", self.wid, at[0], at[1], "click", "1")

    def key(self, name):
        self.xdo("key", "--window", self.wid, name)

    def pull(self):
        x, y = self.rng.choice(self.places.launchers)
        r = self.places.radius
        dx, dy = self.rng.uniform(-2.5, 2.5) * r, self.rng.uniform(0.8, 3.5) * r
        self.xdo("mousemove", "--window", self.wid, x, y, "mousedown", "1")
        for f in (0.33, 0.66, 1.0):
            self.xdo("mousemove", "--window", self.wid, int(x + dx * f), int(y + dy * f))
            time.sleep(0.05)
        self.xdo("mouseup", "1")

    def round(self, level, seconds, shot=None, in_level=None):
        """One level from the start menu and back to it; `shot`, a PNG of the
        screen halfway through; `in_level` is called at the end of play."""
        self.click(self.places.continue_at)
        time.sleep(0.6)
        self.click(self.places.levels[level])
        time.sleep(0.6)
        self.key("Return")  # the intro, where the level has one
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if shot and time.monotonic() > end - seconds / 2:
                subprocess.run(["import", "-window", "root", shot], env=self.env)
                shot = None
            choice = self.rng.random()
            if choice < 0.6:
                self.pull()
            elif choice < 0.8:
                self.key(self.rng.choice("rybogp"))
            elif choice < 0.9:
                self.key("Return")  # a failed level's dialog
            else:
                self.click(self.places.middle)  # the level-complete panel
            time.sleep(0.35)
        if in_level:
            in_level()
        if self.places.back:
            self.click(self.places.back)
        time.sleep(0.5)
        self.key("Escape")  # a level select left open
        time.sleep(0.5)


def measure(args, width, height):
    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", f"{max(width, 1280) + 64}x{max(height, 1024) + 64}x24",
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    home = tempfile.mkdtemp(prefix="kwirlo-memory-")
    samples = []  # (seconds since the start of play, MB) on the start menu
    level_samples = []  # the same at the end of each level's play
    try:
        time.sleep(1.0)
        write_progress(os.path.join(home, ".local", "share", "kwirlo"))
        game = Game(args.game, args.display, home, args.audio)
        try:
            wid = window_id(args.display, game.proc.pid)
            if not wid:
                sys.exit("window_memory: the game's window did not appear")
            env = dict(os.environ, DISPLAY=args.display)
            # At the screen's top left, so that every point of it can be clicked.
            subprocess.run(["xdotool", "windowsize", wid, str(width), str(height)], env=env)
            subprocess.run(["xdotool", "windowmove", wid, "0", "0"], env=env)
            time.sleep(2.0)
            geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True,
                                 text=True).stdout
            size = dict(line.split("=") for line in geo.split())
            w, h = int(size["WIDTH"]), int(size["HEIGHT"])
            places = Places(args.probe, w, h, os.path.join(home, "probe"))
            player = Player(args.display, wid, places, random.Random(args.seed))
            start = time.monotonic()
            levels = sorted(places.levels)
            n = 0
            while time.monotonic() - start < args.minutes * 60.0:
                shot = args.shot if n == 0 and args.shot else None
                player.round(levels[(n * 7) % len(levels)], args.round, shot and f"{w}x{h}-{shot}",
                             lambda: level_samples.append((time.monotonic() - start, rss_mb(game.proc.pid))))
                n += 1
                time.sleep(3.0)  # resting on the start menu
                samples.append((time.monotonic() - start, rss_mb(game.proc.pid)))
                if game.proc.poll() is not None:
                    sys.exit("window_memory: the game ended during the session")
            menu_end = rss_mb(game.proc.pid)
        finally:
            game.stop()
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)
    def after_one(series):
        return next((mb for t, mb in series if t >= 60.0), series[0][1])

    menu_one, level_one = after_one(samples), after_one(level_samples)
    level_end = level_samples[-1][1]
    print(f"{w}x{h}: {n} rounds in {samples[-1][0] / 60:.1f} min")
    print(f"  start menu: after one minute {menu_one:.1f} MB, at the end {menu_end:.1f} MB "
          f"({menu_end / menu_one:.2f} of it), highest sample {max(mb for _, mb in samples):.1f} MB")
    print(f"  in a level: after one minute {level_one:.1f} MB, at the end {level_end:.1f} MB "
          f"({level_end / level_one:.2f} of it), highest sample {max(mb for _, mb in level_samples):.1f} MB")
    print("  menu samples (min, MB): " + ", ".join(f"{t / 60:.1f} {mb:.0f}" for t, mb in samples))
    print("  level samples (min, MB): " + ", ".join(f"{t / 60:.1f} {mb:.0f}" for t, mb in level_samples))

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", default=os.path.join(root, "build", "kwirlo"))
    ap.add_argument("--probe", default=os.path.join(root, "build", "kwirlo-probe"))
    ap.add_argument("--sizes", default="540x1170,1080x2340")
    ap.add_argument("--minutes", type=float, default=10.0)
    ap.add_argument("--round", type=float, default=45.0, help="seconds of play in each level")
    ap.add_argument("--display", default=":97")
    ap.add_argument("--audio", default="dummy", help="SDL_AUDIODRIVER for the game ('' keeps yours)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--shot", help="a PNG of the screen halfway through the first level, named after the size "
                                   "(needs ImageMagick)")
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"window_memory: needs {tool} (apt-get install xvfb xdotool)")
    for size in args.sizes.split(","):
        width, height = (int(v) for v in size.split("x"))
        measure(args, width, height)


if __name__ == "__main__":
    main()

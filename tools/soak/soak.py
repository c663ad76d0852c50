#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Random-input soak of the game through kwirlo-probe.

Plays many short random sessions against the probe (best the sanitizer build,
build-sanitize/kwirlo-probe): levels, pulls and releases, slides onto other
buttons, touches, keys, power-up taps, presses anywhere, screen sizes from
1 x 1 to 8000 x 8000 and frame times from 0 to 5 s. It dumps the state every
few events and checks on every dump that

  - every number is finite (JSON has no NaN: the probe writes it as null),
  - in live play, after a frame has stepped, every ball overlaps the arena
    (its centre at most one diameter past a wall; not a frozen target, which
    stays where a resize left it until the freeze ends, nor a ball the black
    hole has caught, which spirals into the hole),
  - coins are never negative and shots used never pass the shot limit,
  - every target's HP lies in 0..max HP,

and that the probe exits 0 with nothing from the sanitizers on stderr.

Each session is driven by its own seed, drawn from the run's seed; a session
reads the dumps to aim at the buttons, but what it sends is written down line
by line, so a failing session is replayed exactly by its script alone. On a
failure the session's seed is printed and its script written out, with the
command that replays it.

usage: soak.py [--probe PATH] [--seed N] [--seconds S | --events N]
               [--jobs J] [--out DIR] [--events-per-session N]
"""

import argparse
import json
import math
import os
import queue
import random
import subprocess
import sys
import threading
import time

COLORS = ('red', 'yellow', 'blue')
POWERUPS = ('aimer', 'freeze', 'bomb_red', 'bomb_yellow', 'bomb_blue', 'crystal', 'antimatter', 'missile',
            'furball')
# Labels as the window's layout names them (one word each: the probe splits on spaces).
KEYS = ('R', 'Y', 'B', 'O', 'G', 'P', 'r', 'y', 'b', 'o', 'g', 'p', 'Escape', 'Space', 'Return', 'Tab',
        'F11', 'Q', '1', 'Left')
LANGUAGES = ('en', 'zh', 'zh_hant')
PHONE_SIZES = ((540, 960), (540, 1009), (360, 640), (390, 844), (412, 915), (720, 1280), (1080, 1920),
               (1080, 2400), (1170, 2532), (768, 1024), (1920, 1080), (800, 600))
DUMP_EVERY = (1, 6)  # a dump after every 1 to 6 events

# What a state dump must say for the balls to be held inside the arena.
NOT_LIVE_FLAGS = ('menu', 'paused', 'intro', 'complete', 'failed', 'trial_end')


class Failure(Exception):
    pass


def number(rng, lo, hi, digits=2):
    return round(rng.uniform(lo, hi), digits)


class Session:
    """One random session: sends commands to a running probe and checks each dump."""

    def __init__(self, seed, probe, events, timeout, deadline=None):
        self.seed = seed
        self.deadline = deadline  # monotonic time after which the session winds up early
        self.rng = random.Random(seed)
        self.probe = probe
        self.events = events
        self.timeout = timeout
        self.script = []
        self.state = None
        self.stepped = False  # a frame has stepped live play since the layout or level last changed
        self.size = (540, 960)
        self.done = 0

    # ---- talking to the probe

    def send(self, line):
        self.script.append(line)
        try:
            self.proc.stdin.write(line + '\n')
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise Failure('the probe stopped reading at line %d: %s' % (len(self.script), line))

    def dump(self):
        self.send('dump')
        line = self.read_line()
        try:
            state = json.loads(line, parse_constant=lambda c: float('nan'))
        except ValueError:
            raise Failure('dump at line %d is not JSON: %.200s' % (len(self.script), line))
        check_dump(state, self.stepped)
        self.state = state

    def read_line(self):
        deadline = time.monotonic() + self.timeout
        while True:
            try:
                line = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise Failure('no answer within %d s at line %d (a hang?)' % (self.timeout, len(self.script)))
            if line is None:
                raise Failure('the probe ended before answering line %d' % len(self.script))
            return line

    # ---- the session

    def run(self):
        env = dict(os.environ)
        # Stop at the first report, so that no error scrolls by unnoticed.
        # A smaller quarantine of freed memory keeps several probes within a
        # shared machine's memory; recent frees are still caught.
        env.setdefault('ASAN_OPTIONS', 'detect_leaks=1:abort_on_error=1:quarantine_size_mb=32')
        env.setdefault('UBSAN_OPTIONS', 'halt_on_error=1:print_stacktrace=1')
        self.proc = subprocess.Popen([self.probe, '--seed', str(self.seed)], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, bufsize=1,
                                     env=env)
        self.lines = queue.Queue()
        err_chunks = []
        threading.Thread(target=self._pump, args=(self.proc.stdout,), daemon=True).start()
        err_thread = threading.Thread(target=lambda: err_chunks.append(self.proc.stderr.read()), daemon=True)
        err_thread.start()
        failure = None
        try:
            self.dump()
            self.done = 0
            while self.done < self.events and (self.deadline is None or time.monotonic() < self.deadline):
                for _ in range(self.rng.randint(*DUMP_EVERY)):
                    self.event()
                    self.done += 1
                self.dump()
        except Failure as f:
            failure = str(f)
        finally:
            try:
                self.proc.stdin.close()
            except OSError:
                pass
            try:
                status = self.proc.wait(timeout=self.timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                status = self.proc.wait()
                failure = failure or 'the probe did not exit within %d s' % self.timeout
            err_thread.join(timeout=10)
        stderr = ''.join(err_chunks)
        if failure is None and status != 0:
            failure = 'the probe exited with status %d' % status
        if failure is None and ('Sanitizer' in stderr or 'runtime error' in stderr):
            failure = 'the sanitizers reported an error'
        return failure, stderr

    def _pump(self, stream):
        for line in stream:
            self.lines.put(line)
        self.lines.put(None)

    # ---- random events

    def event(self):
        roll = self.rng.random()
        for weight, action in ((0.30, self.frame), (0.22, self.pull), (0.10, self.press_anywhere),
                               (0.08, self.press_button), (0.09, self.key), (0.06, self.powerup),
                               (0.04, self.level), (0.04, self.resize), (0.03, self.language),
                               (0.02, self.coins), (0.02, self.aimer)):
            if roll < weight:
                action()
                return
            roll -= weight
        self.frame()

    def frame(self):
        r = self.rng.random()
        if r < 0.6:
            dt, n = 0.016, self.rng.randint(1, 12)
        elif r < 0.8:
            dt, n = number(self.rng, 0.0, 0.1, 4), self.rng.randint(1, 10)
        elif r < 0.88:
            dt, n = 0, self.rng.randint(1, 3)
        else:
            dt, n = number(self.rng, 0.1, 5.0, 3), 1
        if dt > 0 and not self.stepped:
            # Whether this frame steps the balls depends on the state right
            # before it, so look first.
            self.dump()
            self.send('frame %s %d' % (dt, n))
            self.stepped = self.is_live()
        else:
            self.send('frame %s %d' % (dt, n))

    def is_live(self):
        s = self.state or {}
        return not any(s.get(k) for k in NOT_LIVE_FLAGS) and not s.get('help') and not s.get('confirm')

    def buttons(self):
        b = (self.state or {}).get('buttons') or {}
        return [tuple(b[c]) for c in COLORS if c in b and None not in b[c]]

    def pull(self):
        """A press on a launcher button, a few moves (down, sideways, or onto
        another button to mix), and mostly a release."""
        buttons = self.buttons()
        if not buttons:
            return self.press_anywhere()
        radius = (self.state or {}).get('button_radius') or 36
        touch = self.rng.random() < 0.3
        names = ('touch_press', 'touch_drag', 'touch_release') if touch else ('press', 'move', 'release')
        x, y = self.rng.choice(buttons)
        self.send('%s %s %s' % (names[0], number(self.rng, x - radius, x + radius), number(self.rng, y - radius,
                                                                                             y + radius)))
        for _ in range(self.rng.randint(0, 4)):
            if self.rng.random() < 0.35:
                x, y = self.rng.choice(buttons)
                at = (x + number(self.rng, -10, 10), y + number(self.rng, -10, 10))
            else:
                at = (x + number(self.rng, -250, 250), y + number(self.rng, -60, 300))
            self.send('%s %s %s' % (names[1], at[0], at[1]))
        if self.rng.random() < 0.9:
            self.send('%s %s %s' % (names[2], number(self.rng, x - 250, x + 250), number(self.rng, y - 60, y + 300)))

    def press_anywhere(self):
        w, h = self.size
        r = self.rng.random()
        if r < 0.9:
            at = (number(self.rng, 0, w), number(self.rng, 0, h))
        else:
            # Far off the screen, and at the edge of what a double holds.
            at = tuple(self.rng.choice((-1e300, 1e300, -1e9, 1e9, -0.0, 5e-324)) for _ in range(2))
        kind = self.rng.choice((('press', 'release'), ('touch_press', 'touch_release')))
        emulated = ' emulated' if self.rng.random() < 0.1 else ''
        self.send('%s %r %r%s' % (kind[0], at[0], at[1], emulated))
        if self.rng.random() < 0.8:
            self.send('%s %r %r%s' % (kind[1], at[0], at[1], emulated))

    def press_button(self):
        """A tap on whatever the dump says is on screen: a menu or dialog
        button, the back or pause button, a power-up slot."""
        s = self.state or {}
        rects = [s.get('back_button'), s.get('pause_button')]
        rects += list(((s.get('powerup_bar') or {}).get('slots') or {}).values())
        ui = s.get('ui_buttons')
        if isinstance(ui, dict):
            rects += list(ui.values())
        elif isinstance(ui, list):
            rects += [b.get('rect') if isinstance(b, dict) else b for b in ui]
        rects = [r for r in rects if isinstance(r, list) and len(r) == 4 and all(
            isinstance(v, (int, float)) for v in r) and r[2] > 0]
        if not rects:
            return self.press_anywhere()
        x, y, w, h = self.rng.choice(rects)
        at = (number(self.rng, x, x + w), number(self.rng, y, y + h))
        self.send('press %s %s' % at)
        self.send('release %s %s' % at)

    def key(self):
        repeat = ' repeat' if self.rng.random() < 0.15 else ''
        self.send('key %s%s' % (self.rng.choice(KEYS), repeat))

    def powerup(self):
        self.send('powerup %s' % self.rng.choice(POWERUPS))

    def level(self):
        self.send('level %d' % self.rng.randint(1, 30))
        self.stepped = False

    def resize(self):
        r = self.rng.random()
        if r < 0.7:
            w, h = self.rng.choice(PHONE_SIZES)
        elif r < 0.9:
            w, h = self.rng.randint(200, 2000), self.rng.randint(200, 3000)
        else:
            # The extremes: one pixel, one pixel by 8000, and the biggest
            # square that several sanitizer probes can draw side by side.
            w, h = self.rng.choice(((1, 1), (1, 8000), (8000, 1), (4000, 4000), (2, 3), (50, 80)))
        self.size = (w, h)
        self.send('size %d %d' % (w, h))
        self.stepped = False

    def language(self):
        self.send('language %s' % self.rng.choice(LANGUAGES))

    def coins(self):
        self.send('coins %d' % self.rng.choice((0, 1, 49, 120, 400, 1200, self.rng.randint(0, 100000))))

    def aimer(self):
        self.send('aimer %d' % self.rng.randint(0, 3))


def finite_everywhere(value, path='dump'):
    if value is None:
        # Only numbers can turn into null; every other field has its own form.
        raise Failure('%s is null (not a finite number)' % path)
    if isinstance(value, float) and not math.isfinite(value):
        raise Failure('%s is %r' % (path, value))
    if isinstance(value, dict):
        for k, v in value.items():
            finite_everywhere(v, '%s.%s' % (path, k))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            finite_everywhere(v, '%s[%d]' % (path, i))


def check_dump(s, stepped):
    finite_everywhere(s)
    if s['coins'] < 0:
        raise Failure('coins %r below 0' % s['coins'])
    if s['shots_used'] > s['shot_limit']:
        raise Failure('shots used %r above the limit %r' % (s['shots_used'], s['shot_limit']))
    for i, b in enumerate(s['balls']):
        if b['target'] and not (0 <= b['hp'] <= b['max_hp']):
            raise Failure('target %d has HP %r of %r' % (i, b['hp'], b['max_hp']))
    live = not any(s.get(k) for k in NOT_LIVE_FLAGS) and not s.get('help') and not s.get('confirm')
    ax, ay, aw, ah = s['arena']
    # On a screen so small that the arena cannot hold its balls (a side under
    # two diameters of the largest, or the balls covering half of it), the
    # walls put each ball back but pushing overlaps apart throws them out
    # again: there is no inside to keep them in.
    largest = max((b['radius'] for b in s['balls']), default=0)
    covered = sum(math.pi * b['radius'] ** 2 for b in s['balls'])
    roomy = aw >= 4 * largest and ah >= 4 * largest and covered <= 0.5 * aw * ah
    # The walls hold only the balls that move: a frozen target stays where a
    # resize left it until the freeze ends, and a ball the black hole has
    # caught spirals into the hole wherever the hole is.
    frozen = s.get('freeze', 0) > 0
    if live and stepped and roomy:
        for i, b in enumerate(s['balls']):
            if (frozen and b['target']) or b.get('swallowing'):
                continue
            x, y = b['position']
            # The pair pass runs after the walls and may push a ball of a
            # crowded corner past a wall until the next frame's walls put it
            # back: a stack pressed into a corner (a resize can pile one up)
            # moves its outer ball by up to its own size. A ball that got out
            # lies further off than that.
            r = 2 * b['radius']
            if not (ax - r <= x <= ax + aw + r and ay - r <= y <= ay + ah + r):
                raise Failure('ball %d (%s) at (%r, %r) outside the arena %r' % (i, b['color'], x, y, s['arena']))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, '..', '..'))
    ap.add_argument('--probe', default=os.path.join(root, 'build-sanitize', 'kwirlo-probe'))
    ap.add_argument('--seed', type=int, default=None, help='seed of the whole run (default: from the clock)')
    ap.add_argument('--seconds', type=float, default=None, help='run for about this long (default 600)')
    ap.add_argument('--events', type=int, default=None, help='run this many events in all instead')
    ap.add_argument('--events-per-session', type=int, default=400)
    ap.add_argument('--jobs', type=int, default=max(1, min(2, (os.cpu_count() or 2) // 2)))
    # Generous: a sanitizer probe on a busy machine can take minutes over a
    # few frames of a 4000 x 4000 screen, and only a real hang should fail.
    ap.add_argument('--timeout', type=int, default=1200, help='seconds a probe may take to answer')
    ap.add_argument('--out', default=os.path.join(root, 'build-sanitize', 'soak'),
                    help='folder for the scripts of failing sessions')
    args = ap.parse_args()
    if args.seconds is not None and args.events is not None:
        ap.error('give --seconds or --events, not both')
    if args.seconds is None and args.events is None:
        args.seconds = 600.0
    if args.seed is None:
        args.seed = int(time.time() * 1000) % (1 << 31)
    if args.seed < 0 or (args.seconds is not None and args.seconds <= 0) or (
            args.events is not None and args.events <= 0) or args.jobs < 1 or args.events_per_session < 1:
        ap.error('seed, time, events, jobs and session length must be positive')
    if not os.access(args.probe, os.X_OK):
        sys.exit('soak: no probe at %s (run make sanitize first, or give --probe)' % args.probe)

    print('soak: seed %d, %s, %d at a time, probe %s' % (
        args.seed, '%g s' % args.seconds if args.seconds else '%d events' % args.events, args.jobs, args.probe),
        flush=True)
    master = random.Random(args.seed)
    lock = threading.Lock()
    started = time.monotonic()
    totals = {'sessions': 0, 'events': 0, 'failed': 0, 'planned': 0}

    def next_session():
        with lock:
            if args.seconds is not None and time.monotonic() - started >= args.seconds:
                return None
            if args.events is not None:
                left = args.events - totals['planned']
                if left <= 0:
                    return None
                n = min(args.events_per_session, left)
            else:
                n = args.events_per_session
            totals['planned'] += n
            return master.randrange(1, 1 << 62), n

    def worker():
        while True:
            job = next_session()
            if job is None:
                return
            seed, n = job
            deadline = started + args.seconds if args.seconds is not None else None
            session = Session(seed, args.probe, n, args.timeout, deadline)
            failure, stderr = session.run()
            with lock:
                totals['sessions'] += 1
                totals['events'] += session.done
                if failure:
                    totals['failed'] += 1
                    os.makedirs(args.out, exist_ok=True)
                    path = os.path.join(args.out, 'soak-%d.txt' % seed)
                    with open(path, 'w') as f:
                        f.write('\n'.join(session.script) + '\n')
                    if stderr:
                        with open(path[:-4] + '.stderr', 'w') as f:
                            f.write(stderr)
                    print('soak: FAILED session seed %d: %s\n  script: %s\n  replay: %s --seed %d %s' % (
                        seed, failure, path, args.probe, seed, path), flush=True)
                    if stderr.strip():
                        print('  stderr (first lines):\n    ' + '\n    '.join(stderr.strip().splitlines()[:12]),
                              flush=True)

    threads = [threading.Thread(target=worker) for _ in range(args.jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print('soak: %d sessions, %d events in %.0f s, %d failed (run seed %d)' % (
        totals['sessions'], totals['events'], time.monotonic() - started, totals['failed'], args.seed), flush=True)
    sys.exit(1 if totals['failed'] else 0)


if __name__ == '__main__':
    main()

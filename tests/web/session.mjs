// SPDX-License-Identifier: MIT
// Whether the page's memory stays where it starts over a long session, as
// tools/measure/window_memory.py asks of the window. A restless player, on
// SDL's software renderer, with every level open: from the start menu
// through CONTINUE to a level of the level select (a different one each
// round: 1, 8, 15, 22, 29, 6, ...), its intro closed, then for a round's
// seconds pulls of the launchers in random directions and strengths, shots
// aimed at a target of their colour (mixed colours by the slide from one
// launcher onto another), mixes slid at random, the keys of a keyboard
// where the page has a mouse, the power-up bar's dialogs, the pause button,
// and every dialog answered: a failed level tried again, a won one moved on
// from. After each round the back button to the start menu and a rest
// there. The WebAssembly memory (never given back, so the most the page has
// needed so far) and the JS heap are sampled at the end of each level's play
// and after each rest; printed are both after one minute and at the end,
// their ratio, and the highest sample. It judges nothing.
//
//   node tests/web/session.mjs [minutes=10] [shapes=390x844@3,820x1180@2] [round=45] [seed=1]
//                              [together=all|shape|none] [LABEL=]BUILD-DIR ...
//   e.g. node tests/web/session.mjs minutes=10 before=/tmp/old/build-web after=build-web
//
// Every session runs at once by default (together=all: each build and shape
// in a tab of its own, so that a noisy machine weighs on all of them
// alike); together=shape runs the builds of one shape at once and the
// shapes in turn, together=none one session after another.
import { SHAPES, dump, labelledBuilds, memoryMiB, mouseInput, press, printOnlyFailures, shapeContext,
         started, toPage, touchInput, waitFor, withServedBuilds } from './run.mjs';

const options = { minutes: '10', shapes: '390x844@3,820x1180@2', round: '45', seed: '1', together: 'all' };
const rest = [];
for (const arg of process.argv.slice(2)) {
  const at = arg.indexOf('=');
  if (at > 0 && arg.slice(0, at) in options) options[arg.slice(0, at)] = arg.slice(at + 1);
  else rest.push(arg);
}
const MINUTES = Number(options.minutes);
const ROUND_SECONDS = Number(options.round);
const builds = labelledBuilds(rest);
// A shape of the common list keeps its input (touch or mouse); another is a touch page.
const shapes = options.shapes.split(',').map((text) => {
  const m = /^(\d+)x(\d+)@(\d+(?:\.\d+)?)$/.exec(text);
  if (!m) throw new Error(`a shape is WIDTHxHEIGHT@SCALE, not ${text}`);
  const [width, height, scale] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const known = SHAPES.find((s) => s.width === width && s.height === height && s.scale === scale);
  return known || { name: text, width, height, scale, touch: true };
});
printOnlyFailures();

// Every level open, as the window's measure plays: written into the page's
// progress folder and read by the game when the page loads again.
const PROGRESS_FILE = '/libsdl/kwirlo/kwirlo_progress.cfg';
const ALL_LEVELS = '[progress]\ncurrent_level=30\nhighest_level=30\ncoins=0\n';
const LEVELS = 30;
const REST_MS = 3000;
const PRIMARY = ['red', 'yellow', 'blue'];
// A mixed colour from the slide of its first launcher onto its second.
const MIXES = { orange: ['red', 'yellow'], green: ['yellow', 'blue'], purple: ['red', 'blue'] };

// A small seeded generator, so that a session can be played again.
function random(seed) {
  let s = seed >>> 0;
  const next = () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return { next, uniform: (a, b) => a + (b - a) * next(), pick: (list) => list[Math.floor(next() * list.length)] };
}

function jsHeapMiB(page) {
  return page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize / 1048576 : NaN));
}

const onStartMenu = (d) => d.menu && !d.level_select && !d.settings && d.ui_buttons.some((b) => b.id === 'menu_continue');
const has = (d, id) => d.ui_buttons.some((b) => b.id === id);
const stateOf = (d) => JSON.stringify(Object.fromEntries(['menu', 'level_select', 'settings', 'level', 'intro', 'paused',
  'complete', 'failed', 'trial_end', 'help', 'confirm'].map((k) => [k, d[k]])));

// The game's state once `test` holds, or null after `timeout` ms (waitFor
// without its complaint, where another try follows).
async function until(page, test, timeout) {
  const end = Date.now() + timeout;
  for (;;) {
    const d = await dump(page);
    if (test(d)) return d;
    if (Date.now() > end) return null;
    await page.waitForTimeout(100);
  }
}

class Player {
  constructor(page, input, shape, rng) {
    Object.assign(this, { page, input, shape, rng });
  }

  at(d, [x, y]) { return toPage(d, this.shape, x, y); }

  // A pull of a launcher away from where the ball should go (the unit
  // vector dir, viewport coordinates), by `strength` button radii, after a
  // slide onto another launcher first when `from` is given.
  async pull(d, color, dir, strength, from = null) {
    const [bx, by] = d.buttons[color];
    const r = d.button_radius;
    const points = [this.at(d, [bx, by]), this.at(d, [bx - dir[0] * strength * r, by - dir[1] * strength * r])];
    if (from) points.unshift(this.at(d, d.buttons[from]));
    await this.input.trace(points, 8);
  }

  // A pull in a random direction and strength, as a player trying things.
  async wildPull(d) {
    const dx = this.rng.uniform(-2.5, 2.5);
    const dy = this.rng.uniform(0.8, 3.5);
    const len = Math.hypot(dx, dy);
    await this.pull(d, this.rng.pick(PRIMARY), [-dx / len, -dy / len], len);
  }

  // A shot at a target of its own colour, a mixed one by the slide.
  async aimedShot(d) {
    const targets = d.balls.filter((b) => b.target && (PRIMARY.includes(b.color) || (MIXES[b.color] && d.level >= 26)));
    if (!targets.length) return this.wildPull(d);
    const target = this.rng.pick(targets);
    const [first, second] = MIXES[target.color] || [null, target.color];
    const [bx, by] = d.buttons[second];
    const len = Math.hypot(target.position[0] - bx, target.position[1] - by) || 1;
    await this.pull(d, second, [(target.position[0] - bx) / len, (target.position[1] - by) / len],
                    this.rng.uniform(1.8, 2.6), first);
  }

  async randomMix(d) {
    const [first, second] = this.rng.pick(Object.values(MIXES));
    await this.pull(d, second, [this.rng.uniform(-0.4, 0.4), -1], this.rng.uniform(1.2, 2.6), first);
  }

  async act(d) {
    const choice = this.rng.next();
    if (choice < 0.40) await this.wildPull(d);
    else if (choice < 0.70) await this.aimedShot(d);
    else if (choice < 0.80) await this.randomMix(d);
    else if (choice < 0.88 && !this.shape.touch) await this.page.keyboard.press(this.rng.pick([...'rybogp']));
    else if (choice < 0.95) {
      const slots = d.ui_buttons.filter((b) => b.id.startsWith('powerup_')).map((b) => b.id);
      if (slots.length) await press(this.page, this.input, this.shape, this.rng.pick(slots));
    } else await press(this.page, this.input, this.shape, 'pause');
  }

  // Whatever holds the frame, answered; false when play is free.
  async answer(d) {
    const go = (id) => press(this.page, this.input, this.shape, id);
    if (d.intro && has(d, 'intro_ok')) await go('intro_ok');
    else if (d.help && has(d, 'help_ok')) await go(this.rng.next() < 0.5 ? 'help_ok' : 'help_cancel');
    else if (d.confirm && has(d, 'confirm_ok')) await go('confirm_ok');
    else if (d.failed && has(d, 'failed_ok')) await go('failed_ok');
    else if (d.trial_end && has(d, 'trial_end_ok')) await go('trial_end_ok');
    else if (d.complete && has(d, 'level_complete')) {
      await this.page.waitForTimeout(1500);  // the panel, looked at
      await go('level_complete');
      return 'won';
    } else if (d.paused && has(d, 'pause')) await go('pause');
    else return false;
    return true;
  }

  // One round from the start menu and back to it; `atEnd` is called at the
  // end of the level's play, before the back button. Returns the levels won.
  async round(level, seconds, atEnd) {
    const { page, input, shape } = this;
    await waitFor(page, 'start menu', onStartMenu);
    await press(page, input, shape, 'menu_continue');
    await waitFor(page, 'level select', (d) => d.level_select && has(d, `level_pick_${level}`));
    await press(page, input, shape, `level_pick_${level}`);
    // A level picked before its files came waits for them on the menu.
    await waitFor(page, `level ${level}`, (d) => !d.menu, 60000);
    let won = 0;
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      const d = await dump(page);
      if (d.menu) break;
      const held = await this.answer(d);
      if (held === 'won') won += 1;
      else if (!held) await this.act(d);
      await page.waitForTimeout(350);
    }
    await atEnd();
    // Back to the start menu: a dialog over the level closed first.
    for (let tries = 0; ; tries++) {
      const d = await dump(page);
      if (onStartMenu(d)) break;
      if (tries === 6) throw new Error(`no way back to the start menu from ${stateOf(d)}`);
      if (d.menu && d.level_select) await press(page, input, shape, 'level_select_back');
      else if (d.help) await press(page, input, shape, 'help_cancel');
      else if (d.confirm) await press(page, input, shape, 'confirm_ok');
      else if (!d.menu) await press(page, input, shape, 'back');
      await until(page, onStartMenu, 3000);
    }
    return won;
  }
}

async function session(browser, build, shape, seed) {
  const context = await shapeContext(browser, shape);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const input = shape.touch ? touchInput(page, await context.newCDPSession(page)) : mouseInput(page);
  const result = { build, shape, rounds: 0, won: 0, menu: [], level: [] };
  try {
    await page.goto(`${build.url}?renderer=software`);
    await started(page);
    await page.evaluate(([path, text]) => new Promise((done) => {
      FS.writeFile(path, text);
      FS.syncfs(false, done);
    }), [PROGRESS_FILE, ALL_LEVELS]);
    await page.reload();
    const first = await started(page);
    if (first.highest_level !== LEVELS) throw new Error(`the progress did not open every level (${first.highest_level})`);
    await waitFor(page, 'start menu', onStartMenu);
    const player = new Player(page, input, shape, random(seed));
    const t0 = Date.now();
    const sample = async (series) => series.push({ t: (Date.now() - t0) / 1000, wasm: await memoryMiB(page),
                                                   js: await jsHeapMiB(page) });
    while (Date.now() - t0 < MINUTES * 60000) {
      const level = ((result.rounds * 7) % LEVELS) + 1;
      result.won += await player.round(level, ROUND_SECONDS, () => sample(result.level));
      result.rounds += 1;
      await page.waitForTimeout(REST_MS);
      await sample(result.menu);
      if (errors.length) throw new Error(errors[0]);
    }
    result.minutes = (Date.now() - t0) / 60000;
  } catch (e) {
    result.error = e.message.split('\n')[0];
    result.minutes = result.menu.length ? result.menu[result.menu.length - 1].t / 60 : 0;
  } finally {
    await context.close();
  }
  return result;
}

// After one minute (the first sample at 60 s or later), at the end, their
// ratio and the highest, of one figure of a series.
function summary(series, key) {
  if (!series.length) return null;
  const one = (series.find((s) => s.t >= 60) || series[0])[key];
  const end = series[series.length - 1][key];
  return { one, end, ratio: end / one, high: Math.max(...series.map((s) => s[key])) };
}

function print(r) {
  const name = `${r.shape.width}x${r.shape.height}@${r.shape.scale}`;
  console.log(`${name} ${r.build.label}: ${r.rounds} rounds (${r.won} levels won) in ${r.minutes.toFixed(1)} min` +
              (r.error ? ` (ended early: ${r.error})` : ''));
  for (const [where, series] of [['start menu', r.menu], ['in a level', r.level]]) {
    for (const [key, what] of [['wasm', 'WebAssembly memory'], ['js', 'JS heap']]) {
      const s = summary(series, key);
      if (!s) continue;
      console.log(`  ${where}, ${what}: after one minute ${s.one.toFixed(1)} MiB, at the end ${s.end.toFixed(1)} MiB ` +
                  `(${s.ratio.toFixed(2)} of it), highest sample ${s.high.toFixed(1)} MiB`);
    }
    console.log(`  ${where} samples (min, wasm MiB, JS MiB): ` +
                series.map((s) => `${(s.t / 60).toFixed(1)} ${s.wasm.toFixed(0)} ${s.js.toFixed(1)}`).join(', '));
  }
}

// Precise memory figures: without the switch the JS heap is rounded and updated rarely.
await withServedBuilds(builds, async (browser) => {
  const sessions = shapes.flatMap((shape) => builds.map((build) => ({ shape, build })));
  const groups = options.together === 'none' ? sessions.map((s) => [s])
    : options.together === 'shape' ? shapes.map((shape) => sessions.filter((s) => s.shape === shape))
      : [sessions];
  console.log(`${MINUTES} min a session, ${ROUND_SECONDS} s of play a round, ${REST_MS / 1000} s on the start menu ` +
              `after it, seed ${options.seed}; ${groups[0].length} session(s) at once`);
  const results = [];
  for (const group of groups) {
    const done = await Promise.all(group.map(({ shape, build }) => session(browser, build, shape, Number(options.seed))));
    done.forEach(print);
    results.push(...done);
  }
  console.log(['shape', 'build', 'min', 'rounds', 'where', 'wasm 1 min', 'wasm end', 'ratio', 'wasm highest',
               'JS 1 min', 'JS end', 'JS highest'].join('\t'));
  for (const r of results) {
    for (const [where, series] of [['menu', r.menu], ['level', r.level]]) {
      const w = summary(series, 'wasm');
      const j = summary(series, 'js');
      if (!w) continue;
      console.log([`${r.shape.width}x${r.shape.height}@${r.shape.scale}`, r.build.label, r.minutes.toFixed(1), r.rounds,
                   where, w.one.toFixed(1), w.end.toFixed(1), w.ratio.toFixed(2), w.high.toFixed(1),
                   j.one.toFixed(1), j.end.toFixed(1), j.high.toFixed(1)].join('\t'));
    }
  }
}, ['--enable-precise-memory-info']);

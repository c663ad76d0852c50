// SPDX-License-Identifier: MIT
// The longest frames of the page where the game changes what it shows, the
// moments at which pictures come back into its memory (a page has no
// thread to decode them beside the frames): the level select opened, a
// level picked there, its intro closed, the play to the level-complete
// panel, the next level, the back button to the start menu, and NEW GAME.
// Each moment's figure is the longest the game's frame took (the browser's
// animation-frame callback, timed with performance.now) from the press to
// a second after the screen it leads to showed. A few rounds: the first
// one decodes everything for the first time whatever the build does.
//
//   node tests/web/hitches.mjs [rounds=3] [shapes=390x844@3,820x1180@2] [LABEL=]BUILD-DIR ...
//   e.g. node tests/web/hitches.mjs before=/tmp/old/build-web after=build-web
//
// Builds are measured one after another, shape after shape, each in a tab
// of its own. It judges nothing. With shots=DIR the last round's screens
// are saved there, a second after each moment, to be looked at side by side.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { SHAPES, clearLevel, dump, labelledBuilds, memoryMiB, mouseInput, press, printOnlyFailures,
         shapeContext, started, touchInput, waitFor, withServedBuilds } from './run.mjs';

const options = { rounds: '3', shapes: '390x844@3,820x1180@2', shots: '' };
const rest = [];
for (const arg of process.argv.slice(2)) {
  const at = arg.indexOf('=');
  if (at > 0 && arg.slice(0, at) in options) options[arg.slice(0, at)] = arg.slice(at + 1);
  else rest.push(arg);
}
const builds = labelledBuilds(rest);
const shapes = options.shapes.split(',').map((text) => {
  const m = /^(\d+)x(\d+)@(\d+(?:\.\d+)?)$/.exec(text);
  if (!m) throw new Error(`a shape is WIDTHxHEIGHT@SCALE, not ${text}`);
  const [width, height, scale] = [Number(m[1]), Number(m[2]), Number(m[3])];
  return SHAPES.find((s) => s.width === width && s.height === height && s.scale === scale) ||
         { name: text, width, height, scale, touch: true };
});
printOnlyFailures();

// Every animation-frame callback's start and length, before the page's own
// scripts ask for one.
const TIME_FRAMES = () => {
  window.kwirloFrames = [];
  const ask = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => ask((t) => {
    const start = performance.now();
    callback(t);
    window.kwirloFrames.push([start, performance.now() - start]);
    if (window.kwirloFrames.length > 4000) window.kwirloFrames.splice(0, 2000);
  });
};

const onStartMenu = (d) => d.menu && !d.level_select && !d.settings && d.ui_buttons.some((b) => b.id === 'menu_continue');
const now = (page) => page.evaluate(() => performance.now());

// The longest frame that began from `from` on, and the median frame of the
// same stretch.
async function framesSince(page, from) {
  const lengths = await page.evaluate((t) => window.kwirloFrames.filter(([s]) => s >= t).map(([, d]) => d), from);
  const sorted = [...lengths].sort((a, b) => a - b);
  return { longest: sorted.length ? sorted[sorted.length - 1] : NaN, median: sorted[Math.floor(sorted.length / 2)],
           frames: sorted.length };
}

async function shapeRun(browser, build, shape, rounds) {
  const context = await shapeContext(browser, shape);
  await context.addInitScript(TIME_FRAMES);
  const page = await context.newPage();
  const input = shape.touch ? touchInput(page, await context.newCDPSession(page)) : mouseInput(page);
  const moments = new Map();
  const note = (name, figure) => {
    if (!moments.has(name)) moments.set(name, []);
    moments.get(name).push(figure);
  };
  let last = false;
  const shot = async (name) => {
    if (!last || !options.shots) return;
    const dir = join(options.shots, `${shape.width}x${shape.height}@${shape.scale}`, build.label);
    mkdirSync(dir, { recursive: true });
    await page.locator('#canvas').screenshot({ path: join(dir, `${name.replaceAll(' ', '_')}.png`) });
  };
  // A press of `id`, then a second of the screen once `shows` holds.
  const moment = async (name, id, what, shows, timeout = 30000) => {
    const from = await now(page);
    await press(page, input, shape, id);
    await waitFor(page, what, shows, timeout);
    await page.waitForTimeout(1000);
    note(name, await framesSince(page, from));
    await shot(name);
  };
  try {
    await page.goto(`${build.url}?renderer=software`);
    await started(page);
    await waitFor(page, 'start menu', onStartMenu);
    // The levels' files come after the first frame: let them land.
    await page.waitForTimeout(5000);
    for (let round = 0; round < rounds; round++) {
      last = round === rounds - 1;
      await moment('level select', 'menu_continue', 'level select',
                   (d) => d.level_select && d.ui_buttons.some((b) => b.id === 'level_pick_1'));
      await moment('level picked', 'level_pick_1', 'level 1', (d) => !d.menu && d.level === 1 && d.intro);
      await moment('intro closed', 'intro_ok', 'live play', (d) => !d.intro && !d.menu);
      {
        const from = await now(page);
        await clearLevel(page, input, shape);
        await waitFor(page, 'the complete panel', (d) => d.complete, 15000);
        await page.waitForTimeout(1000);
        note('play to the complete panel', await framesSince(page, from));
        await shot('complete panel');
      }
      await moment('next level', 'level_complete', 'level 2', (d) => !d.menu && d.level === 2 && !d.complete);
      if ((await dump(page)).intro) await press(page, input, shape, 'intro_ok');
      await page.waitForTimeout(500);
      await moment('back to the start menu', 'back', 'start menu', onStartMenu);
      await moment('NEW GAME', 'menu_restart', 'level 1', (d) => !d.menu && d.level === 1);
      if ((await dump(page)).intro) await press(page, input, shape, 'intro_ok');
      await page.waitForTimeout(500);
      await moment('back again', 'back', 'start menu', onStartMenu);
    }
    return { moments, wasm: await memoryMiB(page) };
  } finally {
    await context.close();
  }
}

await withServedBuilds(builds, async (browser) => {
  const rounds = Number(options.rounds);
  console.log(`longest frame, ms, of each round (median frame of the same stretch in brackets); ${rounds} rounds`);
  for (const shape of shapes) {
    const name = `${shape.width}x${shape.height}@${shape.scale}`;
    const results = [];
    for (const build of builds) results.push({ build, ...(await shapeRun(browser, build, shape, rounds)) });
    for (const moment of results[0].moments.keys()) {
      for (const r of results) {
        const figures = r.moments.get(moment) || [];
        console.log(`${name}\t${r.build.label}\t${moment}\t` +
                    figures.map((f) => `${f.longest.toFixed(0)} (${f.median.toFixed(1)})`).join('\t'));
      }
    }
    for (const r of results) console.log(`${name}\t${r.build.label}\tWebAssembly memory at the end\t${r.wasm.toFixed(1)} MiB`);
  }
});

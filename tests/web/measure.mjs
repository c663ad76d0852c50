// SPDX-License-Identifier: MIT
// Frames per second of the page at every common shape, on the start menu and
// in play, drawn by SDL's software renderer (the page's default): counts the
// browser's animation frames (requestAnimationFrame) over a few seconds, and
// in play at the upright phone again with the processor slowed four times
// through the DevTools protocol. Prints the WebAssembly memory after each,
// and, as a session goes on: after the back button, the start menu and
// level 1 again; after that level is won; and after level 2, the back
// button and level 1 once more (memory never shrinks, so each figure is the
// highest the page has needed so far).
//
//   node tests/web/measure.mjs [LABEL=]BUILD-DIR ...
//   e.g. node tests/web/measure.mjs before=/tmp/old/build-web after=build-web
//
// Several builds are measured side by side, shape after shape, so that a
// noisy machine weighs on all of them alike. The goals are printed beside
// the figures; nothing here fails a build. A screenshot of play at each
// shape of the last build goes to KWIRLO_WEB_SHOTS (build-web-obj/shots).
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { SHAPES, clearLevel, framesPerSecond, intoLevelOne, labelledBuilds, launchesRed, memoryMiB,
         mouseInput, press, printOnlyFailures, shapeContext, started, touchInput, waitFor,
         withServedBuilds } from './run.mjs';

const GOAL_FPS = 58;
const GOAL_THROTTLED_FPS = 45;
const THROTTLE = 4;
const SECONDS = Number(process.env.KWIRLO_MEASURE_SECONDS || 3);
printOnlyFailures();
const shots = resolve(process.env.KWIRLO_WEB_SHOTS || 'build-web-obj/shots');
mkdirSync(shots, { recursive: true });

const builds = labelledBuilds(process.argv.slice(2));

async function measureShape(browser, build, shape, keepShot) {
  const context = await shapeContext(browser, shape);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const input = shape.touch ? touchInput(page, cdp) : mouseInput(page);
  const row = {};
  try {
    await page.goto(`${build.url}?renderer=software`);
    await started(page);
    await waitFor(page, 'start menu', (d) => d.menu && d.ui_buttons.some((b) => b.id === 'menu_continue'));
    await page.waitForTimeout(1000);
    row.menu = await framesPerSecond(page, SECONDS);
    await intoLevelOne(page, input, shape, `${build.label} ${shape.name}`);
    await launchesRed(page, input, shape, `${build.label} ${shape.name}`);
    row.play = await framesPerSecond(page, SECONDS);
    if (keepShot) await page.screenshot({ path: join(shots, `measure-${shape.name}-level.png`) });
    if (shape === SHAPES[0]) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
      row.throttled = await framesPerSecond(page, SECONDS);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    }
    row.memory = await memoryMiB(page);
    // The session goes on: back to the start menu, level 1 again, and won.
    const label = `${build.label} ${shape.name}`;
    await press(page, input, shape, 'back');
    await intoLevelOne(page, input, shape, label);
    await launchesRed(page, input, shape, label);
    await page.waitForTimeout(1000);
    row.again = await memoryMiB(page);
    await clearLevel(page, input, shape);
    await waitFor(page, `${label}: level complete`, (s) => s.complete || s.failed, 12000);
    await page.waitForTimeout(2500);
    row.won = await memoryMiB(page);
    // On to level 2, and from there back to level 1 once more.
    await press(page, input, shape, 'level_complete');
    const next = await waitFor(page, `${label}: level 2`, (s) => s.level === 2 && !s.complete);
    if (next.intro) await press(page, input, shape, 'intro_ok');
    await waitFor(page, `${label}: level 2 in play`, (s) => !s.intro && !s.menu);
    await page.waitForTimeout(1000);
    await press(page, input, shape, 'back');
    await intoLevelOne(page, input, shape, label);
    await launchesRed(page, input, shape, label);
    await page.waitForTimeout(1000);
    row.later = await memoryMiB(page);
  } catch (e) {
    row.error = e.message.split('\n')[0];
  } finally {
    await context.close();
  }
  return row;
}

const fmt = (v, goal) => (v === undefined ? '-' : `${v.toFixed(1)}${goal !== undefined && v < goal ? '*' : ''}`);

await withServedBuilds(builds, async (browser) => {
  console.log(`fps counted over ${SECONDS} s; goals: menu and play >= ${GOAL_FPS}, play with ${THROTTLE}x CPU ` +
              `throttling at ${SHAPES[0].name} >= ${GOAL_THROTTLED_FPS}; * marks a figure below its goal`);
  console.log(['shape', 'build', 'menu fps', 'play fps', `play ${THROTTLE}x slow`, 'wasm MiB', 'level again',
               'won', 'later'].join('\t'));
  for (const shape of SHAPES) {
    for (const build of builds) {
      const row = await measureShape(browser, build, shape, build === builds[builds.length - 1]);
      const name = `${shape.width}x${shape.height}@${shape.scale}`;
      console.log([name, build.label, fmt(row.menu, GOAL_FPS), fmt(row.play, GOAL_FPS),
                   fmt(row.throttled, GOAL_THROTTLED_FPS), fmt(row.memory), fmt(row.again),
                   fmt(row.won), fmt(row.later)].join('\t') +
                  (row.error ? `\t(${row.error})` : ''));
    }
  }
});

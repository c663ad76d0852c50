// SPDX-License-Identifier: MIT
// The browser version driven in headless Chromium, as a player would use it:
//   node tests/web/run.mjs [BUILD-DIR]       (make web-test)
// A phone-shaped page (390 x 844 CSS px, device pixel ratio 3, touch) plays
// into level 1 by taps and a pull on the red button, changes the language,
// reloads, and starts again with the server gone; a desktop-shaped page does
// the same first steps with the mouse; a phone page under an emulated
// autoplay rule is silent until its first tap and sounds after it; pages of
// every common shape show the game's column at one scale, clear of a
// phone's insets, with a line asking to turn a phone on its side upright.
// Screenshots go to KWIRLO_WEB_SHOTS
// (default: build-web-obj/shots). Any console error fails the run.
// tests/web/measure.mjs borrows the helpers exported here.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const root = resolve(process.argv[2] || 'build-web');
const shots = resolve(process.env.KWIRLO_WEB_SHOTS || 'build-web-obj/shots');
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

let failures = 0;
// A borrower of the helpers may want only the failures printed.
let printPasses = true;
export function printOnlyFailures() { printPasses = false; }

export function check(ok, what) {
  if (!ok || printPasses) console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
  return ok;
}

// Console errors and uncaught exceptions of every page, with where they came from.
const problems = [];
function watch(page, label) {
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`${label}: console error: ${m.text()}`);
    // A picture, font or sound the game looked for before it was there.
    else if (/missing (image|font)|cannot decode/.test(m.text())) problems.push(`${label}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`${label}: ${e.message}`));
}

// The game's state, with where the page shows its canvas (CSS pixels:
// left, top, width, height) and the canvas's own pixel size.
// For the measures beside the test: `work(browser)` with a headless browser
// (given `args` beside --no-sandbox) and every build served (build.url set),
// both closed after it, however it ends.
export async function withServedBuilds(builds, work, args = []) {
  const servers = [];
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
                                          args: ['--no-sandbox', ...args] });
  try {
    for (const build of builds) {
      const s = await serve(build.root);
      servers.push(s);
      build.url = s.url;
    }
    return await work(browser);
  } finally {
    await browser.close();
    for (const s of servers) s.server.close();
  }
}

export async function dump(page) {
  const [text, shown, pixels] = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return [Module.kwirloDump(), [r.left, r.top, r.width, r.height], [c.width, c.height]];
  });
  return { ...JSON.parse(text), page_canvas: shown, canvas_pixels: pixels };
}

const MENU_THEME = 'assets/audio/menu_bgm.ogg';
const LEVEL_THEME = 'assets/audio/level_bgm_1.ogg';
// What a first visit may download, everything counted, as sent gzipped.
const FIRST_VISIT_BYTES = 3e6;

// True once the service worker is active and its cache holds the game,
// the music included (waits for it a while).
async function offlineCopyReady(page, timeout = 20000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const ready = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg || !reg.active || reg.active.state !== 'activated') return false;
      const name = (await caches.keys()).find((n) => n.startsWith('kwirlo-'));
      if (!name) return false;
      const held = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname);
      return ['/', '/kwirlo.js', '/kwirlo.data', '/kwirlo.wasm', '/assets/audio/menu_bgm.ogg',
              '/assets/audio/level_bgm_1.ogg'].every((p) => held.includes(p));
    });
    if (ready) return true;
    await page.waitForTimeout(200);
  }
  return false;
}

export async function waitFor(page, what, test, timeout = 15000) {
  const until = Date.now() + timeout;
  let d;
  while (Date.now() < until) {
    d = await dump(page);
    if (test(d)) return d;
    await page.waitForTimeout(100);
  }
  check(false, `${what} (timed out)`);
  return d;
}

export async function started(page) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.kwirloDump &&
                                   document.getElementById('loading').style.display === 'none',
                             null, { timeout: 90000 });
  return dump(page);
}

// Viewport coordinates of the game to CSS pixels of the page, through where
// the page shows the canvas (the page's size itself is not needed).
// (Each axis on its own: a page that stretched its canvas is still driven
// where it shows things.)
export function toPage(d, css, x, y) {
  const [left, top, width, height] = d.page_canvas;
  const kx = width / d.window[0];
  const ky = height / d.window[1];
  return { x: left + (d.content[0] + x * d.pixel_scale) * kx, y: top + (d.content[1] + y * d.pixel_scale) * ky };
}

function buttonCentre(d, id) {
  const b = d.ui_buttons.find((u) => u.id === id);
  if (!b) return null;
  return { x: b.rect[0] + b.rect[2] / 2, y: b.rect[1] + b.rect[3] / 2 };
}

// A shape of input: taps and drags by touch (through the DevTools protocol,
// which sends real touch events) or by the mouse.
export function touchInput(page, cdp) {
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1 }] });
  return pointer(page, (p) => touch('touchStart', p), (p) => touch('touchMove', p), (p) => touch('touchEnd', p));
}

export function mouseInput(page) {
  return pointer(page, async (p) => { await page.mouse.move(p.x, p.y); await page.mouse.down(); },
                 (p) => page.mouse.move(p.x, p.y), () => page.mouse.up());
}

// Taps, drags and traces (a drag through several points: a slide from one
// launcher onto another and a pull from there) from a pointer's down, move
// and up.
function pointer(page, down, move, up) {
  const trace = async (points, steps = 12) => {
    await down(points[0]);
    for (let k = 1; k < points.length; k++) {
      const [from, to] = [points[k - 1], points[k]];
      for (let i = 1; i <= steps; i++) {
        await page.waitForTimeout(30);
        await move({ x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps });
      }
    }
    await page.waitForTimeout(80);
    await up(points[points.length - 1]);
  };
  return {
    async tap(p) { await down(p); await page.waitForTimeout(60); await up(p); },
    drag: (from, to, steps = 12) => trace([from, to], steps),
    trace,
  };
}

export async function press(page, input, css, id) {
  const d = await dump(page);
  const c = buttonCentre(d, id);
  if (!check(c !== null, `button ${id} is on screen`)) return false;
  await input.tap(toPage(d, css, c.x, c.y));
  return true;
}

// Pulls a launcher button away from `aim` (viewport coordinates) and lets go.
async function shoot(page, input, css, color, aim = null) {
  const d = await dump(page);
  const [bx, by] = d.buttons[color];
  let dx = 0;
  let dy = -1;
  if (aim) {
    const len = Math.hypot(aim[0] - bx, aim[1] - by) || 1;
    dx = (aim[0] - bx) / len;
    dy = (aim[1] - by) / len;
  }
  const pull = 2.4 * d.button_radius;
  await input.drag(toPage(d, css, bx, by), toPage(d, css, bx - dx * pull, by - dy * pull));
}

// The fraction of sampled canvas pixels that are not near black: a drawn
// screen is far from empty.
async function drawnShare(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const probe = document.createElement('canvas');
    probe.width = 60;
    probe.height = 130;
    const ctx = probe.getContext('2d');
    ctx.drawImage(c, 0, 0, probe.width, probe.height);
    const px = ctx.getImageData(0, 0, probe.width, probe.height).data;
    let lit = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 60) lit += 1;
    return lit / (px.length / 4);
  });
}

// The module's WebAssembly memory, MiB (it grows and is never given back:
// the most the page has needed so far).
export function memoryMiB(page) {
  return page.evaluate(() => Module.HEAP8.buffer.byteLength / 1048576);
}

// Builds to measure side by side from the command line: LABEL=DIR or DIR
// (labelled by itself), build-web when none is given.
export function labelledBuilds(args) {
  return (args.length ? args : ['build-web']).map((arg) => {
    const at = arg.indexOf('=');
    return at > 0 ? { label: arg.slice(0, at), root: arg.slice(at + 1) } : { label: arg, root: arg };
  });
}

export async function framesPerSecond(page, seconds = 3) {
  return page.evaluate((s) => new Promise((done) => {
    let n = 0;
    const t0 = performance.now();
    const tick = () => { n += 1; if (performance.now() - t0 < s * 1000) requestAnimationFrame(tick); else done(n / s); };
    requestAnimationFrame(tick);
  }), seconds);
}

// Into level 1 from the start menu: CONTINUE, the level, the intro's OK.
export async function intoLevelOne(page, input, css, label) {
  await waitFor(page, `${label}: start menu`, (d) => d.menu && d.ui_buttons.some((b) => b.id === 'menu_continue'));
  await press(page, input, css, 'menu_continue');
  await waitFor(page, `${label}: level select`, (d) => d.level_select && d.ui_buttons.some((b) => b.id === 'level_pick_1'));
  await press(page, input, css, 'level_pick_1');
  const intro = await waitFor(page, `${label}: level 1 intro`, (d) => !d.menu && d.level === 1 && d.intro);
  check(intro.level === 1 && intro.intro, `${label}: level 1 opens with its intro`);
  await press(page, input, css, 'intro_ok');
  const live = await waitFor(page, `${label}: live play`, (d) => !d.intro && !d.menu);
  check(!live.intro && live.balls.some((b) => b.target), `${label}: level 1 in play with its targets`);
}

export async function launchesRed(page, input, css, label) {
  const before = (await dump(page)).balls.filter((b) => b.target && b.color === 'red').length;
  await shoot(page, input, css, 'red');
  // The ball may pop its target before the next look: either shows the launch.
  const d = await waitFor(page, `${label}: red ball launched`, (s) => s.shots_used >= 1, 5000);
  const flying = d.balls.some((b) => !b.target && b.color === 'red');
  const popped = d.balls.filter((b) => b.target && b.color === 'red').length < before;
  check(d.shots_used === 1 && (flying || popped),
        `${label}: a pull and release on red launches a red ball (shots used ${d.shots_used}, ` +
        `${flying ? 'in flight' : popped ? 'popped its target' : 'not seen'})`);
}

// Plays the tutorial level to its end: the first colour of red, yellow, blue
// that still has a target, aimed at it, and again when a shot went astray.
export async function clearLevel(page, input, css) {
  for (let shot = 0; shot < 8; shot++) {
    let d = await dump(page);
    if (d.complete || d.complete_pending || d.failed) return;
    // Wait for balls in flight to finish first: a colour may not be fired again while its ball flies.
    d = await waitFor(page, 'no ball in flight', (s) => s.complete || s.complete_pending || !s.balls.some((b) => !b.target), 8000);
    const color = ['red', 'yellow', 'blue'].find((c) => d.balls.some((b) => b.target && b.color === c));
    if (!color || d.complete || d.complete_pending) return;
    const target = d.balls.find((b) => b.target && b.color === color);
    await shoot(page, input, css, color, target.position);
    await page.waitForTimeout(600);
  }
}

async function phone(server) {
  const profile = mkdtempSync(join(tmpdir(), 'kwirlo-web-'));
  const css = { width: 390, height: 844 };
  const options = { executablePath: chromiumPath, headless: true, viewport: css, deviceScaleFactor: 3,
                    isMobile: true, hasTouch: true, args: ['--no-sandbox', '--autoplay-policy=user-gesture-required'] };
  let context = await chromium.launchPersistentContext(profile, options);
  try {
    let page = context.pages()[0] || await context.newPage();
    watch(page, 'phone');
    const cdp = await context.newCDPSession(page);
    const touch = touchInput(page, cdp);
    server.sent.clear();
    await page.goto(server.url);
    let d = await started(page);
    check(await page.evaluate(() => [canvas.width, canvas.height].join('x')) === '1170x2532',
          'phone: the canvas has every device pixel (1170 x 2532)');
    // The first visit: the page, the game, its music after the first frame
    // and the offline copy, all of it.
    d = await waitFor(page, 'phone: the menu theme arrives', (s) => s.music === MENU_THEME, 30000);
    check(await offlineCopyReady(page), 'phone: the service worker holds the offline copy');
    const firstVisit = [...server.sent.values()].reduce((a, b) => a + b, 0);
    for (const [path, bytes] of [...server.sent.entries()].sort((a, b) => b[1] - a[1]))
      console.log(`info first visit ${path}: ${bytes} bytes`);
    check(firstVisit < FIRST_VISIT_BYTES,
          `phone: a first visit downloads ${(firstVisit / 1e6).toFixed(2)} MB (under ${FIRST_VISIT_BYTES / 1e6} MB)`);
    await page.waitForTimeout(800);
    check((await drawnShare(page)) > 0.5, 'phone: the start menu is drawn');
    await page.screenshot({ path: join(shots, 'phone-menu.png') });

    await intoLevelOne(page, touch, css, 'phone');
    await launchesRed(page, touch, css, 'phone');
    // A page sent to the background pauses live play.
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    d = await waitFor(page, 'phone: hidden page pauses', (s) => s.paused, 3000);
    check(d.paused, 'phone: a hidden page pauses live play');
    await page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await press(page, touch, css, 'pause');
    d = await waitFor(page, 'phone: play resumes', (s) => !s.paused, 3000);
    await page.waitForTimeout(400);
    await page.screenshot({ path: join(shots, 'phone-level.png') });

    await clearLevel(page, touch, css);
    d = await waitFor(page, 'phone: level complete', (s) => s.complete || s.failed, 12000);
    if (check(d.complete, 'phone: level 1 cleared by touch')) {
      await page.waitForTimeout(2500);
      await page.screenshot({ path: join(shots, 'phone-complete.png') });
    }

    // The language survives a reload (IndexedDB).
    await page.reload();
    d = await started(page);
    await waitFor(page, 'phone: menu after reload', (s) => s.menu && s.ui_buttons.some((b) => b.id === 'menu_settings'));
    await press(page, touch, css, 'menu_settings');
    await waitFor(page, 'phone: settings', (s) => s.settings && s.ui_buttons.some((b) => b.id === 'settings_lang_zh'));
    await press(page, touch, css, 'settings_lang_zh');
    d = await waitFor(page, 'phone: language 简体中文', (s) => s.language === 'zh');
    const level = d.highest_level;
    await page.waitForTimeout(500);  // the write-through to IndexedDB
    await page.reload();
    d = await started(page);
    check(d.language === 'zh', `phone: 简体中文 kept over a reload (language ${d.language})`);
    check(d.highest_level === level, `phone: progress kept over a reload (highest level ${d.highest_level})`);

    // The installed game starts with no network.
    check(await offlineCopyReady(page), 'phone: the service worker is active');
    const closed = new Promise((done) => server.server.close(done));
    server.server.closeAllConnections();
    await closed;
    await page.reload();
    d = await started(page);
    check(d.menu && d.language === 'zh', 'phone: a second load works with the server stopped');
    d = await waitFor(page, 'phone: the menu theme offline', (s) => s.music === MENU_THEME, 10000);
    check(d.music === MENU_THEME, 'phone: the music plays offline too');

    // A browser restart with the same profile keeps the progress too.
    await context.close();
    context = await chromium.launchPersistentContext(profile, options);
    page = context.pages()[0] || await context.newPage();
    watch(page, 'phone restarted');
    await page.goto(server.url);
    d = await started(page);
    check(d.language === 'zh' && d.highest_level === level, 'phone: progress kept over a browser restart (offline)');
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

async function desktop(server) {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  try {
    const css = { width: 1280, height: 800 };
    const context = await browser.newContext({ viewport: css, deviceScaleFactor: 1 });
    const page = await context.newPage();
    watch(page, 'desktop');
    await page.goto(server.url);
    await started(page);
    await page.waitForTimeout(500);
    check((await drawnShare(page)) > 0.2, 'desktop: the start menu is drawn');
    await page.screenshot({ path: join(shots, 'desktop-menu.png') });
    const mouse = mouseInput(page);
    await intoLevelOne(page, mouse, css, 'desktop');
    await launchesRed(page, mouse, css, 'desktop');
    await page.screenshot({ path: join(shots, 'desktop-level.png') });
    if (process.env.KWIRLO_WEB_FPS) {
      console.log(`info desktop software renderer: ${(await framesPerSecond(page)).toFixed(1)} fps`);
    }
    await context.close();
  } finally {
    await browser.close();
  }
}

// The page shapes players bring: phones upright (the whole screen, and with
// the browser's toolbars), a tablet, a laptop, a phone on its side.
export const SHAPES = [
  { name: 'phone', width: 390, height: 844, scale: 3, touch: true },
  { name: 'phone-toolbars', width: 390, height: 664, scale: 3, touch: true },
  { name: 'tablet', width: 820, height: 1180, scale: 2, touch: true },
  { name: 'laptop', width: 1280, height: 800, scale: 2, touch: false },
  { name: 'phone-sideways', width: 844, height: 390, scale: 3, touch: true },
];

export function shapeContext(browser, shape) {
  return browser.newContext({ viewport: { width: shape.width, height: shape.height }, deviceScaleFactor: shape.scale,
                              isMobile: shape.touch, hasTouch: shape.touch });
}

const TURN_UPRIGHT = { en: 'Turn your phone upright', zh: '请把手机竖过来' };

// How the page shows the game, and the turn lines it shows.
async function pageColumn(page) {
  return page.evaluate(() => {
    const rect = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
    const c = document.getElementById('canvas');
    const lines = [...document.querySelectorAll('.turn')].filter((e) => getComputedStyle(e).display !== 'none');
    return { shown: rect(c), pixels: [c.width, c.height], ratio: window.devicePixelRatio,
             page: [document.documentElement.clientWidth, document.documentElement.clientHeight],
             turn: lines.map((e) => ({ text: e.textContent, rect: rect(e) })) };
  });
}

// One shape's page against the rules of the column: the canvas shown one
// device pixel for one pixel (no stretch, and crisp), the game drawing no
// bars of its own, the column as large as the shape allows inside the page
// less its insets, and the turn line in the bars exactly when a touch page
// lies on its side.
function checkColumn(label, col, d, insets, sideways, language = 'en') {
  const [x, y, w, h] = col.shown;
  const [pw, ph] = col.pixels;
  check(Math.abs(pw - w * col.ratio) <= 1 && Math.abs(ph - h * col.ratio) <= 1,
        `${label}: no stretch: canvas ${pw} x ${ph} shown at ${w * col.ratio} x ${h * col.ratio} device pixels ` +
        `(aspect ${(pw / ph).toFixed(4)} drawn, ${(w / h).toFixed(4)} shown)`);
  check(d.window[0] === pw && d.window[1] === ph && Math.abs(d.content[2] - pw) < 0.5 &&
        Math.abs(d.content[3] - ph) < 0.5,
        `${label}: each frame is the column's pixels alone (content ${d.content.map((v) => v.toFixed(1)).join(', ')} ` +
        `of ${d.window.join(' x ')})`);
  const area = { left: insets.left, top: insets.top, right: col.page[0] - insets.right,
                 bottom: col.page[1] - insets.bottom };
  const inside = x >= area.left - 0.5 && y >= area.top - 0.5 && x + w <= area.right + 0.5 && y + h <= area.bottom + 0.5;
  const fills = (x - area.left <= 1 && area.right - x - w <= 1) || (y - area.top <= 1 && area.bottom - y - h <= 1);
  check(inside && fills, `${label}: the column (${col.shown.join(', ')}) fills the page less its insets ` +
        `(${area.left}, ${area.top} to ${area.right}, ${area.bottom})`);
  const clearOfColumn = col.turn.every((t) => t.rect[0] + t.rect[2] <= x + 0.5 || t.rect[0] >= x + w - 0.5);
  if (sideways) {
    check(col.turn.length === 2 && col.turn.every((t) => t.text === TURN_UPRIGHT[language]) && clearOfColumn,
          `${label}: the bars ask to turn the phone upright (${col.turn.map((t) => `"${t.text}"`).join(', ') || 'no line'})`);
  } else {
    check(col.turn.length === 0, `${label}: no turn line (${col.turn.length})`);
  }
}

async function shapes(server) {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  const none = { top: 0, right: 0, bottom: 0, left: 0 };
  // Insets as a phone with a notch and a home indicator has them, upright
  // and on its side; the DevTools protocol stands in for the phone.
  const cases = [...SHAPES.map((shape) => ({ shape, insets: none })),
    { shape: SHAPES[0], insets: { top: 47, right: 0, bottom: 34, left: 0 } },
    { shape: SHAPES[4], insets: { top: 0, right: 47, bottom: 21, left: 47 } }];
  try {
    for (const { shape, insets } of cases) {
      const withInsets = insets !== none;
      const label = `${shape.name} ${shape.width} x ${shape.height} @${shape.scale}${withInsets ? ' with insets' : ''}`;
      const context = await shapeContext(browser, shape);
      const page = await context.newPage();
      watch(page, label);
      const cdp = await context.newCDPSession(page);
      if (withInsets) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      await page.goto(server.url);
      let d = await started(page);
      d = await waitFor(page, `${label}: start menu`, (s) => s.menu && s.ui_buttons.some((b) => b.id === 'menu_settings'));
      const sideways = shape.touch && shape.width > shape.height;
      await page.waitForTimeout(300);
      checkColumn(label, await pageColumn(page), d, insets, sideways);
      await page.screenshot({ path: join(shots, `shape-${shape.name}${withInsets ? '-insets' : ''}.png`) });
      if (sideways && !withInsets) {
        // Play goes on in the column, by touch, and the line follows the
        // game's language.
        const touch = touchInput(page, cdp);
        await press(page, touch, shape, 'menu_settings');
        await waitFor(page, `${label}: settings`, (s) => s.settings && s.ui_buttons.some((b) => b.id === 'settings_lang_zh'));
        await press(page, touch, shape, 'settings_lang_zh');
        d = await waitFor(page, `${label}: language 简体中文`, (s) => s.language === 'zh');
        await page.waitForTimeout(200);
        checkColumn(`${label}, 简体中文`, await pageColumn(page), d, insets, true, 'zh');
        await press(page, touch, shape, 'settings_back');
        await intoLevelOne(page, touch, shape, label);
        await launchesRed(page, touch, shape, label);
        await page.screenshot({ path: join(shots, `shape-${shape.name}-level.png`) });
        // Turned upright: the page lays the column out again, the line goes.
        await page.setViewportSize({ width: shape.height, height: shape.width });
        d = await waitFor(page, `${label}: turned upright`, (s) => s.window[0] < s.window[1], 5000);
        await page.waitForTimeout(300);
        checkColumn(`${label}, turned upright`, await pageColumn(page), await dump(page), insets, false);
        await page.screenshot({ path: join(shots, `shape-${shape.name}-turned.png`) });
      }
      await context.close();
    }
  } finally {
    await browser.close();
  }
}

// Browsers without storage for the page: private windows that refuse
// IndexedDB outright, a full quota that fails the opening later, and none at
// all. Each init script runs before the page's own scripts.
const NO_STORAGE = [
  ['IndexedDB refused', () => {
    IDBFactory.prototype.open = function () { throw new DOMException('refused in a private window', 'InvalidStateError'); };
  }],
  ['IndexedDB over quota', () => {
    IDBFactory.prototype.open = function () {
      const request = {};
      setTimeout(() => {
        request.error = new DOMException('over quota', 'QuotaExceededError');
        if (request.onerror) request.onerror.call(request, { target: request, preventDefault() {} });
      }, 20);
      return request;
    };
  }],
  ['no IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { configurable: true, value: undefined }); }],
];

// The game plays on without storage and says once that nothing is saved.
async function withoutStorage(server) {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  try {
    for (const [label, breakStorage] of NO_STORAGE) {
      const css = { width: 1280, height: 800 };
      const context = await browser.newContext({ viewport: css, deviceScaleFactor: 1 });
      await context.addInitScript(breakStorage);
      const page = await context.newPage();
      watch(page, label);
      const said = [];
      page.on('console', (m) => { if (/progress will not be saved/.test(m.text())) said.push(m.text()); });
      await page.goto(server.url);
      await started(page);
      const mouse = mouseInput(page);
      // The player is told on the screen, from the start.
      let d = await waitFor(page, `${label}: the menu's notice`, (s) => s.menu_notice !== '', 5000);
      check(d.menu_notice === 'Progress not saved', `${label}: the start menu says "${d.menu_notice}"`);
      if (label === NO_STORAGE[0][0]) {
        await page.waitForTimeout(300);
        await page.screenshot({ path: join(shots, 'no-storage-menu.png') });
        // In the language chosen; choosing it is the first save moment,
        // which the settings panel answers.
        await press(page, mouse, css, 'menu_settings');
        await waitFor(page, `${label}: settings`, (s) => s.settings && s.ui_buttons.some((b) => b.id === 'settings_lang_zh'));
        await press(page, mouse, css, 'settings_lang_zh');
        await page.waitForTimeout(300);
        await page.screenshot({ path: join(shots, 'no-storage-settings.png') });
        await press(page, mouse, css, 'settings_back');
        d = await waitFor(page, `${label}: the menu's notice in Chinese`, (s) => !s.settings && s.menu_notice === '进度未保存', 3000);
        check(d.menu_notice === '进度未保存', `${label}: in 简体中文 the start menu says "${d.menu_notice}"`);
        await intoLevelOne(page, mouse, css, label);
      } else {
        await intoLevelOne(page, mouse, css, label);
        // Opening the level was the first save moment: said once play begins.
        d = await waitFor(page, `${label}: the prompt says it`, (s) => s.prompt === 'Progress not saved', 3000);
        check(d.prompt === 'Progress not saved', `${label}: when play begins the prompt says "${d.prompt}"`);
        if (label === NO_STORAGE[1][0]) await page.screenshot({ path: join(shots, 'no-storage-level.png') });
      }
      // Nothing more is said on the console then or later.
      await launchesRed(page, mouse, css, label);
      await page.waitForTimeout(300);
      check(said.length === 1 && /browser storage is unavailable/.test(said[0]),
            `${label}: one console line says progress will not be saved (${said.length}: ${said.join(' | ')})`);
      await context.close();
    }
  } finally {
    await browser.close();
  }
}

// The music comes after the first frame: held back, the game starts and
// plays in silence; let through, the theme of the screen starts.
async function musicLater(server) {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  try {
    const css = { width: 1280, height: 800 };
    const context = await browser.newContext({ viewport: css, deviceScaleFactor: 1 });
    let letThrough;
    const held = new Promise((ok) => { letThrough = ok; });
    await context.route('**/assets/audio/*_bgm*.ogg', async (route) => { await held; await route.continue(); });
    const page = await context.newPage();
    watch(page, 'music later');
    await page.goto(server.url);
    await started(page);
    const mouse = mouseInput(page);
    await intoLevelOne(page, mouse, css, 'music later');
    await launchesRed(page, mouse, css, 'music later');
    let d = await dump(page);
    check(d.music === '', `music later: level 1 plays in silence while the music is on its way (${d.music})`);
    letThrough();
    d = await waitFor(page, 'music later: the level theme starts', (s) => s.music === LEVEL_THEME, 15000);
    check(d.music === LEVEL_THEME, 'music later: the level theme starts when it arrives');
    await context.close();
  } finally {
    await browser.close();
  }
}

// A phone's autoplay rule, played out before the page's scripts: a sound
// context starts suspended and resume() does nothing until the page has
// been used by an event that counts (touchend, pointerup, click, keydown;
// not touchstart, not a mousedown on a touch screen). Our own flag, not
// navigator.userActivation, because the test driver's evaluations count as
// use there. Whatever reaches a context's speakers is also fed into an
// analyser, and the loudest sample of each 50 ms is kept with the
// context's state and clock.
function phoneAutoplayRule() {
  let used = false;
  for (const type of ['touchend', 'pointerup', 'click', 'keydown']) {
    window.addEventListener(type, (e) => {
      if (e.isTrusted && !(type === 'pointerup' && e.pointerType === 'mouse')) used = true;
    }, true);
  }
  const Real = window.AudioContext;
  const resume = Real.prototype.resume;
  Real.prototype.resume = function () { return used ? resume.call(this) : Promise.resolve(); };
  const connect = AudioNode.prototype.connect;
  const listened = [];
  window.kwirloHeard = [];
  window.AudioContext = class extends Real {
    constructor(options) {
      super(options);
      if (!used) this.suspend();
      const analyser = this.createAnalyser();
      analyser.fftSize = 2048;
      const mute = this.createGain();
      mute.gain.value = 0;
      connect.call(connect.call(analyser, mute), this.destination);
      listened.push({ ctx: this, analyser, samples: new Float32Array(2048) });
    }
  };
  AudioNode.prototype.connect = function (target, ...rest) {
    const mine = listened.find((l) => l.ctx === this.context);
    if (mine && target === this.context.destination) connect.call(this, mine.analyser);
    return connect.call(this, target, ...rest);
  };
  setInterval(() => {
    const game = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    for (const l of listened) {
      l.analyser.getFloatTimeDomainData(l.samples);
      const peak = l.samples.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
      const context = l.ctx === game ? 'game' : l.ctx === window.otherSound ? 'other' : '';
      window.kwirloHeard.push({ context, state: l.ctx.state, time: l.ctx.currentTime, peak });
    }
  }, 50);
}

// Sound on a touch-only phone: silent until the first tap, then the game's
// context and any other context of the page run.
async function soundOnFirstTap(server) {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  try {
    const css = { width: 390, height: 844 };
    const context = await browser.newContext({ viewport: css, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await context.addInitScript(phoneAutoplayRule);
    const page = await context.newPage();
    watch(page, 'first tap');
    const touch = touchInput(page, await context.newCDPSession(page));
    await page.goto(server.url);
    await started(page);
    // Another sound on the page, started before the player has touched it.
    await page.evaluate(() => { window.otherSound = new AudioContext(); });
    await waitFor(page, 'first tap: the menu theme is playing', (s) => s.music === MENU_THEME, 30000);
    await page.waitForTimeout(1500);
    const before = await page.evaluate(() => window.kwirloHeard.splice(0));
    const game = before.filter((h) => h.context === 'game');
    check(game.length >= 8 && game.every((h) => h.state === 'suspended' && h.peak === 0) &&
          game[0].time === game[game.length - 1].time,
          `first tap: before any tap the game's sound is suspended and ${game.length} samples of it are silent ` +
          `(clock at ${game.length ? game[game.length - 1].time.toFixed(3) : '-'} s, loudest ` +
          `${Math.max(0, ...game.map((h) => h.peak)).toFixed(3)})`);
    await page.screenshot({ path: join(shots, 'first-tap-menu.png') });
    await press(page, touch, css, 'menu_continue');
    // A busy machine samples less often: listen until a few samples have run.
    const after = [];
    for (let waited = 0; waited < 8000 && after.filter((h) => h.context === 'game' && h.state === 'running').length < 8;
         waited += 250) {
      await page.waitForTimeout(250);
      after.push(...await page.evaluate(() => window.kwirloHeard.splice(0)));
    }
    const states = ['game', 'other'].map((c) => after.filter((h) => h.context === c).map((h) => h.state).pop());
    const heard = after.filter((h) => h.context === 'game' && h.state === 'running');
    const loudest = Math.max(0, ...heard.map((h) => h.peak));
    check(states[0] === 'running' && states[1] === 'running',
          `first tap: after one tap the game's sound context and the page's other one run (${states.join(', ')})`);
    check(heard.length > 5 && heard[heard.length - 1].time > heard[0].time && loudest > 0.01,
          `first tap: the menu theme is heard after it (clock ${heard.length ? heard[0].time.toFixed(2) : '-'} -> ` +
          `${heard.length ? heard[heard.length - 1].time.toFixed(2) : '-'} s, loudest ${loudest.toFixed(3)})`);
    await context.close();
  } finally {
    await browser.close();
  }
}

// The first screen on a phone's link, as the DevTools protocol shapes it
// (cache off, a fresh profile): what comes before the first menu frame, by
// the page's own resource timing, and when that frame is drawn. The goal
// is the menu within 2 s on 9 Mbps with 150 ms of latency, which a slow
// machine may miss, so the time is printed and the bytes are checked. On
// the slow link a player who picks a level at once waits for its files,
// and the loading screen is looked at.
const FIRST_SCREEN_BYTES = 1.2e6;
const LINKS = [
  { name: '9 Mbps, 150 ms', bits: 9e6, latency: 150, goal: 2.0 },
  { name: '1.6 Mbps, 300 ms', bits: 1.6e6, latency: 300 },
];

async function firstScreen(server) {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  try {
    // A phone's browser is running already when the game's link is opened:
    // its own start-up (a first page, of another site) is not the game's.
    const warm = await browser.newPage();
    await warm.setContent('<p>another page</p>');
    await warm.close();
    for (const link of LINKS) {
      const css = { width: 390, height: 844 };
      const context = await browser.newContext({ viewport: css, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      const page = await context.newPage();
      const label = `first screen on ${link.name}`;
      watch(page, label);
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: link.latency, downloadThroughput: link.bits / 8, uploadThroughput: link.bits / 8 });
      await page.goto(server.url, { waitUntil: 'commit' });
      if (!link.goal) {
        // Half way: the logo is up and the bar part way along.
        await page.waitForTimeout(3000);
        const look = await page.evaluate(() => ({
          logo: document.getElementById('logo').complete && document.getElementById('logo').naturalWidth,
          bar: parseFloat(document.querySelector('#bar > div').style.width) || 0,
          shown: getComputedStyle(document.getElementById('loading')).display !== 'none',
          fonts: [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family),
        }));
        await page.screenshot({ path: join(shots, 'loading-screen.png') });
        check(look.shown && look.logo > 0 && look.bar > 0 && look.bar < 100,
              `${label}: the loading screen shows the logo and its bar at ${look.bar.toFixed(0)} % after 3 s`);
      }
      await page.waitForFunction(() => performance.getEntriesByName('kwirlo-first-frame').length > 0, null,
                                 { timeout: 90000 });
      const first = await page.evaluate(() => {
        const at = performance.getEntriesByName('kwirlo-first-frame')[0].startTime;
        const entries = [performance.getEntriesByType('navigation')[0], ...performance.getEntriesByType('resource')];
        return { at, started: entries.filter((e) => e.startTime < at).map((e) => new URL(e.name).pathname) };
      });
      if (!link.goal) {
        // A level picked at once waits for its files, and says so.
        const touch = touchInput(page, cdp);
        await press(page, touch, css, 'menu_continue');
        await waitFor(page, `${label}: level select`, (s) => s.level_select);
        await press(page, touch, css, 'level_pick_1');
        const d = await waitFor(page, `${label}: the pick waits`, (s) => s.menu_notice !== '', 3000);
        await page.screenshot({ path: join(shots, 'level-waits-for-files.png') });
        check(d.menu && d.menu_notice === 'Loading...',
              `${label}: a level picked before its files came waits on the menu ("${d.menu_notice}")`);
        const level = await waitFor(page, `${label}: level 1 once its files are here`, (s) => !s.menu && s.intro, 60000);
        check(!level.menu && level.level === 1, `${label}: level 1 starts when its files are here`);
      }
      // Everything that was asked for before the first frame, as it came.
      await waitFor(page, `${label}: the menu theme`, (s) => s.music === MENU_THEME || !s.menu, 90000);
      // By when each was asked for, not by name: the same file fetched again
      // later (the icon, for the manifest) is not part of the first screen.
      const bytes = await page.evaluate((at) => {
        const entries = [performance.getEntriesByType('navigation')[0], ...performance.getEntriesByType('resource')];
        return entries.filter((e) => e.startTime < at)
          .map((e) => [new URL(e.name).pathname, e.transferSize, e.responseEnd]);
      }, first.at);
      const total = bytes.reduce((a, [, n]) => a + n, 0);
      const pack = await page.evaluate(() => performance.getEntriesByType('resource')
        .filter((e) => e.name.endsWith('/kwirlo-later.data')).map((e) => e.responseEnd)[0] || 0);
      console.log(`info ${label}: before the first menu frame ${bytes.map(([p, n]) => `${p} ${n}`).join(', ')}`);
      console.log(`info ${label}: ${(total / 1e6).toFixed(3)} MB before the first menu frame, drawn at ` +
                  `${(first.at / 1000).toFixed(2)} s; the levels' files in by ${(pack / 1000).toFixed(2)} s` +
                  (link.goal ? ` (goal: ${link.goal.toFixed(1)} s, ${first.at / 1000 <= link.goal ? 'met' : 'NOT met'})` : ''));
      check(bytes.length >= first.started.length && total <= FIRST_SCREEN_BYTES,
            `${label}: ${(total / 1e6).toFixed(3)} MB before the first menu frame (at most ${FIRST_SCREEN_BYTES / 1e6} MB)`);
      if (link.goal) await page.screenshot({ path: join(shots, 'first-menu-frame.png') });
      await context.close();
    }
  } finally {
    await browser.close();
  }
}

// Two tabs of the game in one browser: the second says in one line that the
// game is open in another tab, and what it does is never written over the
// first one's progress. Once the first tab is gone, a new one writes again.
async function secondTab(server) {
  const profile = mkdtempSync(join(tmpdir(), 'kwirlo-web-'));
  const css = { width: 390, height: 844 };
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, viewport: css, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    args: ['--no-sandbox'] });
  try {
    const first = context.pages()[0] || await context.newPage();
    watch(first, 'first tab');
    await first.goto(server.url);
    let d = await started(first);
    check(d.menu_notice === '', `second tab: the first tab's menu has no notice ("${d.menu_notice}")`);
    const firstTouch = touchInput(first, await context.newCDPSession(first));
    await waitFor(first, 'first tab: settings open', (s) => s.ui_buttons.some((b) => b.id === 'menu_settings'));
    await press(first, firstTouch, css, 'menu_settings');
    await waitFor(first, 'first tab: settings', (s) => s.settings && s.ui_buttons.some((b) => b.id === 'settings_lang_zh'));
    await press(first, firstTouch, css, 'settings_lang_zh');
    await first.waitForTimeout(500);

    const second = await context.newPage();
    watch(second, 'second tab');
    await second.goto(server.url);
    d = await started(second);
    d = await waitFor(second, 'second tab: its notice', (s) => s.menu_notice !== '', 5000);
    check(d.language === 'zh' && d.menu_notice === '游戏已在另一个标签页中打开：这里的进度不会保存',
          `second tab: reads the progress (language ${d.language}) and says "${d.menu_notice}"`);
    await second.waitForTimeout(300);
    await second.screenshot({ path: join(shots, 'second-tab.png') });
    const secondTouch = touchInput(second, await context.newCDPSession(second));
    await waitFor(second, 'second tab: settings open', (s) => !s.settings && s.ui_buttons.some((b) => b.id === 'menu_settings'));
    await press(second, secondTouch, css, 'menu_settings');
    await waitFor(second, 'second tab: settings', (s) => s.settings && s.ui_buttons.some((b) => b.id === 'settings_lang_zh_hant'));
    await press(second, secondTouch, css, 'settings_lang_zh_hant');
    await waitFor(second, 'second tab: 繁體中文', (s) => s.language === 'zh_hant');
    await second.waitForTimeout(500);
    // What the browser keeps (the game's folder in IndexedDB) is the first
    // tab's choice, not the second's.
    const kept = await second.evaluate(() => new Promise((done) => {
      const open = indexedDB.open('/libsdl/kwirlo');
      open.onerror = () => done('no database');
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/libsdl/kwirlo/kwirlo_progress.cfg');
        get.onsuccess = () => done(get.result ? new TextDecoder().decode(get.result.contents) : 'no file');
        get.onerror = () => done('no file');
      };
    }));
    const keptLanguage = (/language\s*=\s*"?(\w+)/.exec(kept) || [])[1];
    check(keptLanguage === 'zh', `second tab: the kept progress still has the first tab's language (${keptLanguage})`);
    await second.close();

    // The first tab, reloaded, finds its own progress; holding the lock
    // again, it writes and says nothing.
    await first.reload();
    d = await started(first);
    check(d.language === 'zh' && d.menu_notice === '',
          `second tab: the first tab's progress is untouched by it (language ${d.language}, notice "${d.menu_notice}")`);
    await first.close();
    const third = await context.newPage();
    watch(third, 'third tab');
    await third.goto(server.url);
    d = await started(third);
    await third.waitForTimeout(300);
    d = await dump(third);
    check(d.menu_notice === '', `second tab: with the others closed a new tab writes again ("${d.menu_notice}")`);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

// The home-screen icons: the manifest offers maskable ones, which fill
// their square and keep the balls inside the middle circle of 80 % that
// every mask leaves (a ball's saturated colour outside it would be cut).
async function icons(server) {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage({ viewport: { width: 760, height: 420 } });
    await page.goto(`${server.url}manifest.webmanifest`);
    const manifest = await (await page.request.get(`${server.url}manifest.webmanifest`)).json();
    const maskable = manifest.icons.filter((i) => i.purpose.split(' ').includes('maskable'));
    check(['192x192', '512x512'].every((size) => maskable.some((i) => i.sizes === size)),
          `icons: the manifest has maskable icons of ${maskable.map((i) => i.sizes).join(', ')}`);
    await page.setContent('<body style="margin:0;background:#fff"></body>');
    for (const icon of [...manifest.icons]) {
      const look = await page.evaluate(async ([url, size]) => {
        const image = new Image();
        image.src = url;
        await image.decode();
        const c = document.createElement('canvas');
        c.width = c.height = size;
        const ctx = c.getContext('2d');
        ctx.drawImage(image, 0, 0);
        const px = ctx.getImageData(0, 0, size, size).data;
        let opaque = true, outside = 0, inside = 0, nOut = 0, nIn = 0;
        for (let y = 0; y < size; y++) {
          for (let x = 0; x < size; x++) {
            const i = 4 * (y * size + x);
            const hi = Math.max(px[i], px[i + 1], px[i + 2]), lo = Math.min(px[i], px[i + 1], px[i + 2]);
            const ball = hi - lo > 110 && hi > 170;
            if (px[i + 3] < 255) opaque = false;
            if (Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) > 0.4 * size) { nOut++; outside += ball; }
            else { nIn++; inside += ball; }
          }
        }
        return { width: image.naturalWidth, opaque, outside: outside / nOut, inside: inside / nIn };
      }, [new URL(icon.src, server.url).href, Number(icon.sizes.split('x')[0])]);
      const tag = `icons: ${icon.src} (${icon.purpose})`;
      check(`${look.width}x${look.width}` === icon.sizes, `${tag} is ${look.width} px as listed`);
      if (icon.purpose.includes('maskable'))
        check(look.opaque && look.outside < 0.002 && look.inside > 0.1,
              `${tag} fills its square and keeps the balls in the safe circle ` +
              `(${(100 * look.outside).toFixed(2)} % ball outside, ${(100 * look.inside).toFixed(0)} % inside)`);
    }
    // As two home screens cut them: a circle, the smallest mask, and a rounded square.
    await page.setContent(`<body style="margin:0;display:flex;gap:24px;padding:24px;background:#ddd">
      ${['50%', '22%'].map((r) => `<img src="${server.url}icon-maskable-512.png" style="width:160px;border-radius:${r}">` +
        `<img src="${server.url}icon-maskable-192.png" style="width:160px;border-radius:${r}">`).join('')}</body>`);
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(shots, 'maskable-icons.png') });
  } finally {
    await browser.close();
  }
}

// Frame rate of a level on the phone page with each renderer (information only).
async function measure(url) {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  try {
    for (const renderer of ['software', 'webgl']) {
      const css = { width: 390, height: 844 };
      const context = await browser.newContext({ viewport: css, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      const page = await context.newPage();
      await page.goto(`${url}?renderer=${renderer}`);
      await started(page);
      await intoLevelOne(page, touchInput(page, await context.newCDPSession(page)), css, renderer);
      console.log(`info ${renderer}: ${(await framesPerSecond(page, 5)).toFixed(1)} fps in level 1 at 1170 x 2532`);
      await context.close();
    }
  } finally {
    await browser.close();
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  mkdirSync(shots, { recursive: true });
  const started_at = Date.now();
  const server = await serve(root);
  try {
    if (process.env.KWIRLO_WEB_FPS) await measure(server.url);
    // KWIRLO_WEB_ONLY=name,name runs only those steps (while working on one).
    const only = (process.env.KWIRLO_WEB_ONLY || '').split(',').filter(Boolean);
    for (const step of [desktop, shapes, firstScreen, soundOnFirstTap, withoutStorage, secondTab, icons, musicLater, phone])
      if (!only.length || only.includes(step.name)) await step(server);
  } catch (e) {
    check(false, `the run ended early: ${e.stack || e}`);
  } finally {
    server.server.close();
  }
  for (const p of problems) console.log(`FAIL ${p}`);
  failures += problems.length;
  console.log(`${failures ? 'FAILED' : 'passed'} in ${((Date.now() - started_at) / 1000).toFixed(0)} s; screenshots in ${shots}`);
  process.exit(failures ? 1 : 0);
}

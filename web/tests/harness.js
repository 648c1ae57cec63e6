// Shared by the browser tests and tools/web_figures: serves the built page,
// starts Debian's chromium through playwright-core and opens phone-sized tabs.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');

const ROOT = path.resolve(__dirname, '..', '..');
const WWW = process.env.CLUTCH_WWW || path.join(ROOT, 'build', 'web', 'www');
const SHOTS = path.join(ROOT, 'build', 'web', 'screenshots');
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function chromiumPath() {
  if (process.env.CLUTCH_CHROMIUM) return process.env.CLUTCH_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (e) { /* try the next name */ }
  }
  throw new Error('no chromium on PATH (Debian package "chromium")');
}

// The server also counts what it sends: `sent()` is every answer since the
// last `resetSent()` ({path, bytes} of its body) and `wireBytes()` all bytes
// its connections wrote, headers included.
async function startServer() {
  if (!fs.existsSync(path.join(WWW, 'clutch.wasm'))) throw new Error(`${WWW} has no build: run cmake --build build/web`);
  let answers = [];
  let wire = 0;
  const sockets = new Set();
  const server = serve(WWW, 0, '127.0.0.1', null, (p, bytes) => answers.push({ path: p, bytes }));
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => { wire += s.bytesWritten; sockets.delete(s); });
  });
  await new Promise((resolve, reject) => { server.on('listening', resolve); server.on('error', reject); });
  const open = () => [...sockets].reduce((n, s) => n + s.bytesWritten, 0);
  let base = 0;
  return {
    server,
    url: `http://127.0.0.1:${server.address().port}/`,
    sent: () => answers.slice(),
    wireBytes: () => wire + open() - base,
    resetSent: () => { answers = []; base = wire + open(); },
  };
}

async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
}

// Console errors and page errors of a tab, for the "no error" checks.
function watchErrors(page) {
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
  return errors;
}

// The game booted and drew a few frames (on whatever scene it opened).
async function waitBooted(page, timeout = 30000) {
  await page.waitForFunction(() => window.clutch && window.clutch.ready && window.clutch.frames() > 3, null, { timeout });
}

// The main scene runs: past the loading scene (and its consent screen).
async function waitReady(page, timeout = 30000) {
  await waitBooted(page, timeout);
  await page.waitForFunction(() => {
    const s = window.clutch.state();
    return s.scene === 'main' && s.frame > 2;
  }, null, { timeout });
}

// A played game: before the game boots, the page writes the keys of a save
// past consent and the tutorial (the game's own seeding; keys a test writes
// itself stay). Every test that starts "a played game" starts it this way.
async function playedGame(context) {
  await context.addInitScript(() => { window.clutchTestSeed = 'played'; });
}

// A returning player past the first run: a phone (with `contextOptions`, a
// locale say) whose save holds a usual played game and `keys` on top. The
// keys are written once per tab, so a reload keeps what the game saved since.
async function returningPlayer(browser, url, keys = {}, contextOptions = {}) {
  const context = await browser.newContext({ ...PHONE, ...contextOptions });
  await playedGame(context);
  await context.addInitScript((extra) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    const save = { SessionCount: 'i:1', FirstTimePlayer: 'i:1', LastMenuSelected: 'i:1',
      Earnings: 'f:5000', Gems: 'i:10', ...extra };
    for (const [k, v] of Object.entries(save)) localStorage.setItem(`clutch-club:${k}`, v);
  }, keys);
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(url);
  await waitReady(page);
  return { context, page, errors };
}

// The set-up every browser test file shares: one server and one chromium for
// the file's tests, closed after the last. Call it once at a file's top level
// (node's runner wants its hooks per file); the fields are set once the
// first test runs: `url`, `browser`, and `served` (startServer's object).
function suite() {
  const { before, after } = require('node:test');
  const env = { served: null, url: null, browser: null };
  before(async () => {
    env.served = await startServer();
    env.url = env.served.url;
    env.browser = await launch();
  });
  after(async () => {
    if (env.browser) await env.browser.close();
    if (env.served) env.served.server.close();
  });
  return env;
}

// Waits until the game has drawn `n` more frames: enough for a tap to be
// taken and its answer drawn, however fast or slow the machine is.
async function frames(page, n = 2, timeout = 30000) {
  const start = await page.evaluate(() => window.clutch.frames());
  await page.waitForFunction((end) => window.clutch.frames() >= end, start + n, { timeout });
}

// Waits until the game has run `seconds` of its own time (a bounce, a fade,
// a slide): never short on a loaded machine, where a frame's step is capped
// and the game's time falls behind the clock's.
async function settle(page, seconds, timeout = 30000) {
  const start = await page.evaluate(() => window.clutch.time());
  await page.waitForFunction((end) => window.clutch.time() >= end, start + seconds,
    { timeout: timeout + seconds * 1000 });
}

// Waits until the element's box has stayed put for `still` frames: a popup
// whose bounce is over, a list whose fling has run out.
async function stands(page, elementPath, still = 3, timeout = 30000) {
  await page.waitForFunction(({ p, n }) => {
    const b = window.clutch.box(p);
    const key = [b.shown, b.x, b.y, b.width, b.height].map(String).join(' ');
    const seen = window.__clutchStands || (window.__clutchStands = {});
    const frame = window.clutch.frames();
    if (!seen[p] || seen[p].key !== key) { seen[p] = { key, since: frame }; return false; }
    return frame - seen[p].since >= n;
  }, { p: elementPath, n: still }, { timeout });
  await page.evaluate((p) => { delete window.__clutchStands[p]; }, elementPath);
}

// Waits until `check()` (run here, in node) is true: a request the test's
// route has seen, say.
async function until(check, timeout = 30000, what = 'the condition') {
  const end = Date.now() + timeout;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(`${what} did not come within ${timeout} ms`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

const state = (page) => page.evaluate(() => window.clutch.state());
const box = (page, elementPath) => page.evaluate((p) => window.clutch.box(p), elementPath);
const shown = async (page, elementPath) => (await box(page, elementPath)).shown;

// Local time `minutes` ago as the save writes it.
function minutesAgo(minutes) {
  const pad = (n) => String(n).padStart(2, '0');
  const t = new Date(Date.now() - minutes * 60000);
  return `${t.getFullYear()}-${pad(t.getMonth() + 1)}-${pad(t.getDate())}T${pad(t.getHours())}:${pad(t.getMinutes())}:${pad(t.getSeconds())}`;
}

async function tap(page, elementPath) {
  const box = await page.evaluate((p) => window.clutch.box(p), elementPath);
  if (!box.shown) throw new Error(`${elementPath} is not shown`);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// A tap, then `seconds` of the game's time (at least two frames), so the
// next step sees what the tap showed.
async function touch(page, elementPath, seconds = 0.15) {
  await tap(page, elementPath);
  await settle(page, seconds);
}

// The page's visibility as a switch to another app or tab would change it.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function screenshot(page, name) {
  fs.mkdirSync(SHOTS, { recursive: true });
  const file = path.join(SHOTS, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

// The arena opened from tournament `tournament`'s button (the first tap
// assigns the team, the second opens the arena).
async function openArena(page, tournament = 0) {
  const button = `Tournament${tournament}/btn/btn-bg-tournaments`;
  await tap(page, button);
  await page.waitForFunction((t) => window.clutch.state().tournament === t, tournament);
  await tap(page, button);
  await page.waitForFunction(() => window.clutch.state().arena === true);
}

// Several fingers that land together and lift together, through the
// browser's own touch events (the page sees one pointer per finger).
async function fingers(cdp, points) {
  const touchPoints = points.map(([x, y], i) => ({ x, y, id: i + 1 }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// `n` points inside the arena's tap zone, in CSS pixels.
async function zonePoints(page, n) {
  const zone = await box(page, 'battleScreenBoxColliderTouchZone');
  const out = [];
  for (let i = 0; i < n; i++) {
    out.push([zone.x + zone.width * (0.15 + 0.7 * ((i % 4) / 3)), zone.y + zone.height * (0.55 + 0.1 * Math.floor(i / 4))]);
  }
  return out;
}

module.exports = {
  PHONE, WWW, SHOTS, startServer, launch, watchErrors, waitBooted, waitReady, playedGame, returningPlayer, tap, setHidden, screenshot,
  suite, frames, settle, stands, touch, until, state, box, shown, minutesAgo, openArena, fingers, zonePoints,
};

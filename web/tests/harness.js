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

async function tap(page, elementPath) {
  const box = await page.evaluate((p) => window.clutch.box(p), elementPath);
  if (!box.shown) throw new Error(`${elementPath} is not shown`);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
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

module.exports = {
  PHONE, WWW, SHOTS, startServer, launch, watchErrors, waitBooted, waitReady, playedGame, returningPlayer, tap, setHidden, screenshot,
};

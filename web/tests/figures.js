// The browser build's figures, measured in Debian's chromium as the browser
// tests run it (headless, software rendering, a 390 x 844 phone at device
// pixel ratio 3): per state of play, the main thread's time per frame from a
// trace (everything it does: input, the frame callback, style, paint and the
// canvas's raster in the commit) and the interval between frames, beside the
// frame callback's own time; the first drawn frame, cold, on localhost and
// over a throttled connection; a first visit as the server counts it; the
// JS heap and the module's memory after start, a long play and many popups.
// tools/web_figures prints a whole run; figures.test.js runs it short.
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('./harness.js');

// The Chromium flags of these figures: the browser tests' own (harness.js).
const FLAGS = 'headless, --no-sandbox, --disable-gpu-sandbox, --autoplay-policy=no-user-gesture-required; ' +
  'software rendering (no GPU in the run)';

const pct = (xs, p) => {
  if (!xs.length) return NaN;
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(p * (s.length - 1) + 0.5))];
};
const spread = (xs) => ({
  median: pct(xs, 0.5), p95: pct(xs, 0.95), mean: xs.reduce((a, b) => a + b, 0) / xs.length, most: Math.max(...xs),
});
// The main thread's budget for a frame (a 60 fps frame leaves the rest to
// the browser and the phone).
const BUDGET_MS = 6;

// --------------------------------------------------------------- traces
// The main-thread picture of a stretch of frames: Chromium's tracing through
// the DevTools protocol, on the browser's own session (the renderer's main
// thread is in it with everything it did).
const TRACE_CATEGORIES = ['toplevel', 'devtools.timeline', '__metadata'];

async function startTrace(browser, categories = TRACE_CATEGORIES) {
  const cdp = await browser.newBrowserCDPSession();
  await cdp.send('Tracing.start', {
    traceConfig: { includedCategories: categories, excludedCategories: ['*'] },
    transferMode: 'ReturnAsStream',
  });
  return {
    async stop() {
      const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
      await cdp.send('Tracing.end');
      const { stream } = await complete;
      let text = '';
      for (;;) {
        const chunk = await cdp.send('IO.read', { handle: stream, size: 1 << 20 });
        text += chunk.base64Encoded ? Buffer.from(chunk.data, 'base64').toString('utf8') : chunk.data;
        if (chunk.eof) break;
      }
      await cdp.send('IO.close', { handle: stream });
      await cdp.detach();
      const parsed = JSON.parse(text);
      return Array.isArray(parsed) ? parsed : parsed.traceEvents;
    },
  };
}

// The renderer's main thread in a trace (the one that ran the page's
// animation frames) and its outermost tasks, in time order.
function mainThreadTasks(events) {
  const names = new Map();
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  }
  const frameCount = new Map();
  for (const e of events) {
    if (e.name !== 'FireAnimationFrame') continue;
    const key = `${e.pid}:${e.tid}`;
    if (names.get(key) === 'CrRendererMain') frameCount.set(key, (frameCount.get(key) || 0) + 1);
  }
  const main = [...frameCount.entries()].sort((a, b) => b[1] - a[1])[0];
  if (!main) throw new Error('the trace has no animation frame of the page');
  const onMain = (e) => `${e.pid}:${e.tid}` === main[0];
  const tasks = events.filter((e) => onMain(e) && e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' && e.dur >= 0)
    .sort((a, b) => a.ts - b.ts);
  // Only the outermost tasks (a nested run loop's tasks are inside them).
  const top = [];
  let end = -Infinity;
  for (const t of tasks) {
    if (t.ts >= end) {
      top.push(t);
      end = t.ts + t.dur;
    }
  }
  const fires = events.filter((e) => onMain(e) && e.name === 'FireAnimationFrame').map((e) => e.ts).sort((a, b) => a - b);
  return { top, fires };
}

// Per frame of the page, the main thread's busy milliseconds: the top-level
// tasks of the renderer's main thread, split at each animation frame's task.
// The renderer is the one whose main thread ran the page's animation frames.
function mainThreadPerFrame(events) {
  const { top, fires } = mainThreadTasks(events);
  // A frame starts with the task that runs its animation frame.
  const starts = [];
  let ti = 0;
  for (const f of fires) {
    while (ti + 1 < top.length && top[ti + 1].ts <= f) ti++;
    if (top[ti] && top[ti].ts <= f && (!starts.length || starts[starts.length - 1] !== top[ti].ts)) starts.push(top[ti].ts);
  }
  const perFrame = [];
  let k = 0;
  for (let i = 0; i + 1 < starts.length; i++) {
    let busy = 0;
    while (k < top.length && top[k].ts < starts[i]) k++;
    while (k < top.length && top[k].ts < starts[i + 1]) busy += top[k++].dur;
    perFrame.push(busy / 1000);
  }
  return perFrame;
}

// ----------------------------------------------------------- the states
const NINE_ROWS = { AmtOfResidualIncomeRowsUnlocked: 'i:9', LastMenuSelected: 'i:2', Earnings: 'f:2500000' };
for (let r = 0; r < 9; r++) NINE_ROWS[`${r}_times_purchased`] = 'i:5';

// The 2x running for the next two hours (universal time, as the game saves it).
function twoTimesRunning() {
  return { ClockEndMultiplier: `s:${new Date(Date.now() + 2 * 3600e3).toISOString().slice(0, 19)}` };
}

async function fingers(cdp, points) {
  const touchPoints = points.map(([x, y], i) => ({ x, y, id: i + 1 }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function openArena(page) {
  const button = 'Tournament0/btn/btn-bg-tournaments';
  await h.tap(page, button);
  await page.waitForFunction(() => window.clutch.state().tournament === 0);
  await h.tap(page, button);
  await page.waitForFunction(() => window.clutch.state().arena === true);
}

async function fourFingerPoints(page) {
  const zone = await page.evaluate(() => window.clutch.box('battleScreenBoxColliderTouchZone'));
  return [0, 1, 2, 3].map((i) => [zone.x + zone.width * (0.15 + 0.7 * (i / 3)), zone.y + zone.height * 0.6]);
}

const popupIs = (page, name) => page.waitForFunction((n) => window.clutch.state().popup === n, name);

// One opening and closing of each popup in turn, as a player taps them: the
// settings, the statistics over them, the store; `count` says how many
// openings so far. Stops at the next popup once `done()` says so.
async function openPopups(page, done, count = () => {}) {
  const open = async (path, name) => {
    await h.tap(page, path);
    await popupIs(page, name);
    count();
    await page.waitForTimeout(650);  // its opening, to the end of the bounce
  };
  while (!done()) {
    await open('settings_button', 'settings_menu_popup');
    await open('statistics_btn', 'statistics_popup');
    // The back key closes popups one at a time, whatever was under them.
    while (await page.evaluate(() => window.clutch.state().popup) !== null) {
      const was = await page.evaluate(() => window.clutch.state().popup);
      await page.keyboard.press('Escape');
      await page.waitForFunction((w) => window.clutch.state().popup !== w, was);
    }
    if (done()) break;
    await open('store_btn', 'generalStore');
    await page.keyboard.press('Escape');
    await popupIs(page, null);
    await page.waitForTimeout(200);
  }
}

// Each state: how a phone gets there (`open`), and what the player keeps
// doing while it is measured (`drive`, until `done()`).
const STATES = [
  {
    name: 'income menu, nine businesses, 2x running',
    open: (browser, url) => h.returningPlayer(browser, url, { ...NINE_ROWS, ...twoTimesRunning() }),
  },
  {
    name: 'arena, four fingers tapping, coins and bubbles',
    open: async (browser, url) => {
      const tab = await h.returningPlayer(browser, url, { LastMenuSelected: 'i:0' });
      await openArena(tab.page);
      tab.cdp = await tab.context.newCDPSession(tab.page);
      tab.points = await fourFingerPoints(tab.page);
      return tab;
    },
    // About eight lifts a second, so coins fall; a bubble comes every 5 to 24 s.
    drive: async (tab, done) => {
      while (!done()) {
        await fingers(tab.cdp, tab.points);
        await tab.page.waitForTimeout(125);
      }
    },
    warmMs: 6000,
  },
  {
    name: 'store open',
    open: async (browser, url) => {
      const tab = await h.returningPlayer(browser, url, { ...NINE_ROWS });
      await h.tap(tab.page, 'store_btn');
      await popupIs(tab.page, 'generalStore');
      return tab;
    },
  },
  {
    name: 'popups opening (settings, statistics, store)',
    open: (browser, url) => h.returningPlayer(browser, url, { ...NINE_ROWS }),
    drive: (tab, done) => openPopups(tab.page, done),
  },
  {
    name: 'German, income menu, nine businesses, 2x running',
    open: (browser, url) => h.returningPlayer(browser, url, { ...NINE_ROWS, ...twoTimesRunning() }, { locale: 'de-DE' }),
  },
];

// How the page painted the frames between two of its counts: the shares of
// frames not drawn (nothing changed), drawn whole and drawn in part, and the
// share of the screen a partial one drew, on average.
function paintShares(a, b) {
  const frames = b.frames - a.frames;
  const partial = b.partial - a.partial;
  return {
    skipped: (b.skipped - a.skipped) / frames,
    whole: (b.whole - a.whole) / frames,
    partial: partial / frames,
    area: partial ? (b.area - a.area) / partial : 0,
  };
}

// A state over `frames` frames: the main thread per frame from a trace, the
// interval between frames and the frame callback's own time from the page.
async function measureState(browser, url, state, { frames = 600, warmMs = 1500 } = {}) {
  const tab = await state.open(browser, url);
  try {
    let stop = false;
    const driving = state.drive ? state.drive(tab, () => stop) : Promise.resolve();
    await tab.page.waitForTimeout(state.warmMs !== undefined ? Math.min(state.warmMs, warmMs * 4) : warmMs);
    const trace = await startTrace(browser);
    const paintedBefore = await tab.page.evaluate(() => window.clutch.paintStats());
    const first = await tab.page.evaluate(() => window.clutch.frames());
    await tab.page.waitForFunction((n) => window.clutch.frames() >= n, first + frames, { timeout: frames * 200, polling: 250 });
    const events = await trace.stop();
    const paintedAfter = await tab.page.evaluate(() => window.clutch.paintStats());
    stop = true;
    await driving;
    const costs = (await tab.page.evaluate((n) => window.clutch.frameCosts(n), frames + 1)).slice(-(frames + 1));
    const intervals = [];
    for (let i = 1; i < costs.length; i++) intervals.push(costs[i][2] - costs[i - 1][2]);
    const main = mainThreadPerFrame(events);
    const commands = (await tab.page.evaluate(() => window.clutch.drawList())).length;
    return {
      state: state.name,
      frames: costs.length - 1,
      traced: main.length,
      main: spread(main),
      overBudget: main.filter((x) => x > BUDGET_MS).length / main.length,
      interval: spread(intervals),
      callback: spread(costs.slice(1).map((c) => c[0] + c[1])),
      game: spread(costs.slice(1).map((c) => c[0])),
      paint: spread(costs.slice(1).map((c) => c[1])),
      commands,
      painted: paintedBefore && paintedAfter ? paintShares(paintedBefore, paintedAfter) : null,
      errors: tab.errors.slice(),
    };
  } finally {
    await tab.context.close();
  }
}

// ------------------------------------------------------- first frames
// Through the consent screen on a fresh save, by touch, to the main scene.
async function throughConsent(page) {
  await h.waitBooted(page);
  await h.tap(page, 'checkBox');
  await page.waitForFunction(() => window.clutch.state().loading.ticked);
  await h.tap(page, 'agreeButton');
  await h.waitReady(page);
}

// Navigation to the first drawn frame on a fresh save, cold (a new context
// each time): on localhost, and at 1.6 Mbps with a 150 ms round trip.
async function firstFrames(browser, url, { runs = 3 } = {}) {
  const once = async (throttled) => {
    const context = await browser.newContext({ ...h.PHONE, serviceWorkers: 'block' });
    try {
      const page = await context.newPage();
      if (throttled) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', {
          offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
        });
      }
      await page.goto(url, { waitUntil: 'commit' });
      await page.waitForFunction(() => window.clutch && window.clutch.frames() > 0, null, { timeout: 90000 });
      return await page.evaluate(() => window.clutch.firstFrameAt());
    } finally {
      await context.close();
    }
  };
  const local = [];
  const slow = [];
  for (let i = 0; i < runs; i++) local.push(await once(false));
  for (let i = 0; i < runs; i++) slow.push(await once(true));
  return { local, slow };
}

// In the page: whether every sound is rendered (a build from before the page
// could say so had 26).
const allSounds = () => (window.clutch.soundsLeft ? window.clutch.soundsLeft() === 0
  : Object.keys(window.clutch.soundRenders()).length >= 26);

// A fresh start, traced from the first drawn frame until every sound is
// rendered (the music a step at a time in idle slices): the main thread's
// longest tasks in that time, which is how long a touch could wait behind
// them. Also the page's own count of its rendering slices, and the task that
// painted the first frame (the loading card is up until it ends, so nothing
// waits behind it but the frame itself).
async function startupTasks(browser, url) {
  const context = await browser.newContext({ ...h.PHONE, serviceWorkers: 'block' });
  try {
    const page = await context.newPage();
    const trace = await startTrace(browser, [...TRACE_CATEGORIES, 'blink.user_timing']);
    await page.goto(url);
    await page.waitForFunction(() => window.clutch && window.clutch.frames() > 0, null, { timeout: 60000 });
    await page.waitForFunction(allSounds, null, { timeout: 60000, polling: 100 });
    await page.waitForTimeout(200);
    const events = await trace.stop();
    // (A build from before the sounds came in slices has no count of them.)
    const slices = await page.evaluate(() => (window.clutch.soundSlices ? window.clutch.soundSlices() : null));
    const { top } = mainThreadTasks(events);
    // The page marks the moment its first frame's pictures are there, in the
    // task that then paints it: from the next task on.
    const mark = events.find((e) => e.name === 'clutch:art');
    if (!mark) throw new Error('the trace has no mark of the first frame');
    const painting = top.filter((t) => t.ts <= mark.ts).pop();
    const after = top.filter((t) => t.ts > mark.ts);
    const ms = after.map((t) => t.dur / 1000).sort((a, b) => b - a);
    return {
      tasks: ms.length, longest: ms.slice(0, 3), over16: ms.filter((x) => x > 16).length,
      over50: ms.filter((x) => x > 50).length, slices, firstPaintMs: painting ? painting.dur / 1000 : NaN,
    };
  } finally {
    await context.close();
  }
}

function group(f) {
  return f.endsWith('.wasm') ? 'wasm' : f === 'clutch.js' ? 'js (emscripten)'
    : f.startsWith('content/art/') || f === 'art.json' ? 'art' : f.startsWith('content/sounds/') ? 'sounds'
      : f === 'content.json' ? 'content (tables, translations)'
        : f.startsWith('fonts/') ? 'fonts' : f.startsWith('icons/') ? 'icons' : 'page (html, js, css, manifest)';
}

// What the service worker keeps, as the server sends it to a browser that
// takes Brotli.
function buildSizes(www = h.WWW) {
  const listing = JSON.parse(fs.readFileSync(path.join(www, 'assets.json'), 'utf8'));
  const groups = {};
  let total = 0;
  for (const f of [...listing.files.map((x) => (x === './' ? 'index.html' : x)), 'assets.json', 'sw.js']) {
    const file = path.join(www, f);
    const n = fs.existsSync(`${file}.br`) ? fs.statSync(`${file}.br`).size : fs.statSync(file).size;
    const g = group(f);
    groups[g] = (groups[g] || 0) + n;
    total += n;
  }
  return { groups, total };
}

// A whole first visit on a fresh save: through consent, until the service
// worker has what it keeps and the server has been quiet for two seconds.
// Bytes on the wire include the headers. Also what rendering the sounds cost.
async function firstVisit(browser, served, { quietMs = 2000 } = {}) {
  const context = await browser.newContext({ ...h.PHONE });
  try {
    const page = await context.newPage();
    served.resetSent();
    await page.goto(served.url);
    await throughConsent(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    let count = -1;
    while (count !== served.sent().length) {
      count = served.sent().length;
      await page.waitForTimeout(quietMs);
    }
    const answers = served.sent();
    const groups = {};
    for (const a of answers) {
      const g = group(a.path.replace(/^\//, ''));
      groups[g] = groups[g] || { bytes: 0, n: 0 };
      groups[g].bytes += a.bytes;
      groups[g].n += 1;
    }
    await page.waitForFunction(allSounds, null, { timeout: 60000, polling: 200 });
    const renders = Object.entries(await page.evaluate(() => window.clutch.soundRenders()));
    const longest = renders.sort((a, b) => b[1] - a[1])[0];
    const slices = await page.evaluate(() => (window.clutch.soundSlices ? window.clutch.soundSlices() : null));
    return {
      wire: served.wireBytes(), answers: answers.length, groups,
      sounds: { clips: renders.length, ms: renders.reduce((n, [, ms]) => n + ms, 0), longest, slices },
    };
  } finally {
    await context.close();
  }
}

// ------------------------------------------------------------- memory
async function memoryNow(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  const wasm = await page.evaluate(() => window.clutch.wasmMemory());
  return { heap: heap.usedSize, wasm };
}

// The JS heap (after a collection) and the module's memory: after start,
// after `minutes` of play (the game run ahead in its longest frames, 0.1 s,
// each one painted; tabs, the store and a purchase between), and after
// `openings` popup openings on top.
async function memory(browser, url, { minutes = 30, openings = 200 } = {}) {
  const tab = await h.returningPlayer(browser, url, { ...NINE_ROWS });
  const { context, page } = tab;
  try {
    const cdp = await context.newCDPSession(page);
    await page.waitForTimeout(1000);
    const start = await memoryNow(page, cdp);
    const menus = ['team_tab', 'tournament_tab', 'income_tab'];
    const play = async (seconds) => {
      if (!(await page.evaluate((s) => window.clutch.playFor(s), seconds))) throw new Error('the game stopped in play');
    };
    const t0 = Date.now();
    for (let m = 0; m < minutes; m++) {
      await h.tap(page, menus[m % menus.length]);
      await play(20);
      if (m % menus.length === 2) await h.tap(page, 'Row0/buy_button');
      await h.tap(page, 'store_btn');
      await play(20);
      await page.keyboard.press('Escape');
      await play(20);
    }
    const played = await memoryNow(page, cdp);
    const playedWallS = (Date.now() - t0) / 1000;
    let opened = 0;
    await openPopups(page, () => opened >= openings, () => { opened++; });
    const popups = await memoryNow(page, cdp);
    return { start, played, popups, minutes, openings: opened, playedWallS, errors: tab.errors.slice() };
  } finally {
    await context.close();
  }
}

module.exports = {
  BUDGET_MS, FLAGS, STATES, pct, spread, startTrace, mainThreadTasks, mainThreadPerFrame, measureState, firstFrames,
  startupTasks, buildSizes, firstVisit, memory, throughConsent,
};

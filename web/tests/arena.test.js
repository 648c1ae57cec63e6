// The battle arena in a phone-sized headless chromium, by touch: opened from
// a running tournament, several fingers at once, a coin collected, a skill
// unlocked and fired, a bubble popped, left by its own button; screenshots
// of each moment and the frame cost while four fingers tap.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');

let server;
let url;
let browser;

before(async () => {
  ({ server, url } = await h.startServer());
  browser = await h.launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// A returning player on the tournament menu, past the first run.
const returningPlayer = (extra = {}) => h.returningPlayer(browser, url, { LastMenuSelected: 'i:0', ...extra });

async function openArena(page, tournament = 0) {
  const button = `Tournament${tournament}/btn/btn-bg-tournaments`;
  await h.tap(page, button);
  await page.waitForFunction((t) => window.clutch.state().tournament === t, tournament);
  await h.tap(page, button);
  await page.waitForFunction(() => window.clutch.state().arena === true);
}

const detail = (page) => page.evaluate(() => window.clutch.state().arena_detail);

// Several fingers that land together and lift together, through the
// browser's own touch events (the page sees one pointer per finger).
async function fingers(cdp, points) {
  const touchPoints = points.map(([x, y], i) => ({ x, y, id: i + 1 }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Points inside the tap zone, in CSS pixels.
async function zonePoints(page, n) {
  const zone = await page.evaluate(() => window.clutch.box('battleScreenBoxColliderTouchZone'));
  const out = [];
  for (let i = 0; i < n; i++) {
    out.push([zone.x + zone.width * (0.15 + 0.7 * ((i % 4) / 3)), zone.y + zone.height * (0.55 + 0.1 * Math.floor(i / 4))]);
  }
  return out;
}

test('the arena opens from a running tournament and several fingers tap at once', async () => {
  const { context, page, errors } = await returningPlayer();
  await openArena(page);
  await page.waitForTimeout(700);  // the first visit's hint, the bar's first coach taps
  await h.screenshot(page, 'arena_rest');
  const cdp = await context.newCDPSession(page);
  const before = (await detail(page)).taps_since_coin;
  await fingers(cdp, await zonePoints(page, 3));
  await page.waitForFunction((b) => window.clutch.state().arena_detail.taps_since_coin === b + 3, before);
  // A fifth finger in the same moment is not looked at.
  await fingers(cdp, await zonePoints(page, 5));
  await page.waitForFunction((b) => window.clutch.state().arena_detail.taps_since_coin === b + 7, before);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a coin falls after sixteen taps and pays when touched; a skill unlocks and fires', async () => {
  const { context, page, errors } = await returningPlayer();
  await openArena(page);
  const cdp = await context.newCDPSession(page);
  const points = await zonePoints(page, 4);
  // Four fingers at a time until a coin is on its way down.
  while ((await detail(page)).coins === 0) await fingers(cdp, points);
  await fingers(cdp, points);
  await page.waitForTimeout(120);
  await h.screenshot(page, 'arena_coins');
  const money = (await page.evaluate(() => window.clutch.state())).money;
  const coin = await page.evaluate(() => window.clutch.box('gold-money-coin-copy'));
  await page.touchscreen.tap(coin.x + coin.width / 2, coin.y + coin.height / 2);
  await page.waitForFunction((m) => window.clutch.state().money > m, money);
  // The starter skill in column 0 opens with the first full bar.
  while ((await detail(page)).column_on < 0) await fingers(cdp, points);
  await page.waitForTimeout(300);
  await h.tap(page, 'skillColumn0');
  await page.waitForFunction(() => window.clutch.state().arena_detail.coin_threshold === 3);
  for (let i = 0; i < 4; i++) await fingers(cdp, points);
  await page.waitForTimeout(250);
  await h.screenshot(page, 'arena_skill');
  assert.equal((await detail(page)).column_on, -1);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a bubble drifts by and pops for its bonus; the back button leaves the arena', async () => {
  const { context, page, errors } = await returningPlayer();
  await page.clock.install();
  await page.reload();
  await h.waitReady(page);
  await openArena(page);
  for (let s = 0; s < 30 && (await detail(page)).bubbles === 0; s++) await page.clock.runFor(1000);
  await page.clock.runFor(1500);
  await h.screenshot(page, 'arena_bubbles');
  const state = await page.evaluate(() => window.clutch.state());
  const bubble = await page.evaluate(() => window.clutch.box('bubble_copy'));
  assert.ok(bubble.shown);
  await page.touchscreen.tap(bubble.x + bubble.width / 2, bubble.y + bubble.height / 2);
  await page.clock.runFor(1200);
  const after = await page.evaluate(() => window.clutch.state());
  const gained = after.gems > state.gems || after.tournament_time_left < state.tournament_time_left - 1 ||
    after.arena_detail.energy_units !== state.arena_detail.energy_units ||
    /\+0\.5%/.test((await page.evaluate(() => window.clutch.drawList())).map((c) => (c.runs || []).map((r) => r.t || '').join('')).join('|'));
  assert.ok(gained, 'the bubble gave its bonus');
  await h.tap(page, 'BackBtnBattleScreen');
  await page.clock.runFor(100);
  assert.equal((await page.evaluate(() => window.clutch.state())).arena, false);
  assert.deepEqual(errors, []);
  await context.close();
});

test('frame cost with the arena open, coins falling, bubbles drifting and four fingers tapping', async () => {
  const { context, page, errors } = await returningPlayer();
  await openArena(page);
  const cdp = await context.newCDPSession(page);
  const points = await zonePoints(page, 4);
  // Four fingers lifting about eight times a second for twenty seconds: the
  // coins of the last ten seconds fall, bubbles come every 5 to 24 s.
  const start = await page.evaluate(() => window.clutch.frames());
  const end = Date.now() + 20000;
  while (Date.now() < end) {
    await fingers(cdp, points);
    await page.waitForTimeout(100);
  }
  const frames = (await page.evaluate(() => window.clutch.frames())) - start;
  const costs = await page.evaluate((n) => window.clutch.frameCosts(n), Math.min(frames, 600));
  const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(p * (s.length - 1) + 0.5))]; };
  const game = costs.map((c) => c[0]);
  const both = costs.map((c) => c[0] + c[1]);
  const d = await detail(page);
  console.log(`arena frame cost over ${costs.length} frames (coins ${d.coins}, bubbles ${d.bubbles}): ` +
    `game median ${pct(game, 0.5).toFixed(2)} ms, p95 ${pct(game, 0.95).toFixed(2)} ms; ` +
    `game + paint median ${pct(both, 0.5).toFixed(2)} ms, p95 ${pct(both, 0.95).toFixed(2)} ms`);
  assert.ok(costs.length > 100);
  assert.deepEqual(errors, []);
  await context.close();
});

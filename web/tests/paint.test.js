// How the page draws, in a phone-sized headless chromium: it reads each
// frame as words from the module's memory and finds there what the draw
// list's JSON says; it paints only what changed, and what it shows is what
// drawing the whole frame again shows, on every screen, in the arena, with
// popups coming and going; a frame where nothing changed is not drawn; a
// popup growing in is drawn once on its own canvas while the browser scales
// it; the settings popup does not ask the browser for the notification
// permission each frame.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');

const env = h.suite();

const NINE_ROWS = { AmtOfResidualIncomeRowsUnlocked: 'i:9', LastMenuSelected: 'i:2', Earnings: 'f:2500000' };
for (let r = 0; r < 9; r++) NINE_ROWS[`${r}_times_purchased`] = 'i:5';

const popup = (page) => page.evaluate(() => window.clutch.state().popup);
const touch = (page, path, settle = 150) => h.touch(page, path, settle / 1000);

// The page's reading of this frame's words against the module's JSON of it,
// read in the same moment (no frame between).
async function readingAgainstJson(page) {
  return page.evaluate(() => {
    const read = window.clutch.drawList();
    const json = window.clutch.drawListText();
    // -0 and 0 are one position; the JSON writes what the words say as either.
    return JSON.stringify([read, json], (k, v) => (Object.is(v, -0) ? 0 : v));
  });
}

async function sameReading(page, where) {
  const [read, json] = JSON.parse(await readingAgainstJson(page));
  assert.ok(read.length > 20, `${where}: a frame was drawn`);
  assert.equal(read.length, json.length, `${where}: as many commands`);
  for (let i = 0; i < read.length; i++) assert.deepEqual(read[i], json[i], `${where}: command ${i}`);
}

// The screen against the same frame drawn whole: no pixel off by more than
// a rounding, and (at rest) none but a few at all.
async function sameAsWhole(page, where) {
  let d;
  for (let i = 0; i < 20; i++) {
    d = await page.evaluate(() => window.clutch.repaintDifference());
    if (!d.moving && !d.approximate) break;
    await h.settle(page, 0.05);
  }
  assert.ok(!d.moving, `${where}: nothing growing in`);
  assert.ok(d.most <= 2, `${where}: a pixel ${d.most} off what the whole frame draws, in ${JSON.stringify(d.box)}`);
  assert.ok(d.differing < d.pixels / 100, `${where}: ${d.differing} pixels differ`);
  return d;
}

test('the page reads the words of every screen as the module\'s JSON says', async () => {
  const { context, page, errors } = await h.returningPlayer(env.browser, env.url, NINE_ROWS);
  await h.settle(page, 0.5);
  await sameReading(page, 'income, nine businesses');
  await touch(page, 'store_btn', 900);
  assert.equal(await popup(page), 'generalStore');
  await sameReading(page, 'store');
  await page.keyboard.press('Escape');
  await touch(page, 'tournament_tab', 300);
  await sameReading(page, 'tournaments');
  await context.close();

  const german = await h.returningPlayer(env.browser, env.url, NINE_ROWS, { locale: 'de-DE' });
  await h.settle(german.page, 0.5);
  await sameReading(german.page, 'German');
  assert.deepEqual([...errors, ...german.errors], []);
  await german.context.close();
});

test('painted in parts, every screen shows what drawing its whole frame shows', async () => {
  const { context, page, errors } = await h.returningPlayer(env.browser, env.url, { ...NINE_ROWS, LastMenuSelected: 'i:0' });
  const start = await page.evaluate(() => window.clutch.paintStats());
  // The arena: rings, coins and the bar under four fingers.
  await touch(page, 'Tournament0/btn/btn-bg-tournaments');
  await touch(page, 'Tournament0/btn/btn-bg-tournaments', 600);
  assert.equal((await page.evaluate(() => window.clutch.state())).arena, true);
  const cdp = await context.newCDPSession(page);
  const zone = await page.evaluate(() => window.clutch.box('battleScreenBoxColliderTouchZone'));
  const touchPoints = [0, 1, 2, 3].map((i) => ({ x: zone.x + zone.width * (0.15 + 0.23 * i), y: zone.y + zone.height * 0.6, id: i + 1 }));
  for (let i = 0; i < 30; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await h.settle(page, 0.06);
  }
  await sameAsWhole(page, 'arena');
  await touch(page, 'BackBtnBattleScreen', 300);
  // The income menu under popups that come and go.
  await touch(page, 'income_tab', 400);
  await sameAsWhole(page, 'income');
  await touch(page, 'settings_button', 900);
  assert.equal(await popup(page), 'settings_menu_popup');
  await sameAsWhole(page, 'settings over the income menu');
  await touch(page, 'statistics_btn', 900);
  await sameAsWhole(page, 'statistics');
  while (await popup(page)) {
    await page.keyboard.press('Escape');
    await h.settle(page, 0.3);
  }
  await sameAsWhole(page, 'popups closed');
  await touch(page, 'store_btn', 900);
  await touch(page, 'tabSkills', 500);
  await sameAsWhole(page, 'store, skills');
  await page.keyboard.press('Escape');
  await touch(page, 'team_tab', 500);
  await sameAsWhole(page, 'team');
  const stats = await page.evaluate(() => window.clutch.paintStats());
  assert.ok(stats.partial - start.partial > 20, 'frames were painted in part');
  assert.ok(stats.skipped - start.skipped > 20, 'frames with nothing new were not painted');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a frame where nothing changed is not drawn, and a popup grows in on its own canvas', async () => {
  const { context, page, errors } = await h.returningPlayer(env.browser, env.url, { LastMenuSelected: 'i:1' });
  await h.settle(page, 0.5);
  const a = await page.evaluate(() => window.clutch.paintStats());
  await h.settle(page, 1);
  const b = await page.evaluate(() => window.clutch.paintStats());
  assert.ok(b.frames - a.frames > 20);
  assert.ok(b.skipped - a.skipped > (b.frames - a.frames) / 2, `the team menu at rest: ${JSON.stringify([a, b])}`);
  assert.equal(b.whole, a.whole, 'nothing drawn whole');

  // While the settings grow in, a canvas of their own shows them, scaled by
  // the browser, at least once less than grown; then they are on the page's.
  await page.evaluate(() => {
    window.__scales = [];
    const look = () => {
      const layer = document.querySelector('canvas#game + canvas');
      if (layer && layer.style.display !== 'none') window.__scales.push(layer.style.transform);
      if (window.__scales.length < 200) requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  await touch(page, 'settings_button', 900);
  const scales = await page.evaluate(() => window.__scales);
  assert.ok(scales.some((t) => /^matrix\(0\.\d+,/.test(t)), `scaled while growing: ${scales.slice(0, 5).join(' | ')}`);
  const d = await sameAsWhole(page, 'settings grown');
  assert.equal(d.lifted, false, 'grown, the settings are drawn on the page\'s canvas');
  await h.screenshot(page, 'paint_settings_grown');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the settings popup asks the browser for the notification permission once, not every frame', async () => {
  const context = await env.browser.newContext({ ...h.PHONE });
  await h.playedGame(context);
  await context.addInitScript(() => {
    window.__permissionReads = 0;
    const real = Object.getOwnPropertyDescriptor(Notification, 'permission');
    Object.defineProperty(Notification, 'permission', {
      configurable: true,
      get() { window.__permissionReads++; return real.get.call(this); },
    });
  });
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  await page.goto(env.url);
  await h.waitReady(page);
  await touch(page, 'settings_button', 900);
  assert.equal(await popup(page), 'settings_menu_popup');
  const before = await page.evaluate(() => [window.__permissionReads, window.clutch.frames()]);
  await h.settle(page, 1);
  const later = await page.evaluate(() => [window.__permissionReads, window.clutch.frames()]);
  assert.ok(later[1] - before[1] > 30, 'frames ran');
  assert.ok(later[0] - before[0] <= 1, `read ${later[0] - before[0]} times in ${later[1] - before[1]} frames`);
  assert.deepEqual(errors, []);
  await context.close();
});

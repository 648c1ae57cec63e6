// Phone conventions in the browser: a phone held sideways is asked to be
// turned upright (a wide desktop window keeps the centred portrait game),
// and a purchase reaches navigator.vibrate, never with the sound effects off
// (which events pulse, and how long, the native audio tests hold).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');

const env = h.suite();

// A played game in a tab of this shape; `vibrations` records navigator.vibrate.
async function open(contextOptions, keys = {}) {
  const context = await env.browser.newContext({ serviceWorkers: 'block', ...contextOptions });
  await h.playedGame(context);
  await context.addInitScript((extra) => {
    window.__vibrations = [];
    navigator.vibrate = (ms) => { window.__vibrations.push(ms); return true; };
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    const save = { SessionCount: 'i:1', FirstTimePlayer: 'i:1', LastMenuSelected: 'i:2', Earnings: 'f:5000', Gems: 'i:10',
      ...extra };
    for (const [k, v] of Object.entries(save)) localStorage.setItem(`clutch-club:${k}`, v);
  }, keys);
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  await page.goto(env.url);
  await h.waitReady(page);
  return { context, page, errors };
}

const rotateShown = (page) => page.evaluate(() => !document.getElementById('rotate').classList.contains('hidden'));

for (const [locale, words] of [['en-US', 'Turn your phone upright to play'], ['de-DE', 'Dreh dein Handy hochkant, um zu spielen']]) {
  test(`${locale}: a phone held sideways is asked to be turned upright, and upright again it plays`, async () => {
    const { context, page, errors } = await open({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2,
      isMobile: true, hasTouch: true, locale });
    assert.equal(await rotateShown(page), true);
    assert.equal(await page.evaluate(() => document.getElementById('rotate-text').textContent), words);
    await h.screenshot(page, `phone_sideways_${locale}`);
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForFunction(() => document.getElementById('rotate').classList.contains('hidden'));
    await h.tap(page, 'Row0/buy_button');
    await page.waitForFunction(() => window.clutch.state().money === 4900);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('a wide desktop window keeps the centred portrait game and asks nothing', async () => {
  const { context, page, errors } = await open({ viewport: { width: 1280, height: 720 } });
  assert.equal(await rotateShown(page), false);
  const header = await page.evaluate(() => window.clutch.box('Header'));
  assert.ok(Math.abs(header.width - (720 * 9) / 16) <= 1, `9:16 at full height: ${header.width}`);
  await h.screenshot(page, 'desktop_wide');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a purchase pulses the page\'s vibration, and with the sound off nothing does', async () => {
  const on = await open(h.PHONE);
  await h.tap(on.page, 'Row0/buy_button');
  await on.page.waitForFunction(() => window.__vibrations.length >= 1);
  assert.deepEqual(await on.page.evaluate(() => window.__vibrations), [15]);
  assert.deepEqual(on.errors, []);
  await on.context.close();

  const off = await open(h.PHONE, { TabsBgSound: 'i:0' });
  await h.tap(off.page, 'Row0/buy_button');
  await off.page.waitForFunction(() => window.clutch.state().money === 4900);
  await off.page.waitForTimeout(200);
  assert.deepEqual(await off.page.evaluate(() => window.__vibrations), []);
  assert.deepEqual(off.errors, []);
  await off.context.close();
});

// The buying aids and the away report in a phone-sized headless chromium,
// by touch: the x1 / x10 / Max toggle, a dimmed button's wait, the best
// payback's mark, and the away popup's details after twelve hours away.
// Screenshots of each; every text of them 12 CSS px or more.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');
const { BUSINESSES } = require('./content.js');
const { legibilityInPage } = require('./legibility.js');

const env = h.suite();

const { minutesAgo, state, shown, box, touch } = h;

// A played game on the income menu with the given keys, in the main scene.
async function returningPlayer(keys) {
  const opened = await h.returningPlayer(env.browser, env.url, { LastMenuSelected: 'i:2', ...keys });
  await opened.page.waitForFunction(() => window.clutch.state().scene === 'main');
  return opened;
}

// The texts of the last frame, with their size in CSS px.
const texts = (page) => page.evaluate(legibilityInPage);

// Every text is 12 CSS px or more, and each control named is on the
// screen, at least 44 CSS px high, for a thumb.
async function assertUsable(page, screen, controls) {
  await h.settle(page, 0.6);
  for (const t of await texts(page)) assert.ok(t.cssPx >= 12, `${screen}: "${t.text}" is ${t.cssPx} px`);
  const view = await page.evaluate(() => ({ w: window.innerWidth, h: window.innerHeight }));
  for (const c of controls) {
    const b = await box(page, c);
    assert.ok(b.shown, `${screen}: ${c} is shown`);
    assert.ok(b.height >= 44, `${screen}: ${c} is ${b.height} px high`);
    assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= view.w && b.y + b.height <= view.h,
      `${screen}: ${c} is on the screen (${JSON.stringify(b)})`);
  }
  await h.screenshot(page, screen);
}

const textsStarting = async (page, prefix) =>
  (await texts(page)).map((t) => t.text).filter((t) => t.startsWith(prefix));

test('x10 buys up to ten levels in one tap, a dimmed button tells its wait, the best payback is marked', async () => {
  const { context, page, errors } = await returningPlayer({ Earnings: 'f:20000', '0_times_purchased': 'i:3' });
  await page.waitForFunction(() => window.clutch.state().menu === 'income');
  // Row 1, not bought, pays its price back fastest.
  assert.equal(await shown(page, 'Row1/best_mark'), true);
  assert.equal(await shown(page, 'Row0/best_mark'), false);
  await assertUsable(page, 'aids_income_x1', ['buy_amount_btn', 'Row0/buy_button']);

  await touch(page, 'buy_amount_btn');
  assert.deepEqual(await textsStarting(page, 'x1'), ['x10']);
  assert.ok((await textsStarting(page, 'Buy x10')).length >= 1);
  await assertUsable(page, 'aids_income_x10', ['buy_amount_btn']);
  await touch(page, 'Row0/buy_button');
  await page.waitForFunction(() => window.clutch.keys()['0_times_purchased'].value === 13);
  // Ten levels, 630 + 840 + ... + 2,520 = 15,750.
  assert.equal((await state(page)).money, 4250);

  // The rest on row 2 (12,000): the button dims and tells the wait.
  await touch(page, 'buy_amount_btn');
  assert.deepEqual(await textsStarting(page, 'Max'), ['Max']);
  const waits = await textsStarting(page, 'in ');
  assert.ok(waits.length >= 1, 'a dimmed button tells its wait');
  assert.match(waits[0], /^in (\d+m \d+s|\d+s|\d+h \d+m)$/);
  await assertUsable(page, 'aids_income_wait', ['buy_amount_btn']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('back after twelve hours, the away popup lists where its sum came from and says the cap', async () => {
  const { context, page, errors } = await returningPlayer({
    Earnings: 'f:1000', '0_times_purchased': 'i:5', '1_times_purchased': 'i:3', '2_times_purchased': 'i:2',
    TimeAway: `s:${minutesAgo(12 * 60)}` });
  await page.waitForFunction(() => window.clutch.state().popup === 'popup_afk');
  await h.settle(page, 0.6);
  const all = (await texts(page)).map((t) => t.text);
  const sum = all.find((t) => /^\$[0-9.]+ M$/.test(t));
  assert.ok(sum, all.join(' | '));
  await assertUsable(page, 'aids_away_popup', ['details_btn']);

  await touch(page, 'details_btn');
  assert.equal(await shown(page, 'afk_details/details_bg'), true);
  await h.settle(page, 0.3);
  const lines = (await texts(page)).map((t) => t.text);
  for (const t of ['Merch Stand', 'Stream Channel', 'Gaming Cafe', 'capped at 10 hours', 'Total'])
    assert.ok(lines.includes(t), `${t} in ${lines.join(' | ')}`);
  // Three shares and the total in the sum's unit: the shares add up to it as shown.
  const amounts = lines.filter((t) => /^\$[0-9.]+ M$/.test(t));
  assert.equal(amounts.length, 4, amounts.join(' | '));
  const hundredths = (t) => Math.round(Number(t.slice(1, -2)) * 100);
  assert.equal(hundredths(amounts[0]) + hundredths(amounts[1]) + hundredths(amounts[2]), hundredths(amounts[3]));
  assert.equal(amounts[3], sum);
  await assertUsable(page, 'aids_away_details', ['details_back_btn']);

  // The details stand in the popup's place: its collect button is not there to tap.
  assert.equal(await shown(page, 'tk_continue_btn'), false);
  assert.equal((await state(page)).popup, 'popup_afk');
  await touch(page, 'details_back_btn');
  assert.equal(await shown(page, 'afk_details/details_bg'), false);
  await touch(page, 'tk_continue_btn');
  await page.waitForFunction(() => window.clutch.state().popup === null);
  assert.ok((await state(page)).money > 1000000);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the settings pick how large amounts are written, and every money text follows at once', async () => {
  const { context, page, errors } = await returningPlayer({ Earnings: 'f:12345678', AmtOfResidualIncomeRowsUnlocked: `i:${BUSINESSES}`,
    '6_times_purchased': 'i:2' });
  await page.waitForFunction(() => window.clutch.state().menu === 'income');
  await h.settle(page, 0.3);
  assert.ok((await texts(page)).some((t) => t.text === '$12.34 M'));
  await touch(page, 'settings_button');
  await page.waitForFunction(() => window.clutch.state().popup === 'settings_menu_popup');
  await h.settle(page, 0.5);
  assert.ok((await texts(page)).some((t) => t.text === '$12.30 B'), 'the picker shows the letters');
  await assertUsable(page, 'aids_settings_letters', ['notation_left', 'notation_right']);
  await touch(page, 'notation_right');
  await page.waitForFunction(() => window.clutch.keys().NumberNotation.value === 1);
  const shown = (await texts(page)).map((t) => t.text);
  assert.ok(shown.includes('$1.23E10'), shown.join(' | '));
  await assertUsable(page, 'aids_settings_scientific', ['notation_left', 'notation_right']);
  await touch(page, 'notation_right');
  await touch(page, 'settings_menu_popup/close_btn');
  await page.waitForFunction(() => window.clutch.state().popup === null);
  const income = (await texts(page)).map((t) => t.text);
  assert.ok(income.includes('$12.3E6'), income.join(' | '));
  // No text is left in the letters from a million up.
  assert.deepEqual(income.filter((t) => /\$[0-9.,]+ [A-Z]/.test(t)), []);
  await assertUsable(page, 'aids_income_engineering', ['buy_amount_btn']);
  // A reload starts in the saved notation.
  await page.reload();
  await h.waitReady(page);
  await page.waitForFunction(() => window.clutch.state().scene === 'main');
  await h.settle(page, 0.5);
  assert.ok((await texts(page)).some((t) => t.text === '$12.3E6'));
  assert.deepEqual(errors, []);
  await context.close();
});

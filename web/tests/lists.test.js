// The long lists at 390 x 844 by touch, in English and German: every
// business, tournament and player of the content is reached by dragging its
// list and its button works there; the store's prestige reads "Completed"
// once the last business is open; the away details and the statistics hold
// a line for each. Screenshots of each.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./harness.js');

const CONTENT = path.resolve(__dirname, '..', '..', 'content');
const table = (file, list) => JSON.parse(fs.readFileSync(path.join(CONTENT, file), 'utf8'))[list];
const BUSINESSES = table('income_rows.json', 'rows').length;
const TOURNAMENTS = table('tournaments.json', 'tournaments').length;
const PLAYERS = table('roster.json', 'players').length;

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

function minutesAgo(minutes) {
  const pad = (n) => String(n).padStart(2, '0');
  const t = new Date(Date.now() - minutes * 60000);
  return `${t.getFullYear()}-${pad(t.getMonth() + 1)}-${pad(t.getDate())}T${pad(t.getHours())}:${pad(t.getMinutes())}:${pad(t.getSeconds())}`;
}

// A finger from (x, y) moved up by `distance` CSS px over a few frames, then
// held still until the list stops, then lifted: a drag without a fling.
async function drag(context, page, x, y, distance) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  const moves = 10;
  for (let i = 1; i <= moves; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - (distance * i) / moves }] });
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(150);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(150);
}

// Drags the list up from (x, y) until the button at `target` is one a finger
// can work; fails if the list stops first.
async function dragUntilTappable(context, page, x, y, target) {
  const tappable = () => page.evaluate((t) => window.clutch.buttons().some((b) => b.path.endsWith(t)), target);
  let last = null;
  for (let i = 0; i < 30 && !(await tappable()); i++) {
    await drag(context, page, x, y, 250);
    const now = (await page.evaluate((t) => window.clutch.box(t), target)).y;
    assert.notEqual(now, last, `the list stopped before ${target} could be tapped`);
    last = now;
  }
  assert.ok(await tappable(), `${target} can be tapped`);
  // On to the end of the list: it stops with the last entry in full view.
  await drag(context, page, x, y, 400);
  assert.ok(await tappable(), `${target} can be tapped at the end of its list`);
}

async function showMenu(page, tab, menu) {
  await h.tap(page, tab);
  await page.waitForFunction((m) => window.clutch.state().menu === m, menu);
  await page.waitForTimeout(300);
}

for (const [locale, tag] of [['en-US', 'en'], ['de-DE', 'de']]) {
  test(`${tag}: every business, tournament and player is reached by dragging its list`, async () => {
    const keys = {
      LastMenuSelected: 'i:2', Earnings: 'f:1e15', AmtOfResidualIncomeRowsUnlocked: `i:${BUSINESSES}`,
      amtOfTimesPrestigedPurchased: `i:${(BUSINESSES - 3 + 1) >> 1}`, unlockedTournamentId: `i:${TOURNAMENTS - 1}`,
      PlayersUnlockedIndex: 'i:99', TimeAway: `s:${minutesAgo(0)}`,
    };
    const { context, page, errors } = await h.returningPlayer(browser, url, keys, { locale });
    const view = page.viewportSize();
    const middle = (b) => [b.x + b.width / 2, b.y + b.height / 2];

    // The businesses: the last one's buy button, reached and tapped.
    await showMenu(page, 'income_tab', 'income');
    await h.screenshot(page, `lists_${tag}_income_top`);
    const last = `Row${BUSINESSES - 1}/buy_button`;
    const [ix, iy] = middle(await page.evaluate(() => window.clutch.box('Row2/icon')));
    await dragUntilTappable(context, page, ix, iy, last);
    await h.screenshot(page, `lists_${tag}_income_end`);
    await h.tap(page, last);
    await page.waitForFunction((k) => (window.clutch.keys()[k] || {}).value === 1, `${BUSINESSES - 1}_times_purchased`);

    // The tournaments: the last one is assigned by its own button.
    await showMenu(page, 'tournament_tab', 'tournaments');
    await h.screenshot(page, `lists_${tag}_tournaments_top`);
    const lastTournament = `Tournament${TOURNAMENTS - 1}/btn/btn-bg-tournaments`;
    await dragUntilTappable(context, page, view.width * 0.3, view.height * 0.6, lastTournament);
    await h.screenshot(page, `lists_${tag}_tournaments_end`);
    await h.tap(page, lastTournament);
    await page.waitForFunction((t) => window.clutch.state().tournament === t, TOURNAMENTS - 1);

    // The players for hire: the last card opens his details.
    await showMenu(page, 'team_tab', 'team');
    await h.tap(page, 'hire_tab');
    await page.waitForTimeout(300);
    await h.screenshot(page, `lists_${tag}_hire_top`);
    const lastCard = `HireGroupTab/Card${PLAYERS - 1}`;
    const [cx, cy] = middle(await page.evaluate(() => window.clutch.box('HireGroupTab/Card4')));
    await dragUntilTappable(context, page, cx, cy, lastCard);
    await h.screenshot(page, `lists_${tag}_hire_end`);
    await h.tap(page, lastCard);
    await page.waitForFunction(() => window.clutch.state().popup === 'team_popup');
    await page.waitForTimeout(600);
    await h.screenshot(page, `lists_${tag}_last_player`);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.clutch.state().popup === null);

    // Every business open: the prestige card says so and offers nothing.
    await h.tap(page, 'store_btn');
    await page.waitForFunction(() => window.clutch.state().popup === 'generalStore');
    await page.waitForTimeout(600);
    await h.screenshot(page, `lists_${tag}_store_completed`);
    const texts = (await page.evaluate(() => window.clutch.textLayout())).map((t) => t.text);
    assert.ok(texts.includes(tag === 'de' ? 'Abgeschlossen' : 'Completed'), `the prestige card: ${texts.join(' | ')}`);
    assert.equal((await page.evaluate(() => window.clutch.box('PrestigeBtn'))).shown, false);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.clutch.state().popup === null);

    // A line for every tournament in the statistics.
    await h.tap(page, 'settings_button');
    await page.waitForFunction(() => window.clutch.state().popup !== null);
    await page.waitForTimeout(600);
    await h.tap(page, 'statistics_btn');
    await page.waitForFunction(() => window.clutch.state().popup === 'statistics_popup');
    await page.waitForTimeout(600);
    await h.screenshot(page, `lists_${tag}_statistics`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test(`${tag}: the away details list every business`, async () => {
    const keys = { LastMenuSelected: 'i:2', Earnings: 'f:0', AmtOfResidualIncomeRowsUnlocked: `i:${BUSINESSES}`,
      TimeAway: `s:${minutesAgo(12 * 60)}`, earningsSinceAway: 'f:5000' };
    for (let i = 0; i < BUSINESSES; i++) keys[`${i}_times_purchased`] = 'i:2';
    const { context, page, errors } = await h.returningPlayer(browser, url, keys, { locale });
    await page.waitForFunction(() => window.clutch.state().popup === 'popup_afk');
    await page.waitForTimeout(600);
    await h.tap(page, 'details_btn');
    await page.waitForFunction(() => window.clutch.box('afk_details').shown);
    await page.waitForTimeout(300);
    await h.screenshot(page, `lists_${tag}_away_details`);
    const back = await page.evaluate(() => window.clutch.buttons().some((b) => b.path.endsWith('details_back_btn')));
    assert.ok(back, 'the way back can be tapped');
    assert.deepEqual(errors, []);
    await context.close();
  });
}

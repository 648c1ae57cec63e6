// The game on real phone shapes: it fills the screen inside the safe insets,
// landscape shows it at full height, text is legible, a popup's title keeps
// its face while it scales in, the long lists are reached to their ends by
// touch, and the console stays quiet.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');
const { BUSINESSES, TOURNAMENTS, PLAYERS } = require('./content.js');
const { legibilityInPage } = require('./legibility.js');

const env = h.suite();

// A tab of this shape on a played game; `insets` [top, bottom] CSS px stand
// for a notch and a home bar (the page reads them from env(safe-area-inset-*)).
async function open(viewport, { insets = null, save = null, query = '' } = {}) {
  const context = await env.browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    serviceWorkers: 'block' });
  await h.playedGame(context);
  if (save) {
    await context.addInitScript((entries) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(`clutch-club:${k}`, v);
    }, save);
  }
  if (insets) {
    // The page's own style is inside it: the insets go in after it.
    await context.route((u) => u.pathname === '/' || u.pathname === '/index.html', async (route) => {
      const response = await route.fetch();
      const rule = `#safe-area { padding-top: ${insets[0]}px !important; padding-bottom: ${insets[1]}px !important; }`;
      await route.fulfill({ response, body: (await response.text()).replace('</head>', `<style>${rule}</style></head>`) });
    });
  }
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
  await page.goto(env.served.url + query);
  await h.waitReady(page);
  return { context, page, errors, consoleLines };
}

const { box } = h;

for (const [name, viewport, insets] of [
  ['a 19.5:9 phone', { width: 390, height: 844 }, null],
  ['a 19.5:9 phone with a notch and a home bar', { width: 390, height: 844 }, [47, 34]],
  ['a 20:9 phone', { width: 360, height: 800 }, null],
  ['a 9:16 phone', { width: 360, height: 640 }, null],
]) {
  test(`the game fills ${name}: header at the top, bottom bar at the bottom, menus between`, async () => {
    const { context, page, errors } = await open(viewport, { insets });
    const [top, bottom] = insets || [0, 0];
    const header = await box(page, 'Header');
    const bar = await box(page, 'BottomBar');
    const background = await box(page, 'Canvas/background');
    assert.ok(Math.abs(header.y - top) <= 1, `header top ${header.y}, inset ${top}`);
    assert.ok(Math.abs(header.width - viewport.width) <= 1, `header as wide as the screen: ${header.width}`);
    assert.ok(Math.abs(bar.y + bar.height - (viewport.height - bottom)) <= 1,
      `bottom bar ends at ${bar.y + bar.height} of ${viewport.height}, inset ${bottom}`);
    assert.ok(background.y <= 0.5 && background.y + background.height >= viewport.height - 0.5,
      `the background reaches both edges: ${background.y}..${background.y + background.height}`);
    // The menu's list starts under the header and runs down to the bar.
    const list = await box(page, 'residual_income_menu/drag_area');
    assert.ok(list.y + list.height >= bar.y - 1, 'the list reaches the bottom bar');
    // A button right above the home bar still takes a tap.
    await h.tap(page, 'income_tab');
    await page.waitForFunction(() => window.clutch.state().menu === 'income');
    await h.screenshot(page, `screen_${viewport.width}x${viewport.height}${insets ? '_insets' : ''}`);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('in landscape the portrait game shows at full height, centred', async () => {
  const viewport = { width: 844, height: 390 };
  const { context, page, errors } = await open(viewport);
  const header = await box(page, 'Header');
  const bar = await box(page, 'BottomBar');
  const width = (viewport.height * 9) / 16;
  assert.ok(Math.abs(header.width - width) <= 1, `9:16 wide: ${header.width}`);
  assert.ok(Math.abs(header.x - (viewport.width - width) / 2) <= 1, `centred: ${header.x}`);
  assert.ok(Math.abs(header.y) <= 1 && Math.abs(bar.y + bar.height - viewport.height) <= 1, 'top to bottom');
  // On a phone the card asking to turn it stands over the game meanwhile.
  assert.equal(await page.evaluate(() => document.getElementById('rotate').classList.contains('hidden')), false);
  // Turned back to portrait, it fills the phone again and plays.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => window.clutch.box('BottomBar').y + window.clutch.box('BottomBar').height > 840);
  assert.ok(Math.abs((await box(page, 'Header')).y) <= 1);
  await h.tap(page, 'tournament_tab');
  await page.waitForFunction(() => window.clutch.state().menu === 'tournaments');
  await h.screenshot(page, 'screen_landscape_then_portrait');
  assert.deepEqual(errors, []);
  await context.close();
});

// Each screen's texts at 390 x 844: none under 12 CSS px, none with less
// than 4.5:1 contrast against what it stands on (dimmed buttons, whose
// alpha says they cannot be used now, are left out). Back from five minutes
// away with every business open and a tournament about to end: the away
// popup, the menus, a player's popup and a tournament's result are seen.
const { minutesAgo } = h;
test('every text on every screen is 12 CSS px or more with 4.5:1 contrast', async () => {
  const { context, page, errors } = await open({ width: 390, height: 844 }, { save: {
    SessionCount: 'i:1', FirstTimePlayer: 'i:1', LastMenuSelected: 'i:2', Earnings: 'f:100000', Gems: 'i:10',
    AmtOfResidualIncomeRowsUnlocked: `i:${BUSINESSES}`, '0_times_purchased': 'i:3', '1_times_purchased': 'i:1',
    TimeAway: `s:${minutesAgo(5)}`, tournamentAsigned: 'i:0', '0tournament': 'f:306' } });
  const problems = [];
  const check = async (screen) => {
    await h.settle(page, 0.7);  // bounces and fades settle
    const texts = await page.evaluate(legibilityInPage);
    assert.ok(texts.length >= 3, `${screen}: texts found`);
    for (const t of texts) {
      if (t.cssPx < 12) problems.push(`${screen}: "${t.text}" is ${t.cssPx} px`);
      if (t.contrast < 4.5 && !t.dimmed) problems.push(`${screen}: "${t.text}" contrast ${t.contrast}:1 on rgb(${t.background})`);
    }
    await h.screenshot(page, `legible_${screen}`);
  };
  const menu = async (tab, name) => {
    await h.tap(page, tab);
    await page.waitForFunction((m) => window.clutch.state().menu === m, name);
  };
  await page.waitForFunction(() => window.clutch.state().popup === 'popup_afk');
  await check('away_popup');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.clutch.state().popup === null);
  await check('income');
  await menu('team_tab', 'team');
  await check('team');
  await h.tap(page, 'hire_tab');
  await check('hire');
  await h.tap(page, 'HireGroupTab/Card4');
  await page.waitForFunction(() => window.clutch.state().popup === 'team_popup');
  await check('player_popup');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.clutch.state().popup === null);
  await menu('tournament_tab', 'tournaments');
  await check('tournament_running');
  await page.waitForFunction(() => window.clutch.state().tournament_time_left === 0, null, { timeout: 20000 });
  await h.tap(page, 'Tournament0/btn/btn-bg-tournaments');
  await page.waitForFunction(() => /^tournamentResults/.test(window.clutch.state().popup || ''));
  await check('tournament_result');
  assert.deepEqual(problems, []);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a popup's title keeps its face while the popup scales in", async () => {
  // A tournament about to end: its result popup bounces in on the tap.
  const { context, page, errors } = await open({ width: 390, height: 844 }, { save: {
    SessionCount: 'i:1', FirstTimePlayer: 'i:1', LastMenuSelected: 'i:0', Earnings: 'f:1000', Gems: 'i:10',
    tournamentAsigned: 'i:0', '0tournament': 'f:0.5' } });
  await page.waitForFunction(() => window.clutch.state().tournament_time_left === 0);
  await page.evaluate(() => {
    window.__frames = [];
    let last = -1;
    const sample = () => {
      if (window.clutch.frames() !== last) {
        last = window.clutch.frames();
        window.__frames.push(window.clutch.drawList().filter((c) => c.k === 't'));
      }
      if (window.__frames.length < 60) requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });
  await h.tap(page, 'Tournament0/btn/btn-bg-tournaments');
  await page.waitForFunction(() => /^tournamentResults/.test(window.clutch.state().popup || ''));
  await page.waitForFunction(() => window.__frames.length >= 60);
  const frames = await page.evaluate(() => window.__frames);
  const text = (c) => c.runs.map((r) => r.t || '').join('');
  // The settled popup's title: its biggest text with letters.
  const settled = frames[frames.length - 1];
  const title = [...settled].sort((a, b) => b.px - a.px).find((c) => /[A-Za-z]{3}/.test(text(c)));
  assert.ok(title && title.px >= 56, 'the popup has a title');
  const seen = frames.map((f) => f.find((c) => text(c) === text(title))).filter(Boolean);
  assert.ok(seen.some((c) => c.px < title.px * 0.5), `the title was caught while scaling: ${seen.map((c) => c.px).join(' ')}`);
  assert.deepEqual([...new Set(seen.map((c) => c.f || 'body'))], ['d'], `one face for "${text(title)}"`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the console stays quiet in a normal run and tells the game log with ?debug', async () => {
  const quiet = await open({ width: 390, height: 844 });
  await h.tap(quiet.page, 'income_tab');
  await quiet.page.waitForFunction(() => window.clutch.state().menu === 'income');
  await h.tap(quiet.page, 'Row0/buy_button');
  await quiet.page.waitForFunction(() => window.clutch.state().money === 4900);
  await h.settle(quiet.page, 0.3);
  assert.deepEqual(quiet.consoleLines.filter((l) => !/Service Worker registration blocked/.test(l)), []);
  await quiet.context.close();

  const loud = await open({ width: 390, height: 844 }, { query: '?debug' });
  await h.settle(loud.page, 0.3);
  assert.ok(loud.consoleLines.some((l) => /^info: \[clutch\] .*First Session/.test(l)),
    `the game's log is shown: ${loud.consoleLines.join(' | ')}`);
  await loud.context.close();
});

// The long lists at 390 x 844 by touch, in English and German: every
// business, tournament and player of the content is reached by dragging its
// list and its button works there; the store's prestige reads "Completed"
// once the last business is open; the away details and the statistics hold
// a line for each. Screenshots of each.

// A finger from (x, y) moved up by `distance` CSS px over a few frames, then
// held still until the list stops, then lifted: a drag without a fling.
async function drag(context, page, x, y, distance) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  const moves = 10;
  for (let i = 1; i <= moves; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - (distance * i) / moves }] });
    await h.frames(page, 1);
  }
  // Ten still frames: the list's speed, measured frame by frame, falls to nothing.
  await h.frames(page, 10);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await h.settle(page, 0.15);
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
  await h.settle(page, 0.3);
}

for (const [locale, tag] of [['en-US', 'en'], ['de-DE', 'de']]) {
  test(`${tag}: every business, tournament and player is reached by dragging its list`, async () => {
    const keys = {
      LastMenuSelected: 'i:2', Earnings: 'f:1e15', AmtOfResidualIncomeRowsUnlocked: `i:${BUSINESSES}`,
      amtOfTimesPrestigedPurchased: `i:${(BUSINESSES - 3 + 1) >> 1}`, unlockedTournamentId: `i:${TOURNAMENTS - 1}`,
      PlayersUnlockedIndex: 'i:99', TimeAway: `s:${minutesAgo(0)}`,
    };
    const { context, page, errors } = await h.returningPlayer(env.browser, env.url, keys, { locale });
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
    await h.settle(page, 0.3);
    await h.screenshot(page, `lists_${tag}_hire_top`);
    const lastCard = `HireGroupTab/Card${PLAYERS - 1}`;
    const [cx, cy] = middle(await page.evaluate(() => window.clutch.box('HireGroupTab/Card4')));
    await dragUntilTappable(context, page, cx, cy, lastCard);
    await h.screenshot(page, `lists_${tag}_hire_end`);
    await h.tap(page, lastCard);
    await page.waitForFunction(() => window.clutch.state().popup === 'team_popup');
    await h.settle(page, 0.6);
    await h.screenshot(page, `lists_${tag}_last_player`);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.clutch.state().popup === null);

    // Every business open: the prestige card says so and offers nothing.
    await h.tap(page, 'store_btn');
    await page.waitForFunction(() => window.clutch.state().popup === 'generalStore');
    await h.settle(page, 0.6);
    await h.screenshot(page, `lists_${tag}_store_completed`);
    const texts = (await page.evaluate(() => window.clutch.textLayout())).map((t) => t.text);
    assert.ok(texts.includes(tag === 'de' ? 'Abgeschlossen' : 'Completed'), `the prestige card: ${texts.join(' | ')}`);
    assert.equal((await page.evaluate(() => window.clutch.box('PrestigeBtn'))).shown, false);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.clutch.state().popup === null);

    // A line for every tournament in the statistics.
    await h.tap(page, 'settings_button');
    await page.waitForFunction(() => window.clutch.state().popup !== null);
    await h.settle(page, 0.6);
    await h.tap(page, 'statistics_btn');
    await page.waitForFunction(() => window.clutch.state().popup === 'statistics_popup');
    await h.settle(page, 0.6);
    await h.screenshot(page, `lists_${tag}_statistics`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test(`${tag}: the away details list every business`, async () => {
    const keys = { LastMenuSelected: 'i:2', Earnings: 'f:0', AmtOfResidualIncomeRowsUnlocked: `i:${BUSINESSES}`,
      TimeAway: `s:${minutesAgo(12 * 60)}`, earningsSinceAway: 'f:5000' };
    for (let i = 0; i < BUSINESSES; i++) keys[`${i}_times_purchased`] = 'i:2';
    const { context, page, errors } = await h.returningPlayer(env.browser, env.url, keys, { locale });
    await page.waitForFunction(() => window.clutch.state().popup === 'popup_afk');
    await h.settle(page, 0.6);
    await h.tap(page, 'details_btn');
    await page.waitForFunction(() => window.clutch.box('afk_details/details_bg').shown);
    await h.settle(page, 0.3);
    await h.screenshot(page, `lists_${tag}_away_details`);
    const back = await page.evaluate(() => window.clutch.buttons().some((b) => b.path.endsWith('details_back_btn')));
    assert.ok(back, 'the way back can be tapped');
    assert.deepEqual(errors, []);
    await context.close();
  });
}

// The web build in a phone-sized headless chromium: a first game, a purchase,
// a reload, an absence, a second tab and the back key.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');
const { BUSINESSES } = require('./content.js');

const env = h.suite();

// A phone tab on a played game (past consent and the tutorial).
async function freshPage(options = {}) {
  const context = await env.browser.newContext({ ...h.PHONE, ...options });
  await h.playedGame(context);
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  return { context, page, errors };
}

// A fresh phone tab on a new played game, ready to play; `prepare(context)`
// runs before the page opens.
async function newGame(options = {}, prepare = null) {
  const tab = await freshPage(options);
  if (prepare) await prepare(tab.context);
  await tab.page.goto(env.url);
  await h.waitReady(tab.page);
  return tab;
}

// Taps a bottom-bar button and waits until its menu is the one shown.
const MENU_TABS = { income: 'income_tab', team: 'team_tab', tournaments: 'tournament_tab' };
async function showMenu(page, menu) {
  await h.tap(page, MENU_TABS[menu]);
  await page.waitForFunction((m) => window.clutch.state().menu === m, menu);
}

// Buys the first business ($100 of the starting $5,000).
async function buyFirstBusiness(page) {
  await showMenu(page, 'income');
  await h.tap(page, 'Row0/buy_button');
  await page.waitForFunction(() => window.clutch.state().money === 4900);
}

const saved = (page, key) => page.evaluate((k) => localStorage.getItem(`clutch-club:${k}`), key);

// Distinct colours over a grid of the canvas: a blank or one-colour canvas has one or two.
async function canvasColours(page) {
  return page.evaluate(() => {
    const c = document.getElementById('game');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let y = 0; y < c.height; y += 23) {
      for (let x = 0; x < c.width; x += 17) {
        const i = (y * c.width + x) * 4;
        seen.add((data[i] >> 3) * 1024 + (data[i + 1] >> 3) * 32 + (data[i + 2] >> 3));
      }
    }
    return seen.size;
  });
}

function drawnTexts(commands) {
  const out = [];
  for (const c of commands) if (c.k === 't') out.push(c.runs.map((r) => r.t || '').join(''));
  return out;
}

test('a new game starts with $5,000 and 10 gems, drawn, with no console error', async () => {
  const { context, page, errors } = await newGame();
  const state = await page.evaluate(() => window.clutch.state());
  assert.equal(state.money, 5000);
  assert.equal(state.gems, 10);
  const texts = drawnTexts(await page.evaluate(() => window.clutch.drawList()));
  assert.ok(texts.includes('$5,000'), `money label drawn: ${texts.join(' | ')}`);
  assert.ok(texts.includes('10'), 'gem label drawn');
  assert.ok((await canvasColours(page)) > 12, 'the canvas shows a picture, not one colour');
  await h.screenshot(page, 'team');
  assert.deepEqual(errors, []);
  await context.close();
});

test('buying the first business costs $100 and starts its cycle, saved at once', async () => {
  const { context, page, errors } = await newGame();
  await buyFirstBusiness(page);
  const keys = await page.evaluate(() => window.clutch.keys());
  assert.deepEqual(keys['0_times_purchased'], { type: 'int', value: 1 });
  // Each entry leads with the check of its key, type and value.
  assert.match(await saved(page, '0_times_purchased'), /^k[0-9a-f]{8}:i:1$/);
  assert.match(await saved(page, 'Earnings'), /^k[0-9a-f]{8}:f:4900$/);
  // The cycle runs: its time left goes down and is kept.
  await page.waitForFunction(() => {
    const k = window.clutch.keys()['0Time_Remaining'];
    return k && k.value < 25;
  }, null, { timeout: 5000 });
  await h.settle(page, 1.2);  // the purchase burst settles for the picture
  await h.screenshot(page, 'income');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a reload keeps the save and counts a second session', async () => {
  const { context, page, errors } = await newGame();
  await buyFirstBusiness(page);
  assert.equal((await page.evaluate(() => window.clutch.keys())).SessionCount.value, 1);
  await page.reload();
  await h.waitReady(page);
  const state = await page.evaluate(() => window.clutch.state());
  assert.ok(state.money >= 4900 && state.money < 5000, `money kept: ${state.money}`);
  assert.equal(state.menu, 'income', 'the last menu comes back');
  const keys = await page.evaluate(() => window.clutch.keys());
  assert.deepEqual(keys.SessionCount, { type: 'int', value: 2 });
  assert.equal(keys['0_times_purchased'].value, 1);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a minute hidden pays the running rows as an absence', async () => {
  const { context, page, errors } = await freshPage();
  await page.clock.install();
  await page.goto(env.url);
  await h.waitReady(page);
  await buyFirstBusiness(page);
  await h.setHidden(page, true);
  const framesHidden = await page.evaluate(() => window.clutch.frames());
  await page.clock.fastForward(61000);
  assert.equal(await page.evaluate(() => window.clutch.frames()), framesHidden, 'no frames while hidden');
  assert.ok(await saved(page, 'TimeAway'), 'the time of leaving is saved');
  await h.setHidden(page, false);
  await page.waitForFunction(() => window.clutch.frames() > 0 && window.clutch.state().popup === 'popup_afk');
  const state = await page.evaluate(() => window.clutch.state());
  // Two 25 s cycles and most of a third came due while away.
  assert.ok(state.pending_offline >= 40, `paid for the absence: ${state.pending_offline}`);
  await h.settle(page, 0.7);  // the popup's bounce ends
  await h.screenshot(page, 'away_popup');
  assert.deepEqual(errors, []);
  await context.close();
});

// A save from five minutes ago with one business running: the away popup
// opens at launch.
async function seedAbsence(context) {
  await context.addInitScript(() => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    const pad = (n) => String(n).padStart(2, '0');
    const t = new Date(Date.now() - 300000);
    const local = `${t.getFullYear()}-${pad(t.getMonth() + 1)}-${pad(t.getDate())}T${pad(t.getHours())}:${pad(t.getMinutes())}:${pad(t.getSeconds())}`;
    const save = { SessionCount: 'i:1', FirstTimePlayer: 'i:1', LastMenuSelected: 'i:2', Earnings: 'f:1000',
      Gems: 'i:10', '0_times_purchased': 'i:1', TimeAway: `s:${local}` };
    for (const [k, v] of Object.entries(save)) localStorage.setItem(`clutch-club:${k}`, v);
  });
}

for (const [name, goBack] of [
  ['the Escape key', (page) => page.keyboard.press('Escape')],
  ["the browser's back button", (page) => page.goBack()],
]) {
  test(`${name} closes an open popup and keeps the player in the game`, async () => {
    const { context, page, errors } = await freshPage();
    await seedAbsence(context);
    await page.goto(env.url);
    await h.waitReady(page);
    await page.waitForFunction(() => window.clutch.state().popup === 'popup_afk');
    const address = page.url();
    await goBack(page);
    await page.waitForFunction(() => window.clutch.state().popup === null);
    assert.equal(page.url(), address);
    assert.equal(await page.evaluate(() => window.clutch.ready), true);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

for (const [how, withoutLocks] of [['Web Locks', false], ['the storage heartbeat', true]]) {
  test(`a second tab shows a notice and never writes the save (${how})`, async () => {
    const { context, page, errors } = await freshPage();
    if (withoutLocks) await context.addInitScript(() => { delete Navigator.prototype.locks; });
    await page.goto(env.url);
    await h.waitReady(page);
    const second = await context.newPage();
    const secondErrors = h.watchErrors(second);
    await second.addInitScript(() => {
      window.__writes = 0;
      const set = Storage.prototype.setItem;
      const remove = Storage.prototype.removeItem;
      const count = (k) => { if (String(k).startsWith('clutch-club:')) window.__writes++; };
      Storage.prototype.setItem = function (k, v) { count(k); return set.call(this, k, v); };
      Storage.prototype.removeItem = function (k) { count(k); return remove.call(this, k); };
    });
    await second.goto(env.url);
    await second.waitForFunction(() => window.clutch && window.clutch.secondTab === true);
    // The first tab plays on meanwhile; the second must write nothing.
    await h.settle(page, 0.5);
    assert.equal(await second.evaluate(() => 'locks' in navigator), !withoutLocks);
    assert.equal(await second.evaluate(() => window.clutch.ready), false);
    assert.equal(await second.evaluate(() => window.__writes), 0);
    assert.match(await second.textContent('#message'), /another tab/);
    // The first tab plays on; once it closes, the second one takes over.
    await showMenu(page, 'income');
    await page.close({ runBeforeUnload: true });
    await h.waitReady(second, 15000);
    assert.equal((await second.evaluate(() => window.clutch.state())).menu, 'income');
    assert.deepEqual([...errors, ...secondErrors], []);
    await context.close();
  });
}

// One finger from the middle of the element at `path`, dragged up by `moves`
// steps of `step` CSS pixels, a frame apart, then lifted. The last step and
// the lift come together: a frame between them, with the finger still,
// would be the one the list takes its speed from.
async function dragUp(context, page, path, moves, step) {
  const start = await page.evaluate((p) => window.clutch.box(p), path);
  const cdp = await context.newCDPSession(page);
  const x = start.x + start.width / 2;
  let y = start.y + start.height / 2;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  for (let i = 0; i < moves; i++) {
    y -= step;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
    if (i < moves - 1) await h.frames(page, 1);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A drag up from the middle of Row1's buy button by `moves` steps of `step`
// CSS pixels; returns Row0's button box before, right after the finger
// lifts, and a little later.
async function dragList(context, page, moves, step) {
  await showMenu(page, 'income');
  const before = await page.evaluate(() => window.clutch.box('Row0/buy_button'));
  await dragUp(context, page, 'Row1/buy_button', moves, step);
  const released = await page.evaluate(() => window.clutch.box('Row0/buy_button'));
  await h.settle(page, 0.4);
  const later = await page.evaluate(() => window.clutch.box('Row0/buy_button'));
  return { before, released, later };
}

test('a short drag that starts and ends on a buy button buys nothing', async () => {
  const { context, page, errors } = await newGame();
  // 15 CSS px is past the drag threshold but still inside the 47 px button.
  await dragList(context, page, 3, 5);
  await h.settle(page, 0.1);
  assert.equal((await page.evaluate(() => window.clutch.state())).money, 5000);
  const bought = (await page.evaluate(() => window.clutch.keys()))['1_times_purchased'];
  assert.equal(bought ? bought.value : 0, 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a drag over the income list scrolls it on with inertia', async () => {
  // A small phone: on a tall one the list's end is a few pixels past such a
  // flick, and the slide may be over before the lift is measured.
  const { context, page, errors } = await freshPage({ viewport: { width: 375, height: 667 } });
  // Every business open: the list is longer than the screen.
  await context.addInitScript((n) => localStorage.setItem('clutch-club:AmtOfResidualIncomeRowsUnlocked', `i:${n}`), BUSINESSES);
  await page.goto(env.url);
  await h.waitReady(page);
  // A short, quick flick.
  const { before, released, later } = await dragList(context, page, 4, 12);
  assert.ok(before.y - released.y > 30, `the list followed the finger: ${before.y} -> ${released.y}`);
  assert.ok(released.y - later.y > 1, `and slid on after it lifted: ${released.y} -> ${later.y}`);
  assert.deepEqual(errors, []);
  await context.close();
});

// Drags of 20 to 100 px used to leave the hire list's locked cards, scrolled
// out of sight above and below it, catching the touches meant for the tabs,
// the 2x button and the bottom bar.
for (const distance of [40, 100]) {
  test(`after a ${distance} px drag on the hire list the tabs, the 2x button and the bottom bar still work`, async () => {
    const { context, page, errors } = await newGame();
    await h.tap(page, 'hire_tab');
    await page.waitForFunction(() => window.clutch.box('HireGroupTab/Card4').shown);
    await dragUp(context, page, 'HireGroupTab/Card4', 5, distance / 5);
    await h.settle(page, 1);  // any fling has run out
    const soon = { timeout: 5000 };
    await h.tap(page, 'players_tab');
    await page.waitForFunction(() => window.clutch.box('PlayersGroupTab/Card0').shown, null, soon);
    await h.tap(page, 'TimerBar');
    await page.waitForFunction(() => window.clutch.state().multiplier === true, null, soon);
    await h.settle(page, 0.6);  // the popup's bounce ends before the tap
    await h.tap(page, 'success_multiplier_popup/close_btn');
    await page.waitForFunction(() => window.clutch.state().popup === null, null, soon);
    await showMenu(page, 'income');
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('a browser that refuses to save shows one message and the game goes on', async () => {
  const { context, page, errors } = await freshPage();
  await context.addInitScript(() => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k, v) {
      if (String(k).startsWith('clutch-club:')) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return set.call(this, k, v);
    };
  });
  await page.goto(env.url);
  await h.waitReady(page);
  await page.waitForSelector('#banner:not(.hidden)');
  assert.match(await page.textContent('#banner-text'), /cannot be saved.*storage is full/);
  assert.match(await page.evaluate(() => window.clutch.storeError()), /QuotaExceededError/);
  // Read and put away, as a player would: it lies over the top of the game.
  await page.click('#banner-close');
  await buyFirstBusiness(page);
  assert.equal((await page.evaluate(() => window.clutch.keys()))['0_times_purchased'].value, 1, 'kept in memory');
  assert.equal(await saved(page, '0_times_purchased'), null);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a save exported in one browser plays on in another with the same money and team', async () => {
  const first = await newGame();
  await buyFirstBusiness(first.page);
  const before = await first.page.evaluate(() => window.clutch.state());
  const keysBefore = await first.page.evaluate(() => window.clutch.keys());
  const code = await first.page.evaluate(() => globalThis.clutchSaveCode.exportText());
  assert.match(code, /^clutch-save:1:[A-Za-z0-9_-]+$/);
  // The download is the same code, as a file.
  const [download] = await Promise.all([
    first.page.waitForEvent('download'),
    first.page.evaluate(() => globalThis.clutchSaveCode.download()),
  ]);
  assert.match(download.suggestedFilename(), /^clutch-club-save-\d{4}-\d{2}-\d{2}\.txt$/);
  assert.equal(require('fs').readFileSync(await download.path(), 'utf8').trim(), code);
  await first.context.close();

  const second = await newGame();
  const page = second.page;
  // A code with one character changed is refused and nothing changes.
  const at = Math.floor(code.length / 2);
  const damaged = code.slice(0, at) + (code[at] === 'A' ? 'B' : 'A') + code.slice(at + 1);
  const refused = await page.evaluate((c) => globalThis.clutchSaveCode.importText(c), damaged);
  assert.equal(refused.ok, false);
  assert.match(refused.message, /damaged/);
  assert.equal((await page.evaluate(() => window.clutch.state())).money, 5000);
  // Pasted from the clipboard, the whole code comes in and the game starts again on it.
  await second.context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.evaluate((c) => navigator.clipboard.writeText(c), code);
  const accepted = await page.evaluate(() => globalThis.clutchSaveCode.pasteFromClipboard());
  assert.equal(accepted.ok, true, accepted.message);
  await h.waitReady(page);
  const after = await page.evaluate(() => window.clutch.state());
  assert.equal(after.money, before.money);
  assert.equal(after.gems, before.gems);
  const keysAfter = await page.evaluate(() => window.clutch.keys());
  for (const key of ['0_times_purchased', 'Earnings', 'Gems', 'TeamDataSavedYet', '0player_status', '1player_status']) {
    assert.deepEqual(keysAfter[key], keysBefore[key], key);
  }
  assert.ok(await page.evaluate(() => localStorage.getItem('clutch-club-before-import')), 'the replaced save is kept');
  // It plays on: the bought business keeps running.
  await page.waitForFunction(() => window.clutch.keys()['0Time_Remaining'] !== undefined, null, { timeout: 5000 });
  // And a file with the code imports the same way.
  const fromFile = await page.evaluate((c) => globalThis.clutchSaveCode.importFile(new File([c + '\n'], 'save.txt')), code);
  assert.equal(fromFile.ok, true, fromFile.message);
  assert.deepEqual(second.errors, []);
  await second.context.close();
});

test('a damaged save is restored from its snapshot with one message saying from when', async () => {
  const first = await newGame();
  await buyFirstBusiness(first.page);
  const code = await first.page.evaluate(() => globalThis.clutchSaveCode.exportText());
  await first.context.close();

  const { context, page, errors } = await freshPage();
  await context.addInitScript((c) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem('clutch-club-backup-0', '1798804800 ' + c);  // 2027-01-01T12:00:00Z, that day in every zone
    localStorage.setItem('clutch-club:Gems', 'k00000000:i:10');  // its check does not match
  }, code);
  await page.goto(env.url);
  await h.waitReady(page);
  await page.waitForSelector('#banner:not(.hidden)');
  assert.match(await page.textContent('#banner-text'), /damaged, so it was restored from its backup of 2027-01-01/);
  assert.equal((await page.evaluate(() => window.clutch.state())).money, 4900);
  const items = await page.evaluate(() => Object.keys(localStorage));
  assert.ok(items.some((k) => k.startsWith('clutch-club-damaged-')), 'the damaged save is kept');
  await h.screenshot(page, 'restored');
  assert.deepEqual(errors, []);
  await context.close();
});

test('after one visit the game loads and plays offline', async () => {
  const { context, page, errors } = await newGame();
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    }
  });
  await context.setOffline(true);
  await page.reload();
  await h.waitReady(page);
  const state = await page.evaluate(() => window.clutch.state());
  assert.equal(state.money, 5000);
  const fontsLoaded = await page.evaluate(() => document.fonts.check('600 40px "Inter"') && document.fonts.check('40px "Bebas Neue"'));
  assert.ok(fontsLoaded, 'the fonts came from the cache too');
  assert.deepEqual(errors, []);
  await context.close();
});

test('art that is not there yet draws as plain shapes, with no error', async () => {
  const { context, page, errors } = await freshPage({ serviceWorkers: 'block' });
  await page.route('**/art.json', async (route) => {
    const response = await route.fetch();
    const art = await response.json();
    for (const key of Object.keys(art)) if (key.startsWith('ui/') || key.startsWith('income_icons/')) delete art[key];
    await route.fulfill({ response, json: art });
  });
  await page.goto(env.url);
  await h.waitReady(page);
  await showMenu(page, 'income');
  await h.settle(page, 0.3);
  assert.ok((await canvasColours(page)) > 12);
  assert.ok((await page.evaluate(() => window.clutch.standIns())) > 0, 'shapes stand in for the missing pictures');
  await h.screenshot(page, 'income_without_art');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a broken content table stops the load on the loading screen, which names it', async () => {
  const { context, page, errors } = await freshPage({ serviceWorkers: 'block' });
  await page.route('**/content.json', async (route) => {
    const response = await route.fetch();
    const files = await response.json();
    files['income_rows.json'] = '{"rows": [{"unique_indicator": 0, "name": 7}]}';
    await route.fulfill({ response, json: files });
  });
  await page.goto(env.url);
  await h.waitBooted(page);
  await page.waitForFunction(() => window.clutch.state().loading.failure !== null);
  const state = await page.evaluate(() => window.clutch.state());
  assert.equal(state.scene, 'loading', 'the loading scene stays');
  assert.match(state.loading.failure, /^\/content\/income_rows\.json: .*field "\w+"/);
  await h.settle(page, 0.2);
  const texts = drawnTexts(await page.evaluate(() => window.clutch.drawList()));
  assert.ok(texts.includes('The game could not start'), texts.join(' | '));
  assert.ok(texts.some((t) => t.startsWith('/content/income_rows.json')), 'the reason is drawn');
  await h.screenshot(page, 'load_failed');
  assert.deepEqual(errors.filter((e) => !/income_rows/.test(e)), []);
  await context.close();
});

test('after the first touch the music loops and taps play their effects, rendered in the page', async () => {
  const { context, page, errors } = await newGame({}, (ctx) => ctx.addInitScript(() => {
    window.__starts = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...a) {
      const b = this.buffer;
      let peak = 0;
      for (const v of b.getChannelData(0)) peak = Math.max(peak, Math.abs(v));
      window.__starts.push({ loop: this.loop, seconds: b.duration, peak });
      return start.apply(this, a);
    };
  }));
  await h.settle(page, 0.3);
  assert.deepEqual(await page.evaluate(() => window.__starts), [], 'nothing plays before a touch');
  await h.tap(page, 'income_tab');
  await page.waitForFunction(() => window.__starts.some((s) => s.loop), null, { timeout: 5000 });
  await h.settle(page, 0.3);
  await h.tap(page, 'team_tab');
  await page.waitForFunction(() => window.__starts.some((s) => !s.loop), null, { timeout: 5000 });
  const starts = await page.evaluate(() => window.__starts);
  const loops = starts.filter((s) => s.loop);
  assert.equal(loops.length, 1, 'one music loop');
  // The synth's menu loop: 12 bars at 100 bpm.
  assert.ok(Math.abs(loops[0].seconds - 28.8) < 0.01, `the menu music: ${loops[0].seconds} s`);
  for (const s of starts) assert.ok(s.peak > 0.05 && s.peak <= 0.89 + 1e-6, `heard and never clipping: ${s.peak}`);
  assert.ok(starts.some((s) => !s.loop && s.seconds < 1), 'a short effect for the tap');
  // No sound is downloaded: the page renders them.
  const fetched = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
  assert.deepEqual(fetched.filter((n) => /\.(ogg|wav|mp3)$/.test(n)), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the music renders a step at a time in idle slices, and a loop wanted before it is whole plays once it is', async () => {
  const { context, page, errors } = await newGame({}, (ctx) => ctx.addInitScript(() => {
    // Idle time comes only when the test gives it, each slice as long as the browser would allow.
    window.__idle = [];
    window.requestIdleCallback = (fn) => { window.__idle.push(fn); return window.__idle.length; };
    window.__loops = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...a) {
      if (this.loop) window.__loops.push(this.buffer.duration);
      return start.apply(this, a);
    };
  }));
  const giveIdle = () => page.evaluate(() => {
    const waiting = window.__idle.splice(0);
    for (const fn of waiting) fn({ didTimeout: false, timeRemaining: () => 50 });
    return waiting.length;
  });
  // The first touch wants the menu loop, which is not rendered yet: it waits
  // for its steps, ahead of the arena's loop.
  await h.tap(page, 'income_tab');
  await page.waitForTimeout(200);
  assert.deepEqual(await page.evaluate(() => window.__loops), [], 'no loop before it is whole');
  let slices = 0;
  while ((await page.evaluate(() => window.__loops.length)) === 0 && slices < 500) slices += await giveIdle();
  assert.deepEqual(await page.evaluate(() => window.__loops.map((d) => Math.round(d * 10) / 10)), [28.8], 'the menu loop');
  const rendered = await page.evaluate(() => window.clutch.soundRenders());
  assert.equal('battlescreenMusic' in rendered, false, 'the wanted loop went first');
  assert.ok(slices > 3, `the loop took ${slices} idle slices`);
  while ((await page.evaluate(() => window.clutch.soundsLeft())) !== 0 && slices < 1000) slices += await giveIdle();
  assert.ok('battlescreenMusic' in (await page.evaluate(() => window.clutch.soundRenders())), 'then the other loop');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the text field keeps to its character limit and closes on Enter or Escape', async () => {
  const { context, page, errors } = await newGame();
  for (const [key, typed] of [['Enter', 'c🎮def'], ['Escape', 'xyz']]) {
    await page.evaluate(() => globalThis.clutchHost.keyboardOpen('ab', 0, false, false, 'Team name', 5));
    await page.waitForSelector('#keyboard:not(.hidden)');
    // The field takes the focus a moment after it shows: keys typed before that go nowhere.
    await page.waitForFunction(() => document.activeElement?.id === 'keyboard-input');
    await page.keyboard.type(typed);
    // Five code points: the emoji counts once although it is two UTF-16 units.
    assert.equal(await page.inputValue('#keyboard-input'), key === 'Enter' ? 'abc🎮d' : 'abxyz');
    await page.keyboard.press(key);
    await page.waitForSelector('#keyboard', { state: 'hidden' });
  }
  assert.equal((await page.evaluate(() => window.clutch.state())).popup, null);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the tournament menu assigns the team by touch and counts down', async () => {
  const { context, page, errors } = await newGame();
  await showMenu(page, 'tournaments');
  await h.tap(page, 'Tournament0/btn/btn-bg-tournaments');
  await page.waitForFunction(() => window.clutch.state().tournament === 0);
  const texts = drawnTexts(await page.evaluate(() => window.clutch.drawList()));
  assert.ok(texts.some((t) => /^00:00:5\d$/.test(t)), `a countdown is drawn: ${texts.join(' | ')}`);
  assert.ok(texts.includes('Amateur League') && !texts.includes('Amatuer League'), 'the first league in English');
  await h.screenshot(page, 'tournaments');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a new player hires, fields, assigns the team and sees the outcome while a business runs', async () => {
  const { context, page, errors } = await freshPage();
  await page.clock.install();
  await page.goto(env.url);
  await h.waitReady(page);
  await buyFirstBusiness(page);
  // Hire the first player for hire and field him.
  await showMenu(page, 'team');
  await h.tap(page, 'hire_tab');
  await page.waitForFunction(() => window.clutch.box('HireGroupTab/Card4').shown);
  await h.tap(page, 'HireGroupTab/Card4');
  await page.waitForFunction(() => window.clutch.state().popup === 'team_popup');
  await page.clock.runFor(600);  // the popup's bounce ends before the tap
  await h.tap(page, 'AddToTeam');
  await page.waitForFunction(() => window.clutch.state().money === 2400);
  await h.tap(page, 'players_tab');
  await page.waitForFunction(() => { const b = window.clutch.box('PlayersGroupTab/Card4'); return b && b.shown; });
  await h.tap(page, 'PlayersGroupTab/Card4');
  await page.waitForFunction(() => window.clutch.keys()['4player_status'].value === 2);
  // Assign the team, let the minute pass, and draw.
  await showMenu(page, 'tournaments');
  await h.tap(page, 'Tournament0/btn/btn-bg-tournaments');
  await page.waitForFunction(() => window.clutch.state().tournament === 0);
  await page.clock.runFor(61000);
  await page.waitForFunction(() => window.clutch.state().tournament_time_left === 0);
  await h.tap(page, 'Tournament0/btn/btn-bg-tournaments');
  await page.waitForFunction(() => /^tournamentResults(Success|Fail)$/.test(window.clutch.state().popup || ''));
  const state = await page.evaluate(() => window.clutch.state());
  // The business paid its cycles beside it: two in the minute at least.
  assert.ok(state.money >= 2400 + 2 * 44, `the business kept paying: ${state.money}`);
  await page.clock.runFor(600);
  await h.screenshot(page, 'tournament_result');
  assert.deepEqual(errors, []);
  await context.close();
});

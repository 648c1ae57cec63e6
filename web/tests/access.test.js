// Reach and comfort on a 390x844 phone by touch: every button a finger can
// work on every screen and popup is at least 44 CSS px on its short side;
// the statistics popup opens from the game and reads right; the browser's
// prefers-reduced-motion tones the effects down and the game's setting goes
// over it.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');
const { BUSINESSES } = require('./content.js');

const env = h.suite();

const MIN_CSS_PX = 44;

const { minutesAgo, state, touch } = h;

// A played game with `keys` written over the usual returning player's save.
const returningPlayer = (keys = {}, contextOptions = {}) => h.returningPlayer(env.browser, env.url, keys, contextOptions);

const until = (page, check, arg, timeout) => page.waitForFunction(check, arg, timeout ? { timeout } : undefined);
const popupIs = (page, name) => until(page, (n) => window.clutch.state().popup === n, name);

async function openSettings(page) {
  await touch(page, 'settings_button');
  await popupIs(page, 'settings_menu_popup');
  await h.settle(page, 0.5);  // the bounce
}

// The texts drawn after the statistics panel, as the player reads them.
async function drawnTexts(page) {
  const commands = await page.evaluate(() => window.clutch.drawList());
  return commands.filter((c) => c.k === 't').map((c) => c.runs.map((r) => r.t || '').join(''));
}

test('every button on every screen and popup is at least 44 CSS px', async () => {
  const { context, page, errors } = await returningPlayer({
    LastMenuSelected: 'i:2', Earnings: 'f:100000', AmtOfResidualIncomeRowsUnlocked: `i:${BUSINESSES}`,
    '0_times_purchased': 'i:3', '1_times_purchased': 'i:1', TimeAway: `s:${minutesAgo(5)}`,
    tournamentAsigned: 'i:0', '0tournament': 'f:75' });
  const small = [];
  const seen = {};
  const measure = async (screen) => {
    await h.settle(page, 0.6);  // bounces settle
    const buttons = await page.evaluate(() => window.clutch.buttons());
    assert.ok(buttons.length >= 1, `${screen}: buttons found`);
    seen[screen] = buttons.length;
    for (const b of buttons) {
      const side = Math.min(b.width, b.height);
      if (side < MIN_CSS_PX - 0.5) small.push(`${screen}: ${b.path} is ${b.width.toFixed(1)} x ${b.height.toFixed(1)} CSS px`);
    }
    await h.screenshot(page, `reach_${screen}`);
  };
  await popupIs(page, 'popup_afk');
  await measure('away_popup');
  await touch(page, 'tk_continue_btn');
  await popupIs(page, null);
  await measure('income');
  await touch(page, 'team_tab');
  await measure('team');
  await touch(page, 'hire_tab');
  await measure('hire');
  await touch(page, 'HireGroupTab/Card4');
  await popupIs(page, 'team_popup');
  await measure('player_popup');
  await page.keyboard.press('Escape');
  await popupIs(page, null);
  await touch(page, 'store_btn');
  await popupIs(page, 'generalStore');
  await measure('store_upgrades');
  await touch(page, 'tabSkills');
  await measure('store_skills');
  await touch(page, 'tabPremium');
  await measure('store_gems');
  await touch(page, 'BoostCard/boost_btn');
  await popupIs(page, 'confirmation_multiplier_popup');
  await measure('multiplier_confirmation');
  await page.keyboard.press('Escape');
  await popupIs(page, null);
  await touch(page, 'TimerBar');
  await popupIs(page, 'success_multiplier_popup');
  await measure('multiplier_given');
  await touch(page, 'success_multiplier_popup/close_btn');
  await openSettings(page);
  await measure('settings_popup');
  await touch(page, 'statistics_btn');
  await popupIs(page, 'statistics_popup');
  await measure('statistics_popup');
  await touch(page, 'statistics_popup/close_btn');
  await touch(page, 'tournament_tab');
  await measure('tournaments');
  // The tournament ran out while the game was closed: its result, then
  // a new run of it in the arena.
  await touch(page, 'Tournament0/btn/btn-bg-tournaments');
  await until(page, () => /^tournamentResults/.test(window.clutch.state().popup || ''));
  await measure('tournament_result');
  await page.keyboard.press('Escape');
  await popupIs(page, null);
  await touch(page, 'Tournament0/btn/btn-bg-tournaments');
  await until(page, () => window.clutch.state().tournament === 0);
  await touch(page, 'Tournament0/btn/btn-bg-tournaments');
  await until(page, () => window.clutch.state().arena === true);
  await measure('arena');
  assert.deepEqual(small, [], `buttons under ${MIN_CSS_PX} CSS px (screens and their counts: ${JSON.stringify(seen)})`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('every button of the consent screen and the first tutorial steps is at least 44 CSS px', async () => {
  const context = await env.browser.newContext({ ...h.PHONE, serviceWorkers: 'block' });
  await context.route('**/settings.json', (route) => route.fulfill({ status: 200, contentType: 'application/json',
    body: JSON.stringify({ privacy_policy_url: 'https://pages.clutch-club.example/privacy',
      terms_of_use_url: 'https://pages.clutch-club.example/terms' }) }));
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  await page.goto(env.url);
  await h.waitBooted(page);
  await page.waitForFunction(() => window.clutch.state().loading && window.clutch.state().loading.consent);
  const small = [];
  const measure = async (screen) => {
    await h.settle(page, 0.6);
    const buttons = await page.evaluate(() => window.clutch.buttons());
    assert.ok(buttons.length >= 1, `${screen}: buttons found`);
    for (const b of buttons)
      if (Math.min(b.width, b.height) < MIN_CSS_PX - 0.5) small.push(`${screen}: ${b.path} is ${b.width.toFixed(1)} x ${b.height.toFixed(1)} CSS px`);
    await h.screenshot(page, `reach_${screen}`);
  };
  await measure('consent');
  await h.tap(page, 'checkBox');
  await page.waitForFunction(() => window.clutch.state().loading.ticked);
  await h.tap(page, 'agreeButton');
  await h.waitReady(page);
  await measure('tutorial_start');
  assert.deepEqual(small, []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the statistics popup opens from the settings and shows an older save\'s figures and the new ones', async () => {
  const { context, page, errors } = await returningPlayer({
    SessionCount: 'i:3', Earnings: 'f:10000', 'tournamentWins-0': 'i:2', 'tournamentLoses-0': 'i:1',
    amtOfTimesPrestigedPurchased: 'i:1' });
  const first = await page.evaluate(() => window.clutch.statistics());
  assert.equal(first.sessions, 4, 'three before, and this one');
  assert.deepEqual(first.tournaments[0], { won: 2, lost: 1 });
  assert.equal(first.prestiges, 1);
  // A hire counts, and so does its wait.
  await touch(page, 'hire_tab');
  await touch(page, 'HireGroupTab/Card4');
  await popupIs(page, 'team_popup');
  await touch(page, 'AddToTeam');
  await until(page, () => window.clutch.statistics().players_hired === 1);
  await until(page, () => window.clutch.statistics().seconds_played >= 2);
  await openSettings(page);
  await touch(page, 'statistics_btn');
  await popupIs(page, 'statistics_popup');
  await h.settle(page, 0.6);
  const texts = await drawnTexts(page);
  for (const t of ['Statistics', 'Money earned', 'Time played', 'Sessions', 'Best win streak', 'Prestiges', 'Gems earned',
    'Gems spent', 'Players hired', 'Tournaments', 'Won', 'Lost'])
    assert.ok(texts.includes(t), `"${t}" is shown (drawn: ${texts.join(' | ')})`);
  const box = (p) => page.evaluate((q) => window.clutch.box(q), p);
  const sessions = await page.evaluate(() => window.clutch.drawList().filter((c) => c.k === 't'));
  assert.ok(sessions.length > 20, 'every line is drawn');
  assert.ok(texts.some((t) => /^\d+s$|^\d+m \d\ds$/.test(t)), `a readable play time (${texts.join(' | ')})`);
  const close = await box('statistics_popup/close_btn');
  assert.ok(close.shown && close.width >= MIN_CSS_PX);
  await h.screenshot(page, 'statistics_popup');
  // Once copied, never again: the older key moves on, a reload counts only the session.
  await page.evaluate(() => localStorage.setItem('clutch-club:tournamentWins-0', 'i:9'));
  await page.reload();
  await h.waitReady(page);
  const again = await page.evaluate(() => window.clutch.statistics());
  assert.equal(again.sessions, 5);
  assert.deepEqual(again.tournaments[0], { won: 2, lost: 1 });
  assert.deepEqual(errors.filter((e) => !/checks? (failed|fails)|damaged/.test(e)), []);
  await context.close();
});

// The statistics popup's width a few frames after the tap that opens it.
async function widthWhileOpening(page) {
  await openSettings(page);
  await page.evaluate(() => {
    window.__widths = [];
    const sample = () => {
      try { window.__widths.push(window.clutch.box('statistics_popup').width); } catch (e) { /* not yet */ }
      if (window.__widths.length < 40) requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });
  await touch(page, 'statistics_btn');
  await until(page, () => window.__widths.length >= 40);
  return page.evaluate(() => window.__widths);
}

test('prefers-reduced-motion stands popups at their size at once, and the setting goes over it', async () => {
  const reduced = await returningPlayer({}, { reducedMotion: 'reduce' });
  assert.equal(await reduced.page.evaluate(() => window.clutch.reducedMotion()), true);
  const still = await widthWhileOpening(reduced.page);
  await popupIs(reduced.page, 'statistics_popup');
  const full = still[still.length - 1];
  const growing = still.filter((w) => w > 1 && w < full - 1);
  assert.deepEqual(growing, [], 'no frame shows the popup on its way up');
  await h.screenshot(reduced.page, 'reduced_motion_statistics');
  assert.deepEqual(reduced.errors, []);
  await reduced.context.close();

  const moving = await returningPlayer({});
  assert.equal(await moving.page.evaluate(() => window.clutch.reducedMotion()), false);
  const bounce = await widthWhileOpening(moving.page);
  assert.ok(bounce.some((w) => w > 1 && w < bounce[bounce.length - 1] - 1), 'the bounce shows without the wish');
  await moving.context.close();

  // The player's choice over the browser's: motion on although the browser asks for less.
  const chosen = await returningPlayer({ ReduceMotion: 'i:0' }, { reducedMotion: 'reduce' });
  assert.equal(await chosen.page.evaluate(() => window.clutch.reducedMotion()), false);
  await chosen.context.close();
  const off = await returningPlayer({ ReduceMotion: 'i:1' });
  assert.equal(await off.page.evaluate(() => window.clutch.reducedMotion()), true);
  await off.context.close();
});

test('the settings\' reduce-motion switch shows the browser\'s wish and a tap chooses the other, kept across a reload', async () => {
  const { context, page, errors } = await returningPlayer({}, { reducedMotion: 'reduce' });
  await openSettings(page);
  const switchId = () => page.evaluate(() => window.clutch.drawList()
    .filter((c) => c.k === 's' && c.set === 'settings' && (c.id === 3 || c.id === 6)).length);
  assert.ok(await switchId() >= 3, 'the switches are drawn');
  await h.screenshot(page, 'settings_reduce_motion');
  await touch(page, 'ReduceMotion');
  await until(page, () => window.clutch.reducedMotion() === false);
  assert.deepEqual((await page.evaluate(() => window.clutch.keys())).ReduceMotion, { type: 'int', value: 0 });
  await page.reload();
  await h.waitReady(page);
  assert.equal(await page.evaluate(() => window.clutch.reducedMotion()), false, 'the choice goes over the browser');
  assert.deepEqual(errors, []);
  await context.close();
});

// A finished look on a 390x844 phone, in English and German: every screen
// and popup (and the moments that draw something of their own: a time skip,
// a caught coin, the details of a time away, a used-up retry) is visited,
// and on each no text lies over another or over a button it does not
// belong to, and every text stays on its button and in its room. A
// screenshot of each goes to build/web/screenshots/look_<language>_<screen>.png.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');
const { BUSINESSES } = require('./content.js');
const { layoutProblemsInPage } = require('./overlaps.js');

const env = h.suite();

function minutesAgo(minutes) {
  const pad = (n) => String(n).padStart(2, '0');
  const t = new Date(Date.now() - minutes * 60000);
  return `${t.getFullYear()}-${pad(t.getMonth() + 1)}-${pad(t.getDate())}T${pad(t.getHours())}:${pad(t.getMinutes())}:${pad(t.getSeconds())}`;
}

const until = (page, check, arg, timeout = 20000) => page.waitForFunction(check, arg, { timeout });
const popupIs = (page, name) => until(page, (n) => window.clutch.state().popup === n, name);
async function touch(page, path) {
  await h.tap(page, path);
  await page.waitForTimeout(150);
}

// The strongest five fielded, the starting four on the bench: every draw wins.
const STRONG_TEAM = {
  TeamDataSavedYet: 'i:1', '0player_status': 'i:1', '1player_status': 'i:1', '2player_status': 'i:1', '3player_status': 'i:1',
  '19player_status': 'i:2', '20player_status': 'i:2', '21player_status': 'i:2', '22player_status': 'i:2',
  '23player_status': 'i:2',
};

const BENCHED_TEAM = {
  TeamDataSavedYet: 'i:1', '0player_status': 'i:1', '1player_status': 'i:1', '2player_status': 'i:1', '3player_status': 'i:1',
};

for (const [locale, tag] of [['en-US', 'en'], ['de-DE', 'de']]) {
  // Checks the frame as it settles and keeps its screenshot.
  const checker = (page, problems) => async (screen, settle = 700) => {
    await page.waitForTimeout(settle);
    for (const p of await page.evaluate(layoutProblemsInPage)) problems.push(`${screen}: ${p}`);
    await h.screenshot(page, `look_${tag}_${screen}`);
  };

  test(`${tag}: the menus, the store, the settings and their popups keep every text in its place`, async () => {
    const keys = {
      LastMenuSelected: 'i:2', Earnings: 'f:109038.4', Gems: 'i:10', AmtOfResidualIncomeRowsUnlocked: `i:${BUSINESSES}`,
      '0_times_purchased': 'i:20', '1_times_purchased': 'i:3', '2_times_purchased': 'i:1', EnergyPerTapIndex: 'i:7',
      // The Campus Cup (four minutes) runs on: two of them were spent away.
      TimeAway: `s:${minutesAgo(2)}`, unlockedTournamentId: 'i:2', 'tournamentWins-0': 'i:1', tournamentAsigned: 'i:1',
      '1tournament': 'f:235',
    };
    const { context, page, errors } = await h.returningPlayer(env.browser, env.url, keys, { locale });
    const problems = [];
    const check = checker(page, problems);

    await popupIs(page, 'popup_afk');
    await check('away_popup');
    await touch(page, 'details_btn');
    await check('away_details', 400);
    await touch(page, 'details_back_btn');
    await touch(page, 'tk_continue_btn');
    await popupIs(page, null);
    await check('income');
    // A time skip on a bought row, right under the buying aids' toggle.
    for (let i = 0; i < 3; i++) await h.tap(page, 'Row1/icon');
    await check('income_time_skip', 250);
    await touch(page, 'team_tab');
    await check('team');
    await touch(page, 'hire_tab');
    await check('hire');
    await touch(page, 'HireGroupTab/Card4');
    await popupIs(page, 'team_popup');
    await check('player_popup');
    await touch(page, 'team_popup/close_btn');
    await popupIs(page, null);

    await touch(page, 'store_btn');
    await popupIs(page, 'generalStore');
    await check('store_upgrades');
    await touch(page, 'tabSkills');
    await check('store_skills');
    await touch(page, 'tabPremium');
    await check('store_gems');
    await touch(page, 'BoostCard/boost_btn');
    await popupIs(page, 'confirmation_multiplier_popup');
    await check('multiplier_confirmation');
    await touch(page, 'multiplier_free_btn');
    await popupIs(page, 'success_multiplier_popup');
    await check('multiplier_given');
    await touch(page, 'success_multiplier_popup/close_btn');
    await popupIs(page, null);

    await touch(page, 'settings_button');
    await popupIs(page, 'settings_menu_popup');
    await check('settings');
    await touch(page, 'statistics_btn');
    await popupIs(page, 'statistics_popup');
    await check('statistics');
    await touch(page, 'statistics_popup/close_btn');
    await touch(page, 'settings_button');
    await popupIs(page, 'settings_menu_popup');
    await page.waitForTimeout(500);
    await touch(page, 'team_name_btn');
    await popupIs(page, 'teamCreate');
    await check('team_name');
    await page.keyboard.press('Escape');
    await popupIs(page, null);
    await touch(page, 'Header/goals_button');
    await popupIs(page, 'goals_popup');
    await check('goals', 1500);
    await touch(page, 'goals_popup/close_btn');
    await popupIs(page, null);

    await touch(page, 'tournament_tab');
    await check('tournaments');
    await touch(page, 'Tournament1/btn/btn-bg-tournaments');
    await until(page, () => window.clutch.state().arena === true);
    await check('arena');
    // A coin caught as it drops in at the top of the tap zone.
    const zone = await page.evaluate(() => window.clutch.box('battleScreenBoxColliderTouchZone'));
    for (let i = 0; i < 40 && !(await page.evaluate(() => window.clutch.labels().labels.some((l) => /coin_value/.test(l.path)))); i++) {
      await page.touchscreen.tap(zone.x + zone.width / 2, zone.y + zone.height * 0.7);
      const coin = await page.evaluate(() => {
        const b = window.clutch.buttons().find((x) => /GoldCopies/.test(x.path));
        return b || null;
      });
      if (coin) await page.touchscreen.tap(coin.x + coin.width / 2, coin.y + coin.height / 2);
    }
    await check('arena_coin', 150);
    assert.deepEqual(problems, []);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test(`${tag}: a won and a lost tournament, a used-up retry and the gems notice keep every text in its place`, async () => {
    const problems = [];
    // Won: the strongest team on the first tournament, which has just ended.
    const won = await h.returningPlayer(env.browser, env.url, {
      ...STRONG_TEAM, LastMenuSelected: 'i:0', tournamentAsigned: 'i:0', '0tournament': 'f:0.5' }, { locale });
    await until(won.page, () => window.clutch.state().tournament_time_left === 0);
    await touch(won.page, 'Tournament0/btn/btn-bg-tournaments');
    await until(won.page, () => window.clutch.state().popup === 'tournamentResultsSuccess');
    await checker(won.page, problems)('tournament_won');
    await touch(won.page, 'tournamentResultsSuccess/btn');
    await popupIs(won.page, 'success_popup');
    await checker(won.page, problems)('success');
    // A benched player tapped with the five slots full: the notice says why.
    await touch(won.page, 'success_popup/close_btn');
    await touch(won.page, 'team_tab');
    await won.page.waitForTimeout(300);
    await touch(won.page, 'PlayersGroupTab/Card0');
    await until(won.page, () => window.clutch.labels().labels.some((l) => /toast_text/.test(l.path)));
    await checker(won.page, problems)('notice_team_full', 300);
    assert.deepEqual(won.errors, []);
    await won.context.close();

    // Lost: nobody fielded (all four on the bench) has no chance, twice.
    const lost = await h.returningPlayer(env.browser, env.url, {
      ...BENCHED_TEAM, LastMenuSelected: 'i:0', Gems: 'i:7', tournamentAsigned: 'i:0', '0tournament': 'f:0.5' },
    { locale });
    await until(lost.page, () => window.clutch.state().tournament_time_left === 0);
    await touch(lost.page, 'Tournament0/btn/btn-bg-tournaments');
    await until(lost.page, () => window.clutch.state().popup === 'tournamentResultsFail');
    await checker(lost.page, problems)('tournament_lost');
    await touch(lost.page, 'retry_gems_btn');
    await until(lost.page, () => window.clutch.state().popup === 'tournamentResultsFail');
    await checker(lost.page, problems)('tournament_lost_again');
    // One gem left: the gem items say there are too few.
    await touch(lost.page, 'tournamentResultsFail/close_btn');
    await touch(lost.page, 'store_btn');
    await popupIs(lost.page, 'generalStore');
    await lost.page.waitForTimeout(500);
    await touch(lost.page, 'tabPremium');
    await touch(lost.page, 'BoostCard/boost_btn');
    await popupIs(lost.page, 'confirmation_multiplier_popup');
    await lost.page.waitForTimeout(500);
    await touch(lost.page, 'multiplier_gems_btn');
    await popupIs(lost.page, 'not_enough_gems_popup');
    await checker(lost.page, problems)('not_enough_gems');
    // Three businesses open: the list ends with the two the next prestige opens.
    // The notice's close goes back to the 2x confirmation it replaced.
    await touch(lost.page, 'not_enough_gems_popup/close_btn');
    await popupIs(lost.page, 'confirmation_multiplier_popup');
    await touch(lost.page, 'confirmation_multiplier_popup/close_btn');
    await popupIs(lost.page, null);
    await touch(lost.page, 'income_tab');
    await checker(lost.page, problems)('income_three_open');
    await touch(lost.page, 'tournament_tab');
    await checker(lost.page, problems)('tournaments_new_game');
    assert.deepEqual(problems, []);
    assert.deepEqual(lost.errors, []);
    await lost.context.close();
  });

  test(`${tag}: the consent screen and the coach keep every text in its place`, async () => {
    const context = await env.browser.newContext({ ...h.PHONE, locale, serviceWorkers: 'block' });
    await context.route('**/settings.json', (route) => route.fulfill({ status: 200, contentType: 'application/json',
      body: JSON.stringify({ privacy_policy_url: 'https://pages.clutch-club.example/privacy',
        terms_of_use_url: 'https://pages.clutch-club.example/terms' }) }));
    const page = await context.newPage();
    const errors = h.watchErrors(page);
    await page.goto(env.url);
    await h.waitBooted(page);
    await until(page, () => window.clutch.state().loading && window.clutch.state().loading.consent);
    const problems = [];
    const check = checker(page, problems);
    await check('consent');
    await h.tap(page, 'checkBox');
    await until(page, () => window.clutch.state().loading.ticked);
    await h.tap(page, 'agreeButton');
    await h.waitReady(page);
    await check('tutorial_start', 1500);
    assert.deepEqual(problems, []);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

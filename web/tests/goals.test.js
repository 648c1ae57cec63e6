// The goals on a 390x844 phone by touch, in English and German: a first
// win's banner, the medal's badge, the goals popup from the header, its
// Collect button paying once and the goal staying collected after a reload;
// the list dragged by a finger; the milestone banner still with reduced
// motion.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');
const { legibilityInPage } = require('./legibility.js');

const env = h.suite();

const MIN_CSS_PX = 44;
// A save that has just won the first tournament once, from a build that
// already had the goals: its goal is reached and not yet seen.
const FIRST_WIN = { 'tournamentWins-0': 'i:1', 'StatsWins-0': 'i:1', StatsVersion: 'i:1', GoalsVersion: 'i:1',
  unlockedTournamentId: 'i:2' };

const state = (page) => page.evaluate(() => window.clutch.state());
const until = (page, check, arg) => page.waitForFunction(check, arg);
const boxOf = (page, path) => page.evaluate((p) => window.clutch.box(p), path);
const popupIs = (page, name) => until(page, (n) => window.clutch.state().popup === n, name);
const goal = (page, id) => page.evaluate((i) => window.clutch.goals().find((g) => g.id === i), id);
const cardOf = async (page, id) => `Goal${await page.evaluate((i) => window.clutch.goals().findIndex((g) => g.id === i), id)}`;
const drawnTexts = async (page) => (await page.evaluate(() => window.clutch.textLayout())).map((t) => t.text);
// Every text at 12 CSS px or more and 4.5:1 against what it is drawn on.
async function expectLegible(page, screen) {
  const problems = [];
  for (const t of await page.evaluate(legibilityInPage)) {
    if (t.cssPx < 12) problems.push(`${screen}: "${t.text}" is ${t.cssPx} px`);
    if (t.contrast < 4.5 && !t.dimmed) problems.push(`${screen}: "${t.text}" contrast ${t.contrast}:1`);
  }
  assert.deepEqual(problems, []);
}

for (const [locale, tag, words] of [
  ['en-US', 'en', { title: 'Goals', reached: 'Goal reached!', win: 'Win Amateur League', done: 'Collected' }],
  ['de-DE', 'de', { title: 'Ziele', reached: 'Ziel erreicht!', win: 'Gewinne Amateurliga', done: 'Abgeholt' }],
]) {
  test(`${tag}: a first win's goal is collected once by touch and stays collected`, async () => {
    const { context, page, errors } = await h.returningPlayer(env.browser, env.url, FIRST_WIN, { locale });
    await until(page, () => window.clutch.box('CelebrationBanner/banner').shown);
    await h.settle(page, 0.4);  // it has slid in
    const texts = await drawnTexts(page);
    assert.ok(texts.includes(words.reached) && texts.includes(words.win), `the banner says it: ${texts.join(' | ')}`);
    await expectLegible(page, 'the banner');
    await h.screenshot(page, `goals_${tag}_banner`);
    await until(page, () => window.clutch.box('Header/goals_button/badge').shown);

    await h.tap(page, 'Header/goals_button');
    await popupIs(page, 'goals_popup');
    await h.settle(page, 2);  // the bounce, and the banner gone
    const card = await cardOf(page, 'win_amateur');
    const view = page.viewportSize();
    const button = await boxOf(page, `${card}/collect_btn`);
    assert.ok(button.shown, 'the goal to collect is in view');
    assert.ok(button.y > 0 && button.y + button.height < view.height, `on the screen: ${JSON.stringify(button)}`);
    for (const b of await page.evaluate(() => window.clutch.buttons()))
      assert.ok(Math.min(b.width, b.height) >= MIN_CSS_PX - 0.5, `${b.path} is ${b.width} x ${b.height} CSS px`);
    assert.ok((await drawnTexts(page)).includes(words.title));
    await expectLegible(page, 'the goals');
    await h.screenshot(page, `goals_${tag}_popup`);
    // What it pays is content's to tune: the test takes it from what the game says.
    const { reward, ...reached } = await goal(page, 'win_amateur');
    assert.deepEqual(reached, { id: 'win_amateur', progress: 1, target: 1, reached: true, collected: false });
    assert.ok(reward > 0, `the first win's goal pays gems: ${reward}`);

    const gems = (await state(page)).gems;
    const at = [button.x + button.width / 2, button.y + button.height / 2];
    await page.touchscreen.tap(...at);
    await until(page, (g) => window.clutch.state().gems === g, gems + reward);
    assert.equal((await boxOf(page, `${card}/done/check`)).shown, true);
    assert.equal((await boxOf(page, `${card}/collect_btn`)).shown, false);
    await h.settle(page, 0.7);  // the gems' flight
    assert.ok((await drawnTexts(page)).includes(words.done));
    await expectLegible(page, 'a goal collected');
    await h.screenshot(page, `goals_${tag}_collected`);
    // A second tap where the button was pays nothing.
    await page.touchscreen.tap(...at);
    await h.settle(page, 0.4);
    assert.equal((await state(page)).gems, gems + reward);
    assert.equal((await boxOf(page, 'Header/goals_button/badge')).shown, false);

    await page.reload();
    await h.waitReady(page);
    await h.settle(page, 2);
    assert.equal((await goal(page, 'win_amateur')).collected, true);
    assert.equal((await state(page)).gems, gems + reward);
    assert.equal((await boxOf(page, 'Header/goals_button/badge')).shown, false);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('the statistics open the goals too, and a finger drags their list', async () => {
  const { context, page, errors } = await h.returningPlayer(env.browser, env.url, {});
  await h.tap(page, 'settings_button');
  await popupIs(page, 'settings_menu_popup');
  await h.settle(page, 0.5);
  await h.tap(page, 'statistics_btn');
  await popupIs(page, 'statistics_popup');
  await h.settle(page, 0.5);
  await h.tap(page, 'statistics_popup/goals_btn');
  await popupIs(page, 'goals_popup');
  await h.settle(page, 0.5);
  const first = await boxOf(page, 'Goal0');
  const cdp = await context.newCDPSession(page);
  const x = first.x + first.width / 2;
  let y = first.y + first.height * 2;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  for (let i = 0; i < 12; i++) {
    y -= 25;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
    await h.settle(page, 0.016);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await h.settle(page, 0.6);
  const moved = await boxOf(page, 'Goal0');
  assert.ok(moved.y < first.y - 200, `the list went up with the finger: ${first.y} to ${moved.y}`);
  assert.equal((await state(page)).popup, 'goals_popup', 'a drag collects nothing and closes nothing');
  await h.screenshot(page, 'goals_en_dragged');
  assert.deepEqual(errors, []);
  await context.close();
});

// The banner's height a frame at a time while it shows.
async function bannerHeights(page) {
  await page.evaluate(() => {
    window.__heights = [];
    const sample = () => {
      const b = window.clutch.box('CelebrationBanner/banner');
      if (b.shown) window.__heights.push(b.y);
      if (!(window.__heights.length > 0 && !b.shown)) requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });
  await until(page, () => window.__heights.length > 0 && !window.clutch.box('CelebrationBanner/banner').shown);
  return page.evaluate(() => window.__heights);
}

test('the milestone banner slides in, but stands still with reduced motion', async () => {
  const moving = await h.returningPlayer(env.browser, env.url, FIRST_WIN);
  const slid = await bannerHeights(moving.page);
  assert.ok(Math.max(...slid) - Math.min(...slid) > 50, `it moves: ${Math.min(...slid)} to ${Math.max(...slid)}`);
  await moving.context.close();

  const still = await h.returningPlayer(env.browser, env.url, FIRST_WIN, { reducedMotion: 'reduce' });
  const heights = await bannerHeights(still.page);
  assert.ok(heights.length > 30, 'it shows for a while');
  assert.ok(Math.max(...heights) - Math.min(...heights) < 0.5, `it holds still: ${Math.min(...heights)} to ${Math.max(...heights)}`);
  await h.screenshot(still.page, 'goals_reduced_motion');
  assert.deepEqual(still.errors, []);
  await still.context.close();
});

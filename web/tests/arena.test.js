// The battle arena in a phone-sized headless chromium, by touch: opened from
// a running tournament, several fingers at once, a coin collected, a skill
// unlocked and fired, a bubble popped, left by its own button; the live
// match through a whole tournament in English and German, and still under
// reduced motion; screenshots of each moment (the frame cost is measured on
// its own, frame_cost.test.js).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');
const { legibilityInPage } = require('./legibility.js');

const env = h.suite();

// A returning player on the tournament menu, past the first run.
const returningPlayer = (extra = {}) => h.returningPlayer(env.browser, env.url, { LastMenuSelected: 'i:0', ...extra });

const { openArena, fingers, zonePoints } = h;
const detail = (page) => page.evaluate(() => window.clutch.state().arena_detail);

test('the arena opens from a running tournament and several fingers tap at once', async () => {
  const { context, page, errors } = await returningPlayer();
  await openArena(page);
  await h.settle(page, 0.7);  // the first visit's hint, the bar's first coach taps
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
  await h.settle(page, 0.12);
  await h.screenshot(page, 'arena_coins');
  const money = (await page.evaluate(() => window.clutch.state())).money;
  const coin = await page.evaluate(() => window.clutch.box('gold-money-coin-copy'));
  await page.touchscreen.tap(coin.x + coin.width / 2, coin.y + coin.height / 2);
  await page.waitForFunction((m) => window.clutch.state().money > m, money);
  // The starter skill in column 0 opens with the first full bar.
  while ((await detail(page)).column_on < 0) await fingers(cdp, points);
  await h.settle(page, 0.3);
  await h.tap(page, 'skillColumn0');
  await page.waitForFunction(() => window.clutch.state().arena_detail.coin_threshold === 3);
  for (let i = 0; i < 4; i++) await fingers(cdp, points);
  await h.settle(page, 0.25);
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

// The live match's texts in the last frame: the score ("3  :  2") and the lines.
const matchTexts = (page) => page.evaluate(() => {
  const texts = window.clutch.drawList().filter((c) => c.k === 't').map((c) => c.runs.map((r) => r.t || '').join(''));
  const score = texts.map((t) => /^(\d+)  :  (\d+)$/.exec(t)).find(Boolean);
  return { score: score ? [Number(score[1]), Number(score[2])] : null, texts };
});

for (const [lang, locale, kickoff, victory, defeat] of [
  ['en', 'en-GB', 'Kick-off against Pixel Pups!', 'Victory! The match goes to Your team', 'Defeat: the match goes to Pixel Pups'],
  ['de', 'de-DE', 'Anpfiff gegen Pixelwelpen!', 'Sieg! Das Match geht an Dein Team', 'Niederlage: Das Match geht an Pixelwelpen'],
]) {
  test(`the live match runs through a whole tournament and shows the drawn outcome (${lang})`, async () => {
    const { context, page, errors } = await h.returningPlayer(env.browser, env.url, { LastMenuSelected: 'i:0', FirstTimeBattleScreen: 'i:1' }, { locale });
    await page.clock.install();
    await page.reload();
    await h.waitReady(page);
    await openArena(page);
    await page.clock.runFor(1500);
    let m = await matchTexts(page);
    assert.deepEqual(m.score, [0, 0]);
    assert.ok(m.texts.includes(kickoff), m.texts.join(' | '));
    await h.screenshot(page, `arena_match_${lang}_1_kickoff`);
    // Halfway: about half of a minute's ten points played.
    await page.clock.runFor(29000);
    m = await matchTexts(page);
    assert.ok(m.score[0] + m.score[1] >= 4 && m.score[0] + m.score[1] <= 6, `halfway ${m.score}`);
    await h.screenshot(page, `arena_match_${lang}_2_halfway`);
    const texts = await page.evaluate(legibilityInPage);
    for (const t of texts) {
      assert.ok(t.cssPx >= 12, `"${t.text}" is ${t.cssPx} px`);
      if (!t.dimmed) assert.ok(t.contrast >= 4.5, `"${t.text}" contrast ${t.contrast}:1`);
    }
    // Taps, shown as the team's players springing up.
    const cdp = await context.newCDPSession(page);
    for (let i = 0; i < 6; i++) await fingers(cdp, await zonePoints(page, 3));
    await page.clock.runFor(100);
    await h.screenshot(page, `arena_match_${lang}_3_taps`);
    // To the end: the frame of the draw already shows who won.
    const left = (await page.evaluate(() => window.clutch.state())).tournament_time_left;
    await page.clock.runFor(Math.max(0, left - 2) * 1000);
    for (let i = 0; i < 60 && (await page.evaluate(() => window.clutch.state().tournament)) !== null; i++) await page.clock.runFor(100);
    const drawn = await page.evaluate(() => window.clutch.state());
    assert.equal(drawn.tournament, null);
    m = await matchTexts(page);
    const won = drawn.popup !== 'tournamentResultsFail';
    assert.equal(m.score[0] > m.score[1], won, `${m.score} ${won ? 'won' : 'lost'}`);
    assert.ok(m.texts.includes(won ? victory : defeat), m.texts.join(' | '));
    await h.screenshot(page, `arena_match_${lang}_4_drawn`);
    if (won) {
      assert.equal(drawn.popup, null, 'the won popup waits its two seconds');
      await page.clock.runFor(1000);
      await h.screenshot(page, `arena_match_${lang}_5_final`);
      await page.clock.runFor(1500);
      assert.equal((await page.evaluate(() => window.clutch.state())).popup, 'tournamentResultsSuccess');
    }
    await h.screenshot(page, `arena_match_${lang}_6_result`);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('under reduced motion the match keeps its figures still and still tells the match', async () => {
  const { context, page, errors } = await h.returningPlayer(env.browser, env.url, { LastMenuSelected: 'i:0', FirstTimeBattleScreen: 'i:1' }, { reducedMotion: 'reduce' });
  await page.clock.install();
  await page.reload();
  await h.waitReady(page);
  assert.equal(await page.evaluate(() => window.clutch.reducedMotion()), true);
  await openArena(page);
  await page.clock.runFor(1000);
  const figures = () => page.evaluate(() => [0, 1, 2, 3, 4].map((i) => window.clutch.box(`match_their_player${i}`)).map((b) => [b.x, b.y]));
  const before = await figures();
  const cdp = await context.newCDPSession(page);
  for (let i = 0; i < 5; i++) await fingers(cdp, await zonePoints(page, 3));
  await page.clock.runFor(1500);
  assert.deepEqual(await figures(), before);
  await page.clock.runFor(12000);
  const m = await matchTexts(page);
  assert.ok(m.score[0] + m.score[1] >= 2, `${m.score}`);
  await h.screenshot(page, 'arena_match_reduced_motion');
  assert.deepEqual(errors, []);
  await context.close();
});

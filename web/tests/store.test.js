// The store in a phone-sized headless chromium, by touch alone: a player
// past the first hire unlocks players with an upgrade, opens businesses by
// prestige, buys a skill and a gem item, and finds the skill in the arena;
// the store's openings from the other screens; screenshots of each section.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');

const env = h.suite();

// A returning player (past the first run) with the given save on top of the usual one.
const returningPlayer = (extra = {}) => h.returningPlayer(env.browser, env.url, extra);

const { state, shown } = h;
const untilState = (page, check, arg) => page.waitForFunction(check, arg);

// Taps and waits a few frames, so the next tap lands on what the first showed.
const touch = (page, path) => h.touch(page, path, 0.12);

async function openStore(page) {
  await touch(page, 'store_btn');
  await untilState(page, () => window.clutch.state().popup === 'generalStore');
  await h.settle(page, 0.5);  // the opening bounce
}

// Every label the store popup draws: the texts after its panel.
async function storeTexts(page) {
  const commands = await page.evaluate(() => window.clutch.drawList());
  const panel = commands.findIndex((c) => c.k === 's' && c.set === 'store' && c.id === 2);
  assert.ok(panel >= 0, 'the store panel is drawn');
  return commands.slice(panel).filter((c) => c.k === 't');
}

async function assertReadable(page) {
  for (const t of await storeTexts(page)) {
    const text = t.runs.map((r) => r.t || '').join('');
    assert.ok(t.px >= 34, `"${text}" is drawn at ${t.px} px, under 34 (12 CSS px on this phone)`);
  }
}

test('by touch alone a player unlocks players, opens businesses by prestige, buys a skill and a gem item', async () => {
  const { page, errors } = await returningPlayer({ Earnings: 'f:400000' });
  // The hire list: a locked card says where it is unlocked.
  await touch(page, 'hire_tab');
  assert.equal(await shown(page, 'Card5/lock_icon'), true);
  await h.screenshot(page, 'store_locked_cards');

  // An upgrade: two more players may be hired, at once.
  await openStore(page);
  await h.screenshot(page, 'store_upgrades');
  await assertReadable(page);
  await touch(page, 'Upgrade0/YellowBtn');
  await untilState(page, () => window.clutch.state().money === 398000);
  assert.equal(await shown(page, 'Card5/lock_icon'), false);
  assert.equal(await shown(page, 'Card6/lock_icon'), false);

  // A prestige: the store closes on the income menu with two more businesses.
  assert.equal(await shown(page, 'Row3/buy_button'), false);
  await touch(page, 'PrestigeBtn');
  await untilState(page, () => window.clutch.state().popup === null && window.clutch.state().menu === 'income');
  assert.equal((await state(page)).money, 98000);
  assert.equal(await shown(page, 'Row3/buy_button'), true);
  assert.equal(await shown(page, 'Row4/buy_button'), true);
  await h.settle(page, 0.3);
  await h.screenshot(page, 'store_after_prestige');

  // A skill: the vortex goes into the arena's next free column.
  await openStore(page);
  await touch(page, 'tabSkills');
  await h.screenshot(page, 'store_skills');
  await assertReadable(page);
  await touch(page, 'Skill1/YellowBtn');
  await untilState(page, () => window.clutch.state().money === 92000);
  await h.settle(page, 0.2);
  const skillTexts = (await storeTexts(page)).map((t) => t.runs.map((r) => r.t || '').join(''));
  assert.ok(skillTexts.some((t) => t.startsWith('Pulls every coin in for')), skillTexts.join(' | '));
  // Coin Rush came free in the first column: it reads as owned, not "Unlock".
  assert.ok(skillTexts.some((t) => t.startsWith('Every 4th tap drops a coin for')), skillTexts.join(' | '));
  assert.equal(await shown(page, 'Skill0/Lock_icon'), false);
  // Team Spirit's bonus is fixed: once bought it shows finished, with no price.
  await touch(page, 'Skill3/YellowBtn');
  await untilState(page, () => window.clutch.state().money === 52000);
  await page.waitForTimeout(200);
  assert.equal(await shown(page, 'Skill3/YellowBtn'), false);
  const doneTexts = (await storeTexts(page)).map((t) => t.runs.map((r) => r.t || '').join(''));
  assert.ok(doneTexts.includes('Maxed'), doneTexts.join(' | '));
  await h.screenshot(page, 'store_skills_bought');
  await assertReadable(page);

  // A gem item: the bonus win chance for 3 of the 10 gems.
  await touch(page, 'tabPremium');
  await h.settle(page, 1.5);  // the boost alert slides in
  await h.screenshot(page, 'store_gems');
  await assertReadable(page);
  await touch(page, 'BonusWinChance/gem_buy_btn');
  await untilState(page, () => window.clutch.state().gems === 7);

  // The arena shows the bought skill and the bonus.
  await touch(page, 'generalStore/close_btn');
  await touch(page, 'tournament_tab');
  await touch(page, 'Tournament0/btn/btn-bg-tournaments');
  await untilState(page, () => window.clutch.state().tournament === 0);
  await touch(page, 'Tournament0/btn/btn-bg-tournaments');
  await untilState(page, () => window.clutch.state().arena === true);
  await h.settle(page, 0.4);
  const commands = await page.evaluate(() => window.clutch.drawList());
  // The vortex's locked look (id 4) in its column until a bar fills.
  assert.ok(commands.some((c) => c.k === 's' && c.set === 'skills' && c.id === 4), 'the vortex is in a column');
  const texts = commands.filter((c) => c.k === 't').map((c) => c.runs.map((r) => r.t || '').join(''));
  assert.ok(texts.some((t) => t.includes('+10%')), `the bonus shows: ${texts.join(' | ')}`);
  await h.screenshot(page, 'store_skill_in_arena');
  assert.deepEqual(errors, []);
});

test('the income card, an empty arena column and the 2x boost open their screens by touch', async () => {
  const { page, errors } = await returningPlayer({ LastMenuSelected: 'i:2', Gems: 'i:4' });
  // The card above the last business: the store on its upgrades.
  await touch(page, 'expand_card');
  await untilState(page, () => window.clutch.state().popup === 'generalStore');
  await h.settle(page, 0.5);  // the opening bounce
  assert.equal(await shown(page, 'Upgrade0/YellowBtn'), true);
  await touch(page, 'tabPremium');
  await touch(page, 'BoostCard/boost_btn');
  await untilState(page, () => window.clutch.state().popup === 'confirmation_multiplier_popup');
  await h.settle(page, 0.4);
  await h.screenshot(page, 'store_boost_confirmation');
  // Four gems: the 2x period starts and the message says so.
  await touch(page, 'multiplier_gems_btn');
  await untilState(page, () => window.clutch.state().popup === 'success_multiplier_popup');
  const s = await state(page);
  assert.equal(s.gems, 0);
  assert.equal(s.multiplier, true);
  await h.settle(page, 0.4);
  await h.screenshot(page, 'store_boost_started');
  await touch(page, 'success_multiplier_popup/close_btn');

  // With no gems left the notice opens and nothing is charged.
  await openStore(page);
  await touch(page, 'tabPremium');
  await touch(page, 'TimeSkip/gem_buy_btn');
  await untilState(page, () => window.clutch.state().popup === 'not_enough_gems_popup');
  await h.settle(page, 0.4);
  await h.screenshot(page, 'store_not_enough_gems');
  // Closing the notice goes back to the store, on the section it was on.
  await touch(page, 'not_enough_gems_popup/close_btn');
  await untilState(page, () => window.clutch.state().popup === 'generalStore');
  assert.equal(await shown(page, 'TimeSkip/gem_buy_btn'), true);
  await touch(page, 'generalStore/close_btn');
  await untilState(page, () => window.clutch.state().popup === null);

  // An empty arena column: the store's skills.
  await touch(page, 'tournament_tab');
  await touch(page, 'Tournament0/btn/btn-bg-tournaments');
  await untilState(page, () => window.clutch.state().tournament === 0);
  await touch(page, 'Tournament0/btn/btn-bg-tournaments');
  await untilState(page, () => window.clutch.state().arena === true);
  await touch(page, 'skillColumn2');
  await untilState(page, () => window.clutch.state().popup === 'generalStore');
  assert.equal(await shown(page, 'Skill0/YellowBtn'), true);
  await h.settle(page, 0.4);
  await h.screenshot(page, 'store_from_arena');
  // The store stood in for the arena: closing it comes back there.
  assert.equal((await state(page)).arena, false);
  await touch(page, 'generalStore/close_btn');
  await untilState(page, () => window.clutch.state().popup === null && window.clutch.state().arena === true);
  assert.deepEqual(errors, []);
});

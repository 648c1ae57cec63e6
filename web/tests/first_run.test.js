// A new visitor's first run on a phone, by touch: the consent screen (agree
// refused until the box is ticked, a policy link opening a new tab), the
// loading bar, then the tutorial followed finger by finger to the first
// tournament's outcome and the income hint. Screenshots of every step.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');
const { legibilityInPage } = require('./legibility.js');

const env = h.suite();

const PRIVACY = 'https://pages.clutch-club.example/privacy';
const TERMS = 'https://pages.clutch-club.example/terms';

// A brand-new visitor: an empty save, the two pages set in the settings and
// served by the test.
async function newVisitor() {
  const context = await env.browser.newContext({ ...h.PHONE, serviceWorkers: 'block' });
  await context.route('**/settings.json', (route) => route.fulfill({
    status: 200, contentType: 'application/json',
    body: JSON.stringify({ privacy_policy_url: PRIVACY, terms_of_use_url: TERMS }) }));
  await context.route('https://pages.clutch-club.example/**', (route) => route.fulfill({
    status: 200, contentType: 'text/html', body: '<!doctype html><title>Page</title><p>Our page.</p>' }));
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  await page.clock.install();
  await page.goto(env.url);
  await h.waitBooted(page);
  return { context, page, errors };
}

const { state } = h;
const keys = (page) => page.evaluate(() => window.clutch.keys());
const guide = async (page) => (await state(page)).tutorial;

// A touch where the finger's tip points, in the page's CSS pixels.
async function tapFinger(page) {
  const g = await guide(page);
  assert.ok(g && g.finger_at, `no finger shows: ${JSON.stringify(g)}`);
  const at = await page.evaluate(([x, y]) => {
    const v = window.clutch.view();
    const r = document.getElementById('game').getBoundingClientRect();
    return { x: r.left + v.ox + x * v.scale, y: r.top + v.oy + y * v.scale };
  }, g.finger_at);
  await page.touchscreen.tap(at.x, at.y);
  return g;
}

async function waitStep(page, step) {
  await page.waitForFunction((s) => {
    const t = window.clutch.state().tutorial;
    return t && t.step === s;
  }, step);
}

// Taps the coach's continue button until the coach has finished talking.
async function readCoach(page) {
  for (let i = 0; i < 6 && (await guide(page) || {}).popup; i++) {
    await h.tap(page, 'playerPopupContinueBtn');
    await h.settle(page, 0.12);
  }
  assert.equal(((await guide(page)) || {}).popup || false, false, 'the coach stops talking');
}

async function shot(page, name) {
  await h.settle(page, 0.25);  // fingers bob, popups bounce: let them settle
  await h.screenshot(page, `first_run_${name}`);
}

// Every text of the screen at 12 CSS px or more and 4.5:1 against what it
// is drawn on; what falls short is added to `problems`.
async function legible(page, screen, problems) {
  await h.settle(page, 0.4);
  const texts = await page.evaluate(legibilityInPage);
  assert.ok(texts.length >= 3, `${screen}: texts found`);
  for (const t of texts) {
    if (t.cssPx < 12) problems.push(`${screen}: "${t.text}" is ${t.cssPx} px`);
    if (t.contrast < 4.5 && !t.dimmed) problems.push(`${screen}: "${t.text}" contrast ${t.contrast}:1`);
  }
}

test('a new visitor agrees, follows the fingers to the first outcome and the income hint', async () => {
  const { context, page, errors } = await newVisitor();
  const problems = [];
  let s = await state(page);
  assert.equal(s.scene, 'loading');
  assert.deepEqual(s.loading, { bar: 0, consent: true, failure: null, percent: '0%', ticked: false });
  await shot(page, '0_consent');
  await legible(page, 'consent', problems);

  // Agree without the tick: nothing happens.
  await h.tap(page, 'agreeButton');
  await h.settle(page, 0.3);
  s = await state(page);
  assert.equal(s.scene, 'loading');
  assert.equal(s.loading.consent, true);
  assert.equal((await keys(page)).GDPRComplete, undefined, 'nothing saved before consent');
  const deviceRecord = () => page.evaluate(() => localStorage.getItem('clutch-club-service:push-device.json'));
  assert.equal(await deviceRecord(), null, 'a device id was kept before consent');

  // Tick, then agree: saved, loaded, switched.
  await h.tap(page, 'checkBox');
  await page.waitForFunction(() => window.clutch.state().loading.ticked);
  await shot(page, '1_ticked');
  await legible(page, 'consent_ticked', problems);
  await h.tap(page, 'agreeButton');
  await h.waitReady(page);
  assert.deepEqual((await keys(page)).GDPRComplete, { type: 'int', value: 1 });
  await page.waitForFunction(() => localStorage.getItem('clutch-club-service:push-device.json') !== null);
  assert.match(JSON.parse(await deviceRecord()).device_id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-/);

  // Step 0: the coach welcomes, the finger points at the hire tab.
  await waitStep(page, 0);
  await page.waitForFunction(() => window.clutch.state().tutorial.text.length > 20);
  let g = await guide(page);
  assert.equal(g.finger, 'hire_tab');
  assert.equal(g.popup, true);
  // A first tap on continue completes the text at once: well before the
  // rest could have typed itself (a letter every 34 ms).
  assert.ok(g.text.length < 60, `still typing: ${g.text}`);
  await h.tap(page, 'playerPopupContinueBtn');
  await page.waitForFunction(() => /^Welcome to Clutch Club!.*wins\.$/.test(window.clutch.state().tutorial.text), null,
    { timeout: 500 });
  await shot(page, '2_welcome');
  await legible(page, 'coach', problems);
  await h.tap(page, 'playerPopupContinueBtn');  // the second text
  await page.waitForFunction(() => /Hire tab/.test(window.clutch.state().tutorial.text));

  const steps = [
    { from: 0, finger: 'hire_tab', name: '3_hire_tab' },
    { from: 1, finger: 'Card4', name: '4_first_player' },
    { from: 2, finger: 'AddToTeam', name: '5_hire_button' },
    { from: 3, finger: 'players_tab', name: '6_players_tab' },
    { from: 4, finger: 'Card4', name: '7_field_player' },
  ];
  for (const step of steps) {
    await waitStep(page, step.from);
    await page.waitForFunction((f) => window.clutch.state().tutorial.finger === f, step.finger);
    await shot(page, step.name);
    await tapFinger(page);
  }
  // The lock over the tournaments button opens, then the coach speaks.
  await waitStep(page, 5);
  await page.waitForFunction(() => window.clutch.state().tutorial.popup);
  assert.equal((await keys(page))['4player_status'].value, 2, 'the new player is fielded');
  await shot(page, '8_team_done');
  await h.tap(page, 'playerPopupContinueBtn');  // the whole text
  await legible(page, 'coach_team_done', problems);
  await readCoach(page);
  assert.equal((await guide(page)).finger, 'tournament_tab');
  await tapFinger(page);

  await waitStep(page, 6);
  await page.waitForFunction(() => window.clutch.state().tutorial.popup);
  await shot(page, '9_tournaments');
  await readCoach(page);
  assert.equal((await guide(page)).finger, 'btn-bg-tournaments');
  await shot(page, '10_assign');
  await tapFinger(page);
  await page.waitForFunction(() => window.clutch.state().tournament === 0);
  await waitStep(page, 7);
  await shot(page, '11_to_the_arena');
  await tapFinger(page);
  await page.waitForFunction(() => window.clutch.state().arena === true);
  assert.deepEqual((await keys(page)).tutIndex, { type: 'int', value: 8 });
  await shot(page, '12_arena');

  // The minute of the first tournament passes; its outcome opens the income
  // menu and the hint.
  await page.clock.runFor(64000);
  await page.waitForFunction(() => {
    const p = window.clutch.state().popup;
    return p === 'tournamentResultsSuccess' || p === 'tournamentResultsFail';
  });
  s = await state(page);
  await shot(page, '13_outcome');
  assert.deepEqual((await keys(page)).ResidualIncomeTutorial, { type: 'int', value: 1 });
  await h.tap(page, `${s.popup}/close_btn`);
  await page.waitForFunction(() => {
    const t = window.clutch.state().tutorial;
    return window.clutch.state().popup === null && t && t.finger === 'income_tab';
  });
  await page.clock.runFor(1000);  // the income lock's opening
  await shot(page, '14_income_hint');
  await tapFinger(page);
  await page.waitForFunction(() => window.clutch.state().menu === 'income');
  await page.waitForFunction(() => /businesses are open/.test(window.clutch.state().tutorial.text));
  await shot(page, '15_income_coach');
  await h.tap(page, 'playerPopupContinueBtn');
  await legible(page, 'coach_income', problems);
  await readCoach(page);
  const saved = await keys(page);
  assert.deepEqual(saved.TutorialCompleted, { type: 'int', value: 1 });
  assert.equal((await state(page)).tutorial, undefined, 'no guide is left');
  await shot(page, '16_done');
  assert.deepEqual(problems, []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a policy link opens its page in a new tab and the game stays', async () => {
  const { context, page, errors } = await newVisitor();
  for (const [button, address] of [['privacyPolicyBtn', PRIVACY], ['eulaBtn', TERMS]]) {
    const opened = context.waitForEvent('page');
    await h.tap(page, button);
    const tab = await opened;
    await tab.waitForLoadState();
    assert.equal(tab.url(), address);
    await tab.close();
  }
  const s = await state(page);
  assert.equal(s.scene, 'loading');
  assert.equal(s.loading.consent, true, 'the consent screen still waits');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a relaunch in the middle of the first part finds both menus open and no guide', async () => {
  const { context, page, errors } = await newVisitor();
  await h.tap(page, 'checkBox');
  await h.tap(page, 'agreeButton');
  await h.waitReady(page);
  await waitStep(page, 0);
  await tapFinger(page);
  await waitStep(page, 1);
  await tapFinger(page);
  await waitStep(page, 2);
  await tapFinger(page);
  await waitStep(page, 3);
  await page.reload();
  await h.waitReady(page);
  const s = await state(page);
  assert.equal(s.tutorial, undefined);
  assert.equal((await keys(page)).tutIndex.value, 3);
  // The tournaments button answers a touch: no lock over it.
  await h.tap(page, 'tournament_tab');
  await page.waitForFunction(() => window.clutch.state().menu === 'tournaments');
  await h.tap(page, 'income_tab');
  await page.waitForFunction(() => window.clutch.state().menu === 'income');
  await shot(page, '17_relaunch_open');
  assert.deepEqual(errors, []);
  await context.close();
});

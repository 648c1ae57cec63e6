// Reminders and analytics in the browser: permission asked only when the
// player turns reminders on, a system notification when a hidden page's
// tournament ends, events kept on the device only after consent, the
// settings beside the page, and a tapped reminder focusing the game.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const h = require('./harness.js');

const env = h.suite();

// The Notification API as a browser with the player's answer `answer` would
// give it, recording each request and each notification shown.
function fakeNotifications(answer) {
  return (given) => {
    let permission = 'default';
    window.__permissionAsked = 0;
    window.__notes = [];
    window.__focused = 0;
    window.focus = () => { window.__focused++; };
    class FakeNotification {
      constructor(title, options) { this.title = title; this.body = options.body; window.__notes.push(this); }
      static get permission() { return permission; }
      static requestPermission() {
        window.__permissionAsked++;
        permission = given;
        return Promise.resolve(given);
      }
      close() { this.closed = true; }
    }
    window.Notification = FakeNotification;
  };
}

// A returning player (past the first run: open() seeds it), optionally with
// tournament 0 running and `left` seconds to go.
function seedSave(left) {
  return (secondsLeft) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    const pad = (n) => String(n).padStart(2, '0');
    const t = new Date();
    const local = `${t.getFullYear()}-${pad(t.getMonth() + 1)}-${pad(t.getDate())}T${pad(t.getHours())}:${pad(t.getMinutes())}:${pad(t.getSeconds())}`;
    const save = { SessionCount: 'i:1', FirstTimePlayer: 'i:1', LastMenuSelected: 'i:0', Earnings: 'f:5000', Gems: 'i:10',
      TimeAway: `s:${local}` };
    if (secondsLeft > 0) Object.assign(save, { tournamentAsigned: 'i:0', '0tournament': `f:${secondsLeft}` });
    for (const [k, v] of Object.entries(save)) localStorage.setItem(`clutch-club:${k}`, v);
  };
}

// `clock`: the page's clock is the test's to run (page.clock.runFor).
async function open({ answer = 'granted', left = 0, settings = null, clock = false } = {}) {
  // Service workers off: the page's own notifications are the ones shown.
  const context = await env.browser.newContext({ ...h.PHONE, serviceWorkers: 'block' });
  await context.addInitScript(fakeNotifications(answer), answer);
  await h.playedGame(context);
  await context.addInitScript(seedSave(left), left);
  if (settings) {
    await context.route('**/settings.json', (route) => route.fulfill({
      status: 200, contentType: 'application/json', body: JSON.stringify(settings) }));
  }
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  if (clock) await page.clock.install();
  await page.goto(env.url);
  await h.waitReady(page);
  return { context, page, errors, logs };
}

test('turning reminders on asks for permission, and nothing asks before', async () => {
  const { context, page, errors } = await open({ answer: 'granted' });
  await h.setHidden(page, true);
  await h.setHidden(page, false);
  assert.equal(await page.evaluate(() => window.__permissionAsked), 0);
  assert.equal(await page.evaluate(() => window.clutch.remindersOn()), false);
  await page.evaluate(() => window.clutch.setReminders(true));
  await page.waitForFunction(() => window.clutch.remindersOn());
  assert.equal(await page.evaluate(() => window.__permissionAsked), 1);
  // Off and on again: the answer is known, nobody is asked twice.
  await page.evaluate(() => window.clutch.setReminders(false));
  assert.equal(await page.evaluate(() => window.clutch.remindersOn()), false);
  await page.evaluate(() => window.clutch.setReminders(true));
  assert.equal(await page.evaluate(() => window.clutch.remindersOn()), true);
  assert.equal(await page.evaluate(() => window.__permissionAsked), 1);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a refused permission leaves reminders off', async () => {
  const { context, page, errors } = await open({ answer: 'denied' });
  await page.evaluate(() => window.clutch.setReminders(true));
  await page.waitForFunction(() => window.__permissionAsked === 1);
  await h.settle(page, 0.2);
  assert.equal(await page.evaluate(() => window.clutch.remindersOn()), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the settings\' reminders switch turned on and refused goes back and says why', async () => {
  const { context, page, errors } = await open({ answer: 'denied' });
  await h.tap(page, 'settings_button');
  await page.waitForFunction(() => window.clutch.state().popup === 'settings_menu_popup');
  await page.waitForTimeout(500);
  await h.tap(page, 'TabsBgNotification');
  await page.waitForFunction(() => window.__permissionAsked === 1);
  await page.waitForFunction(() => window.clutch.textLayout().some((t) => t.text === 'Notifications are blocked: allow them in your browser'));
  assert.equal(await page.evaluate(() => window.clutch.remindersOn()), false);
  await h.screenshot(page, 'reminders_refused');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a hidden page shows the reminder when its tournament ends, and a tap focuses the game', async () => {
  // Eight seconds to go: on a slow machine the switch and its answer took the
  // three seconds there were, and the hidden page had nothing left to remind of.
  const { context, page, errors } = await open({ answer: 'granted', left: 8 });
  await page.evaluate(() => window.clutch.setReminders(true));
  await page.waitForFunction(() => window.clutch.remindersOn());
  await h.setHidden(page, true);
  assert.equal(await page.evaluate(() => window.__notes.length), 0, 'shown before the tournament ended');
  // The page's timer runs out with the tournament, then its wait for a service
  // worker that never comes (they are blocked here): a wait on the note.
  await page.waitForFunction(() => window.__notes.length === 1, null, { timeout: 30000 });
  const note = await page.evaluate(() => ({ title: window.__notes[0].title, body: window.__notes[0].body }));
  assert.deepEqual(note, { title: 'Clutch Club', body: 'Tournament complete! See if you won.' });
  await page.evaluate(() => window.__notes[0].onclick());
  assert.equal(await page.evaluate(() => window.__focused), 1);
  assert.equal(await page.evaluate(() => window.__notes[0].closed), true);
  assert.deepEqual(errors, []);
  await context.close();
});

test('coming back before the end cancels the page reminder; without reminders on none is shown', async () => {
  for (const turnOn of [true, false]) {
    const { context, page, errors } = await open({ answer: 'granted', left: 2, clock: true });
    if (turnOn) {
      await page.evaluate(() => window.clutch.setReminders(true));
      await page.waitForFunction(() => window.clutch.remindersOn());
    }
    await h.setHidden(page, true);
    if (turnOn) await h.setHidden(page, false);
    await page.clock.runFor(3500);
    if (turnOn) await h.setHidden(page, true);  // hidden again once the time is past
    await page.clock.runFor(300);
    assert.equal(await page.evaluate(() => window.__notes.length), 0, `reminders ${turnOn ? 'on, back early' : 'off'}`);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test('events are kept on the device after consent, the settings file names each bad key', async () => {
  const settings = {
    push_app_id: 'not-a-uuid', push_web_address: 'https://push.example.org',
    attribution_developer_key: 'Ab3dEf6hIj9kLm2nOp5qRs', attribution_store_id: 'org.clutchclub.game',
    privacy_policy_url: 'http://example.org/privacy', terms_of_use_url: 'https://example.org/terms',
  };
  const { context, page, errors, logs } = await open({ settings });
  // The attribution service is set up after consent: its install is the first event.
  await page.waitForFunction(() => window.clutch.analytics().length >= 1);
  const events = await page.evaluate(() => window.clutch.analytics());
  assert.equal(events[0].source, 'attribution');
  assert.equal(events[0].name, 'install');
  assert.deepEqual(events[0].params, { app_id: 'org.clutchclub.game' });
  assert.match(events[0].time, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
  const stored = await page.evaluate(() => localStorage.getItem('clutch-club-service:analytics-ring.jsonl'));
  assert.ok(stored && stored.includes('"install"'));
  const lines = logs.filter((l) => l.startsWith('[clutch] settings.json:'));
  assert.deepEqual(lines.sort(), [
    '[clutch] settings.json: privacy_policy_url is not an https:// address; the privacy-policy link is off',
    '[clutch] settings.json: push_app_id is not a UUID in the 8-4-4-4-12 form; push reminders are off',
  ]);
  for (const l of logs) assert.ok(!l.includes('Ab3dEf6hIj9kLm2nOp5qRs') && !l.includes('not-a-uuid'), l);
  assert.deepEqual(errors, []);
  await context.close();
});

// The service worker as the browser runs it: every listener it adds is kept,
// and an event goes to all of them, as the browser sends it.
function loadWorker(scope, windows) {
  const source = fs.readFileSync(path.join(h.WWW, 'sw.js'), 'utf8');
  const listeners = {};
  const calls = [];
  const self = {
    location: new URL(scope),
    registration: { scope },
    addEventListener: (name, fn) => { (listeners[name] = listeners[name] || []).push(fn); },
    clients: {
      matchAll: async () => windows,
      openWindow: async (u) => { calls.push(`open ${u}`); },
    },
  };
  vm.runInNewContext(source, { self, caches: {}, fetch: () => Promise.reject(new Error('offline')), URL });
  const dispatch = async (name, event) => {
    const waits = [];
    for (const fn of listeners[name] || []) fn({ ...event, waitUntil: (p) => waits.push(p) });
    await Promise.all(waits);
  };
  return { listeners, calls, dispatch };
}

test('a tapped reminder focuses the open game, or opens it, once', async () => {
  const scope = 'https://game.example.org/play/';
  for (const open of [true, false]) {
    const calls = [];
    const client = { url: `${scope}index.html`, focus: () => { calls.push('focus'); return Promise.resolve(); } };
    const worker = loadWorker(scope, open ? [client] : []);
    assert.equal(worker.listeners.notificationclick.length, 1, 'one tap would be handled twice');
    const notification = { data: { url: 'https://elsewhere.example.com/' }, close: () => calls.push('close') };
    await worker.dispatch('notificationclick', { notification });
    calls.push(...worker.calls);
    assert.deepEqual(calls, open ? ['close', 'focus'] : ['close', `open ${scope}`]);
  }
});

// At start the game clears its notifications from the tray: those the page
// showed through the service worker's registration (a reminder from an
// earlier visit too) and those it showed itself.
test('the game closes its shown reminders when it starts, through the service worker', async () => {
  const context = await env.browser.newContext({ ...h.PHONE, serviceWorkers: 'block' });
  await context.addInitScript(fakeNotifications('granted'), 'granted');
  await context.addInitScript(() => {
    window.__trayClosed = [];
    const shown = ['clutch-club-tournament', 'clutch-club-tournament'].map((tag, i) => ({
      tag, close() { window.__trayClosed.push(i); },
    }));
    const registration = {
      getNotifications: async () => shown.slice(),
      showNotification: async () => {},
    };
    Object.defineProperty(navigator, 'serviceWorker', { configurable: true, value: {
      register: async () => registration,
      getRegistration: async () => registration,
      ready: Promise.resolve(registration),
    } });
  });
  await h.playedGame(context);
  await context.addInitScript(seedSave(0), 0);
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  await page.goto(env.url);
  await h.waitReady(page);
  await page.waitForFunction(() => window.__trayClosed.length === 2, null, { timeout: 5000 });
  assert.deepEqual(await page.evaluate(() => window.__trayClosed.sort()), [0, 1]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('with a push service configured, the reminder is posted through fetch and kept once it was taken', async () => {
  const appId = '5b2f7c1e-9a3d-4e8b-b1c2-0d9e8f7a6b5c';
  const settings = { push_app_id: appId, push_web_address: 'https://push.example.org/base' };
  const seen = [];
  let postStatus = 500;
  const context = await env.browser.newContext({ ...h.PHONE, serviceWorkers: 'block' });
  await context.addInitScript(fakeNotifications('granted'), 'granted');
  await h.playedGame(context);
  await context.addInitScript(seedSave(600), 600);
  await context.route('**/settings.json', (route) => route.fulfill({
    status: 200, contentType: 'application/json', body: JSON.stringify(settings) }));
  await context.route('https://push.example.org/**', (route) => {
    const r = route.request();
    seen.push({ method: r.method(), url: r.url(), body: r.postData() });
    const status = r.method() === 'POST' ? postStatus : 200;
    route.fulfill({ status, contentType: 'application/json', body: status === 200 ? '{"id":"n-1"}' : '{"errors":["later"]}',
      headers: { 'Access-Control-Allow-Origin': '*' } });
  });
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  await page.goto(env.url);
  await h.waitReady(page);
  await page.evaluate(() => window.clutch.setReminders(true));
  await page.waitForFunction(() => window.clutch.remindersOn());
  // The device record goes out again, subscribed.
  await h.until(() => seen.some((r) => r.method === 'PUT' && JSON.parse(r.body).subscribed === true), 10000, 'the record');
  const puts = seen.filter((r) => r.method === 'PUT');
  assert.ok(puts.length > 0, 'the device was never registered');
  // The record at start says unsubscribed; turning reminders on sends it again.
  assert.deepEqual(JSON.parse(puts[0].body), { subscribed: false, tags: {} });
  const put = puts[puts.length - 1];
  assert.match(put.url, new RegExp(`^https://push\\.example\\.org/base/api/v1/players/[0-9a-f-]{36}\\?app_id=${appId}$`));
  assert.deepEqual(JSON.parse(put.body), { subscribed: true, tags: {} });
  const saved = () => page.evaluate(() => localStorage.getItem('clutch-club:assignIndexPushNotifications'));

  // The service fails: nothing kept, so the next time away posts again.
  await h.setHidden(page, true);
  // The failed answer is handled once the page reports it.
  await h.until(() => errors.some((e) => e.includes('500')), 10000, 'the failed post');
  assert.equal(seen.filter((r) => r.method === 'POST').length, 1);
  assert.equal(await saved(), null);
  await h.setHidden(page, false);
  postStatus = 200;
  await h.setHidden(page, true);
  await h.until(() => seen.filter((r) => r.method === 'POST').length >= 2, 10000, 'the second post');
  const posts = seen.filter((r) => r.method === 'POST');
  assert.equal(posts.length, 2);
  assert.equal(posts[1].url, `https://push.example.org/base/api/v1/notifications?app_id=${appId}`);
  const body = JSON.parse(posts[1].body);
  assert.deepEqual(Object.keys(body), ['contents', 'include_player_ids', 'send_after', 'idempotency_key']);
  // The retry is the same reminder: the service keeps one notification per key.
  assert.match(body.idempotency_key, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  assert.equal(JSON.parse(posts[0].body).idempotency_key, body.idempotency_key);
  assert.equal(body.contents.en, 'Tournament complete! See if you won.');
  assert.equal(body.include_player_ids[0], put.url.split('/players/')[1].split('?')[0]);
  assert.match(body.send_after, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
  const ahead = (Date.parse(body.send_after) - Date.now()) / 1000;
  // Tournament 0 lasts 60 s at most: the time left, a second or two spent.
  assert.ok(ahead > 50 && ahead <= 61, `send_after is ${ahead} s ahead`);
  // Taken while the page is hidden: kept once the answer is in, with no
  // frame needed (the page stays hidden).
  await h.until(async () => (await saved()) !== null, 10000, 'the kept reminder');
  assert.match(await saved(), /^k[0-9a-f]{8}:i:0$/);  // the value led by its check
  await h.setHidden(page, false);
  assert.deepEqual(errors.filter((e) => !e.includes('500')), []);
  await context.close();
});

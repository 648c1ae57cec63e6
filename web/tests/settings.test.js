// The settings popup, the languages and the team's name in a phone-sized
// headless chromium, by touch: music, sound and reminders switches, the
// language picker and a reload that keeps it, the team's name through the
// page's text field, the save's copy, paste and file import; screenshots of
// every screen in Spanish and German, the first run's too.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./harness.js');
const { legibilityInPage } = require('./legibility.js');

const env = h.suite();

// A played game (past consent and the tutorial) in a phone of the given
// language, with these keys of its own.
const returningPlayer = (locale = 'en-US', extra = {}) => h.returningPlayer(env.browser, env.url, extra, { locale });

const { state } = h;
const key = async (page, name) => {
  const k = (await page.evaluate(() => window.clutch.keys()))[name];
  return k ? k.value : undefined;
};
// The texts of the last frame, joined run by run.
const texts = (page) => page.evaluate(() => window.clutch.drawList().filter((c) => c.k === 't')
  .map((c) => c.runs.map((r) => r.t || '').join('')));
const touch = (page, elementPath, settle = 150) => h.touch(page, elementPath, settle / 1000);

async function openSettings(page) {
  await touch(page, 'settings_button');
  await page.waitForFunction(() => window.clutch.state().popup === 'settings_menu_popup');
  await h.settle(page, 0.45);
}

async function closeSettings(page) {
  await touch(page, 'settings_menu_popup/close_btn');
  await page.waitForFunction(() => window.clutch.state().popup === null);
}

// The switch pictures the frame draws, in the popup's order (music, sound, reminders, reduce motion).
const switches = (page) => page.evaluate(() => window.clutch.drawList()
  .filter((c) => c.k === 's' && c.set === 'settings' && (c.id === 3 || c.id === 6)).map((c) => c.id));

test('by touch the switches act at once, are saved and the reminders switch shows the service', async () => {
  const { page, context, errors } = await returningPlayer();
  await openSettings(page);
  assert.deepEqual(await switches(page), [3, 3, 6, 6], 'music and sound on, reminders not allowed yet, full motion');
  assert.equal((await page.evaluate(() => window.clutch.music())).playing, true);

  await touch(page, 'TabsBgMusic');
  assert.equal(await key(page, 'TabsBgMusic'), 0);
  assert.equal((await page.evaluate(() => window.clutch.music())).playing, false, 'music off stops it at once');
  await touch(page, 'TabsBgSound');
  assert.equal(await key(page, 'TabsBgSound'), 0);

  // Reminders on asks the browser; allowed, the switch stays on.
  await context.grantPermissions(['notifications']);
  await touch(page, 'TabsBgNotification', 400);
  assert.equal(await page.evaluate(() => window.clutch.remindersOn()), true);
  assert.deepEqual(await switches(page), [6, 6, 3, 6]);
  await touch(page, 'TabsBgNotification', 300);
  assert.equal(await page.evaluate(() => window.clutch.remindersOn()), false, 'off unsubscribes');
  await closeSettings(page);
  await openSettings(page);
  assert.deepEqual(await switches(page), [6, 6, 6, 6], 'reopened, the switches say what was saved and the service says');

  await page.reload();
  await h.waitReady(page);
  assert.equal((await page.evaluate(() => window.clutch.music())).playing, false, 'music stays off after a reload');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the arrows switch every screen to German, the field speaks German, and a reload keeps it', async () => {
  const { page, context, errors } = await returningPlayer('en-US');
  await openSettings(page);
  await touch(page, 'arrow_left');
  assert.ok((await texts(page)).includes('Deutsch'), 'left from English is the last language');
  assert.ok((await texts(page)).includes('Einstellungen'));
  await closeSettings(page);
  await touch(page, 'tournament_tab');
  const list = await texts(page);
  for (const word of ['Turniere', 'Amateurliga', 'Turnier']) assert.ok(list.includes(word), `"${word}" on the list`);
  assert.ok(!list.some((t) => t.startsWith('Assign Team')), 'English left on the tournament list');
  await touch(page, 'team_tab');
  const team = await texts(page);
  assert.ok(team.includes('Spieler') && team.includes('Transfermarkt'));
  assert.ok(team.some((t) => t.startsWith('Gründe dein Team')));
  assert.equal(await page.evaluate(() => localStorage.getItem('clutch-club-service:language')), 'German');
  assert.equal(await page.evaluate(() => localStorage.getItem('clutch-club:language')), null, 'no game key for it');

  await page.reload();
  await h.waitReady(page);
  await h.settle(page, 0.3);
  assert.ok((await texts(page)).includes('Spieler'), 'German after a reload');
  // The page's own goodbye speaks German too.
  await page.keyboard.press('Escape');
  await page.waitForSelector('#message:not(.hidden)');
  assert.equal(await page.textContent('#message-title'), 'Danke fürs Spielen!');
  assert.equal(await page.textContent('#message-button'), 'Weiterspielen');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a first visit follows the device language when it is one of ours', async () => {
  const { page, context } = await returningPlayer('es-MX');
  await h.settle(page, 0.3);
  assert.ok((await texts(page)).includes('Jugadores'));
  await context.close();
  const other = await returningPlayer('fr-FR');
  await h.settle(other.page, 0.3);
  assert.ok((await texts(other.page)).includes('Players'), 'a language we do not have gives English');
  await other.context.close();
});

test('the team is named through the page\'s text field; markup shows as typed; the name survives a reload', async () => {
  const { page, context, errors } = await returningPlayer('de-DE');
  await touch(page, 'team_name_text', 300);
  assert.equal(await page.isVisible('#keyboard-input'), true, 'the text field opens over the game');
  assert.equal(await page.textContent('#keyboard-done'), 'Fertig');
  assert.equal(await page.getAttribute('#keyboard-input', 'placeholder'), 'Dein Teamname');
  await page.fill('#keyboard-input', 'abcdefghijklmnopqrstuvwxyz12345');
  assert.equal(await page.inputValue('#keyboard-input'), 'abcdefghijklmnopqrstuvwxyz1234', '30 at most');
  await page.click('#keyboard-cancel');
  await h.settle(page, 0.15);
  assert.equal(await key(page, 'TeamName'), undefined, 'a cancel keeps everything');

  await touch(page, 'team_name_text', 300);
  await page.fill('#keyboard-input', 'Rockets');
  await page.press('#keyboard-input', 'Enter');
  await h.settle(page, 0.2);
  assert.equal(await key(page, 'TeamName'), 'Rockets');
  await h.screenshot(page, 'settings_team_named_de');
  assert.ok((await texts(page)).includes('Rockets     '), 'the title shows the name, then the pencil');

  await touch(page, 'team_name_text', 300);
  await page.fill('#keyboard-input', '<color=red>x');
  await page.press('#keyboard-input', 'Enter');
  await h.settle(page, 0.2);
  const title = await page.evaluate(() => window.clutch.drawList()
    .find((c) => c.k === 't' && c.runs.some((r) => (r.t || '').includes('color=red'))));
  assert.ok(title, 'the typed tag is drawn as text');
  assert.equal(title.runs[0].t, '<color=red>x     ');
  assert.equal(title.runs[1].set, 'Edit_Icon');

  await page.reload();
  await h.waitReady(page);
  await h.settle(page, 0.3);
  assert.ok((await texts(page)).includes('<color=red>x     '));
  assert.deepEqual(errors, []);
  await context.close();
});

test('the save goes from one phone to another: copy code, paste code, a file, and the refusals', async () => {
  const from = await returningPlayer('en-US', { Gems: 'i:77', TeamName: 's:Movers' });
  await from.context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await openSettings(from.page);
  await touch(from.page, 'copy_code_btn', 400);
  assert.ok((await texts(from.page)).includes('Save code copied. Paste it on your other device.'));
  const code = await from.page.evaluate(() => navigator.clipboard.readText());
  assert.match(code, /^clutch-save:1:/);

  // Download: the file the player keeps.
  const [download] = await Promise.all([from.page.waitForEvent('download'), touch(from.page, 'download_btn', 300)]);
  const file = path.join(os.tmpdir(), `clutch-save-${process.pid}.txt`);
  await download.saveAs(file);
  // The save as it is now: its time-away stamp may be a second on from the
  // copied code's, so the file is proved by its import below.
  const saved = fs.readFileSync(file, 'utf8').trim();
  assert.match(saved, /^clutch-save:1:/);
  await h.screenshot(from.page, 'settings_save_copied');

  const to = await returningPlayer('de-DE');
  await to.context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await openSettings(to.page);
  // A damaged code first: refused, in German, nothing changes.
  await to.page.evaluate((c) => navigator.clipboard.writeText(c.slice(0, -5)), code);
  await touch(to.page, 'paste_code_btn', 500);
  assert.ok((await texts(to.page)).some((t) => t.startsWith('Dieser Code ist')), 'the refusal is said in German');
  assert.equal(await key(to.page, 'Gems'), 10);
  await h.screenshot(to.page, 'settings_save_refused_de');
  // A file that is no save code.
  const notes = path.join(os.tmpdir(), `clutch-notes-${process.pid}.txt`);
  fs.writeFileSync(notes, 'shopping list\n');
  const [chooser] = await Promise.all([to.page.waitForEvent('filechooser'), touch(to.page, 'import_file_btn', 0)]);
  await chooser.setFiles(notes);
  await h.settle(to.page, 0.5);
  assert.ok((await texts(to.page)).includes('Das ist kein Spielstand-Code von Clutch Club.'));
  // The downloaded file: imported, the game starts again on it and says so.
  const [again] = await Promise.all([to.page.waitForEvent('filechooser'), touch(to.page, 'import_file_btn', 0)]);
  await again.setFiles(file);
  await to.page.waitForFunction(() => window.clutch.ready && window.clutch.keys().Gems && window.clutch.keys().Gems.value === 77);
  await to.page.waitForFunction(() => window.clutch.state().popup === 'settings_menu_popup');
  await h.settle(to.page, 0.5);
  assert.ok((await texts(to.page)).includes('Spielstand importiert. Willkommen zurück!'));
  assert.equal(await key(to.page, 'TeamName'), 'Movers');
  await h.screenshot(to.page, 'settings_save_imported_de');
  fs.rmSync(file, { force: true });
  fs.rmSync(notes, { force: true });
  assert.deepEqual(from.errors, []);
  assert.deepEqual(to.errors, []);
  await from.context.close();
  await to.context.close();
});

// A new visitor: the loading scene with its consent screen. A language the
// player picked on this device before (kept outside the save) comes first.
async function newVisitor(locale, picked) {
  const context = await env.browser.newContext({ ...h.PHONE, locale });
  if (picked) {
    await context.addInitScript((p) => {
      if (!sessionStorage.getItem('picked')) localStorage.setItem('clutch-club-service:language', p);
      sessionStorage.setItem('picked', '1');
    }, picked);
  }
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  await page.goto(env.url);
  await h.waitBooted(page);
  await page.waitForFunction(() => window.clutch.state().scene === 'loading');
  return { context, page, errors };
}

// No text under 12 CSS px, none outside the screen.
async function checkScreen(page, what) {
  const layout = await page.evaluate(legibilityInPage);
  assert.ok(layout.length >= 3, `${what}: texts found`);
  for (const t of layout) assert.ok(t.cssPx >= 11.9, `${what}: "${t.text}" at ${t.cssPx} CSS px`);
  const view = await page.evaluate(() => ({ w: window.innerWidth, h: window.innerHeight }));
  for (const t of await page.evaluate(() => window.clutch.textLayout())) {
    assert.ok(t.box.x >= -1 && t.box.x + t.box.width <= view.w + 1, `${what}: "${t.text}" leaves the screen`);
  }
}

// The first run in one language: the consent screen, then the coach's first
// step typed out and in full.
async function firstRunScreens(page, lang, words) {
  const shots = [];
  const shoot = async (name) => {
    await h.settle(page, 0.3);
    shots.push(await h.screenshot(page, `lang_${lang}_${name}`));
    await checkScreen(page, `${lang} ${name}`);
  };
  const all = await texts(page);
  assert.ok(all.includes(words.consent), `the consent title "${words.consent}" in ${JSON.stringify(all)}`);
  await shoot('consent');
  await touch(page, 'checkBox');
  await touch(page, 'agreeButton', 0);
  await h.waitReady(page);
  await page.waitForFunction(() => (window.clutch.state().tutorial || {}).popup === true);
  await page.waitForFunction(() => window.clutch.state().tutorial.text.length > 30);
  // Read before the pictures: the coach types on meanwhile, and on a slow
  // machine a picture takes long enough for the next text to come.
  const said = (await state(page)).tutorial.text;
  assert.ok(said.startsWith(words.welcome), `the coach says "${said}"`);
  await shoot('tutorial_typing');
  await touch(page, 'playerPopupContinueBtn');
  assert.ok((await texts(page)).includes(words.next), `the continue button says "${words.next}"`);
  await shoot('tutorial');
  // On through the first step's texts (the longest of them in full) to the hire tab.
  for (let i = 0; i < 4 && !(await state(page)).tutorial.text.startsWith(words.hire); i++) {
    await touch(page, 'playerPopupContinueBtn', 300);
  }
  assert.ok((await state(page)).tutorial.text.startsWith(words.hire), 'the coach goes on to the hire tab');
  await shoot('tutorial_hire');
  return shots;
}

const kFirstRunWords = {
  es: { consent: 'Antes de jugar', welcome: '¡Bienvenido a Clutch Club!', next: 'Continuar', hire: 'Primero, un jugador nuevo.' },
  de: { consent: 'Bevor du loslegst', welcome: 'Willkommen im Clutch Club!', next: 'Weiter', hire: 'Zuerst ein neuer Spieler.' },
};

test('a new visitor\'s consent screen and coach speak the device\'s language, or the one picked before', async () => {
  for (const [lang, locale] of [['es', 'es-ES'], ['de', 'de-DE']]) {
    const { page, context, errors } = await newVisitor(locale);
    const shots = await firstRunScreens(page, lang, kFirstRunWords[lang]);
    assert.equal(shots.length, 4);
    assert.deepEqual(errors, []);
    await context.close();
  }
  // Picked German on this device before, on a Spanish phone: German from
  // the first screen on.
  const { page, context, errors } = await newVisitor('es-ES', 'German');
  assert.ok((await texts(page)).includes('Bevor du loslegst'));
  assert.ok((await texts(page)).includes('Ich habe sie gelesen und stimme zu'));
  assert.deepEqual(errors, []);
  await context.close();
});

// Every screen the player reaches, in one language, shot and checked: no
// text under 12 CSS px, none outside the screen.
async function everyScreen(page, lang) {
  const shots = [];
  const shoot = async (name) => {
    const file = await h.screenshot(page, `lang_${lang}_${name}`);
    shots.push(file);
    const layout = await page.evaluate(legibilityInPage);
    for (const t of layout) assert.ok(t.cssPx >= 11.9, `${lang} ${name}: "${t.text}" at ${t.cssPx} CSS px`);
    const view = await page.evaluate(() => ({ w: window.innerWidth, h: window.innerHeight }));
    for (const t of await page.evaluate(() => window.clutch.textLayout())) {
      assert.ok(t.box.x >= -1 && t.box.x + t.box.width <= view.w + 1, `${lang} ${name}: "${t.text}" leaves the screen`);
    }
  };
  await touch(page, 'tournament_tab');
  await shoot('tournaments');
  await touch(page, 'team_tab');
  await shoot('team');
  await touch(page, 'hire_tab');
  await shoot('team_hire');
  await touch(page, 'income_tab');
  await shoot('income');
  await touch(page, 'store_btn', 600);
  await shoot('store_upgrades');
  await touch(page, 'tabSkills', 300);
  await shoot('store_skills');
  await touch(page, 'tabPremium', 300);
  await shoot('store_gems');
  await touch(page, 'generalStore/close_btn', 300);
  await openSettings(page);
  await shoot('settings');
  await touch(page, 'team_name_btn', 600);
  await shoot('team_name');
  await touch(page, 'teamCreate/close_btn');
  await touch(page, 'tournament_tab');
  await touch(page, 'Tournament0/btn/btn-bg-tournaments', 300);
  await touch(page, 'Tournament0/btn/btn-bg-tournaments', 900);
  await shoot('arena');
  return shots;
}

for (const [lang, locale] of [['es', 'es-ES'], ['de', 'de-DE']]) {
  test(`every screen in ${lang === 'es' ? 'Spanish' : 'German'} on a phone`, async () => {
    const { page, context, errors } = await returningPlayer(locale, {
      Earnings: 'f:250000', '0_times_purchased': 'i:20', '1_times_purchased': 'i:2', unlockedTournamentId: 'i:3' });
    const shots = await everyScreen(page, lang);
    assert.equal(shots.length, 10);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

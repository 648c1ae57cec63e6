// The page around the game: starts the module with the content, art and
// fonts the first frame needs, runs frames while the page is visible, passes
// the window's shape, touches and keys in, and answers what the C++ side
// calls (storage, sound, the keyboard, quitting). The pieces live in their
// own modules: painter.js, audio.js, save_lock.js, save_code.js, input.js,
// keyboard.js;
// services.js (a plain script inside index.html, run as the page is read) is
// the outside services' side.
import { Audio } from './audio.js';
import createClutchModule from './clutch.js';
import { Input } from './input.js';
import { Keyboard } from './keyboard.js';
import { DEBUG, hideLoading, note, showBanner, showMessage, warn } from './messages.js';
import { DrawListReader, Painter, flatten } from './painter.js';
import { saveCodeFor } from './save_code.js';
import { holdSave, storage } from './save_lock.js';

const FRAME_S = 1 / 60;
// A stalled tab must not leap the game ahead (the game caps it too).
const MAX_FRAME_S = 0.1;
const COST_FRAMES = 1200;
const FONT_FACES = { Inter: ['Inter', { weight: '600' }], BebasNeue: ['Bebas Neue', {}] };

const canvas = document.getElementById('game');
const safeArea = document.getElementById('safe-area');
const painter = new Painter(canvas, note);
const reader = new DrawListReader();

let module = null;
let running = false;   // the game is built and may run frames
let stopped = false;   // quit or a failure: no more frames
let rafId = 0;
let firstPending = false;
let lastFrameT = -1;
let lastCommands = [];
let frameCount = 0;
// Seconds of its own time the game has been given, frame by frame.
let gameSeconds = 0;
let firstFrameAt = 0;
let firstStandIns = -1;
const costs = new Array(COST_FRAMES);  // [game ms, paint ms, frame time] of recent frames, for tools/web_figures

const call = (name, ret, types, args) => (module ? module.ccall(name, ret, types, args) : null);
// Below this on its short side, a touch screen is a phone (CSS px).
const PHONE_SIDE_PX = 600;
// The page's own words in the player's language once the game has its
// translations; English before.
const say = (term, english) => call('clutch_term', 'string', ['string'], [term]) || english;
const live = () => running && !stopped;

// ------------------------------------------------------------ the pieces
// The module's last rendered clip, copied out of its memory.
const soundAt = (at) => {
  if (!at) return null;
  const n = module._clutch_sound_length();
  return { samples: module.HEAPF32.slice(at / 4, at / 4 + n), rate: module._clutch_sound_rate() };
};
const audio = new Audio({
  render: (name) => soundAt(call('clutch_sound_render', 'number', ['string'], [name])),
  begin: (name) => call('clutch_sound_begin', 'number', ['string'], [name]) === 1,
  step: () => (module._clutch_sound_step() ? soundAt(module._clutch_sound_samples()) : undefined),
}, note);

const keyboard = new Keyboard(
  (text) => call('clutch_keyboard_typed', null, ['string'], [text]),
  (done, text) => call('clutch_keyboard_finished', null, ['number', 'string'], [done ? 1 : 0, text]));

function back() {
  if (keyboard.open) { keyboard.finish(false); return; }
  if (live()) call('clutch_back', null, [], []);
}

const input = new Input(canvas, painter, {
  live,
  firstTouch: () => audio.unlock(),
  touch: (id, phase, x, y, primary) => call('clutch_touch', null, ['number', 'number', 'number', 'number', 'number'],
    [id, phase, x, y, primary ? 1 : 0]),
  wheel: (x, y, dy) => call('clutch_wheel', null, ['number', 'number', 'number'], [x, y, dy]),
  back,
});

// ---------------------------------------------- what the C++ side calls
globalThis.clutchHost = {
  storageReadAll: (prefix) => storage.readAll(prefix),
  storageWrite: (name, value) => storage.write(name, value),
  storageRemove: (name) => storage.remove(name),
  storageFailed(message) {
    warn(message);
    // The browser's own reason goes in as it stands, for a player who asks for help.
    showBanner(say('page_storage_refused', 'Your progress cannot be saved right now: the browser refused to store it ({0}). ' +
      'You can keep playing, but progress from now on may be lost when this page closes. Freeing browser storage for this site fixes it.')
      .replace('{0}', () => message));
  },
  // A damaged save restored from its snapshot: the player is told.
  saveNotice(message) {
    warn(message);
    showBanner(message);
  },
  language: () => navigator.language || 'en',
  quit() {
    stopFrames();
    stopped = true;
    call('clutch_pause', null, ['number'], [1]);
    showMessage(say('page_quit_title', 'Thanks for playing!'),
      say('page_quit_text', 'Your club is saved. Come back any time: your businesses keep earning while you are away.'),
      { label: say('page_play_again', 'Play again'), action: () => location.reload() });
  },
  openUrl(url) {
    if (!/^https?:\/\//i.test(url)) { warn(`not opening "${url}": only web addresses open`); return; }
    window.open(url, '_blank', 'noopener,noreferrer');
  },
  audioEffect: (clip, volume) => audio.effect(clip, volume),
  // A light pulse where the browser offers vibration (phones); nothing elsewhere.
  vibrate(ms) {
    if (typeof navigator.vibrate !== 'function') return;
    try { navigator.vibrate(ms); } catch (e) { /* refused before a first touch: nothing to feel */ }
  },
  audioMusic: (clip, playing, volume) => audio.setMusic(clip, playing, volume),
  keyboardOpen: (text, type, multiline, secure, placeholder, limit, done, cancel) =>
    keyboard.show(text, type, multiline, secure, placeholder, limit, done, cancel),
  keyboardClose: () => keyboard.hide(),
  log: (line) => note(line),
  warn: (line) => warn(line),
};

// ------------------------------------------------------------------ window
// A phone (a touch screen with a small side) held sideways would show the
// portrait game a few pixels a letter: it asks to be turned upright. A wide
// desktop window keeps the centred portrait game.
const rotateCard = document.getElementById('rotate');
const rotateText = document.getElementById('rotate-text');
const coarsePointer = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
function phoneSideways() {
  const w = window.innerWidth;
  const h = window.innerHeight;
  const touch = (coarsePointer && coarsePointer.matches) || navigator.maxTouchPoints > 0;
  return touch && w > h && Math.min(w, h) < PHONE_SIDE_PX;
}
function showRotateCard() {
  const sideways = phoneSideways();
  if (sideways) rotateText.textContent = say('page_turn_phone', 'Turn your phone upright to play');
  rotateCard.classList.toggle('hidden', !sideways);
}

function resize() {
  const style = getComputedStyle(safeArea);
  const view = painter.resize(Math.max(1, window.innerWidth), Math.max(1, window.innerHeight),
    parseFloat(style.paddingTop) || 0, parseFloat(style.paddingBottom) || 0);
  call('clutch_screen', null, ['number', 'number', 'number'], [view.height, view.safeTop, view.safeBottom]);
  if (!live() || !rafId) painter.paint(lastCommands);
  showRotateCard();
}

// The device's wish for less motion; the game's own setting goes over it.
const motionQuery = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
function tellMotion() {
  call('clutch_device_reduced_motion', null, ['number'], [motionQuery && motionQuery.matches ? 1 : 0]);
}
if (motionQuery && motionQuery.addEventListener) motionQuery.addEventListener('change', () => { if (module) tellMotion(); });

// -------------------------------------------------------------- frame loop
// One game frame, read from the module's memory (DrawListReader), or null
// once the game has stopped.
function gameFrame(dt) {
  let drawn;
  try {
    const at = module._clutch_frame(dt);
    if (!at) {
      fail(call('clutch_failure', 'string', [], []) || 'the game stopped');
      return null;
    }
    drawn = reader.read(module.HEAP32, module.HEAPU8, at, module._clutch_frame_text());
  } catch (e) {
    fail(`the game stopped: ${e && e.message ? e.message : e}`);
    return null;
  }
  lastCommands = drawn.commands;
  gameSeconds += dt;
  return drawn;
}

function painted(t0, t1, t) {
  const t2 = performance.now();
  costs[frameCount % costs.length] = [t1 - t0, t2 - t1, t];
  frameCount++;
}

function frame(t) {
  rafId = 0;
  if (!live() || document.hidden) return;
  const dt = lastFrameT < 0 ? FRAME_S : Math.min(MAX_FRAME_S, Math.max(0, (t - lastFrameT) / 1000));
  lastFrameT = t;
  const t0 = performance.now();
  const drawn = gameFrame(dt);
  if (!drawn) return;
  const t1 = performance.now();
  painter.paintFrame(drawn);
  painted(t0, t1, t);
  rafId = requestAnimationFrame(frame);
}

// The first frame is shown once the pictures it draws are there (they are
// one small file), so the game never opens on stand-in shapes.
async function firstFrame() {
  firstPending = true;
  const t0 = performance.now();
  const drawn = gameFrame(FRAME_S);
  if (!drawn) return;
  const commands = drawn.commands;
  performance.mark('clutch:frame');
  await painter.whenDrawn(commands);
  performance.mark('clutch:art');
  firstPending = false;
  if (!live()) return;
  const t1 = performance.now();
  painter.paint(commands);
  painted(t0, t1, t1);
  firstFrameAt = performance.now();
  firstStandIns = painter.standIns;
  hideLoading();
  afterFirstFrame();
  startFrames();
}

function startFrames() {
  if (!live() || rafId || firstPending || document.hidden) return;
  if (frameCount === 0) { firstFrame(); return; }
  lastFrameT = -1;
  rafId = requestAnimationFrame(frame);
}

function stopFrames() {
  if (rafId) cancelAnimationFrame(rafId);
  rafId = 0;
}

function fail(reason) {
  stopFrames();
  stopped = true;
  warn(reason);
  showMessage('The game cannot go on', reason, { label: 'Reload', action: () => location.reload() });
}

// What the first frame did not wait for: offline play and the sounds.
function afterFirstFrame() {
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch((e) => note(`offline play unavailable: ${e.message}`));
  }
  try {
    audio.warm(JSON.parse(call('clutch_sound_names', 'string', [], []) || '[]'));
  } catch (e) {
    note(`the sounds could not be listed: ${e}`);
  }
}

function visibility() {
  if (!live()) return;
  const hidden = document.hidden;
  if (hidden) {
    stopFrames();
    input.forget();
    audio.suspend();
  } else {
    audio.resume();
  }
  call('clutch_pause', null, ['number'], [hidden ? 1 : 0]);
  if (!hidden) startFrames();
}
document.addEventListener('visibilitychange', visibility);
window.addEventListener('pagehide', () => { if (live()) call('clutch_pause', null, ['number'], [1]); });
window.addEventListener('pageshow', (e) => { if (e.persisted && !document.hidden) visibility(); });
window.addEventListener('resize', resize);

// ---------------------------------------------------------------- start-up
// The fonts the page preloads (index.html names them), as faces.
function loadFonts() {
  if (!window.FontFace || !document.fonts) return Promise.resolve();
  return Promise.all([...document.querySelectorAll('link[data-font]')].map((link) => {
    const face = FONT_FACES[link.dataset.font];
    if (!face) return null;
    return fetch(link.href).then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status))))
      .then((data) => new FontFace(face[0], data, face[1]).load())
      .then((loaded) => document.fonts.add(loaded))
      .catch(() => note(`the font ${face[0]} could not be loaded; a system font stands in`));
  }));
}

function loadArt() {
  return fetch('art.json').then((r) => (r.ok ? r.json() : Promise.reject(new Error(`HTTP ${r.status}`))))
    .then((bundle) => painter.setArt(bundle))
    .catch((e) => note(`art.json could not be read (${e.message}): art shows as plain shapes`));
}

function loadContent() {
  return fetch('content.json').then((r) => {
    if (!r.ok) throw new Error(`content.json could not be loaded (HTTP ${r.status})`);
    return r.text();
  });
}

// The module compiled while it downloaded (index.html starts it); from its
// bytes if that could not be (a server that does not say application/wasm).
function instantiateWasm(imports, done) {
  const again = (e) => {
    if (e) note(`clutch.wasm was not compiled as it came (${e.message}): compiled from its bytes`);
    return fetch('clutch.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
  };
  const compiled = window.clutchCompiling ? window.clutchCompiling.catch(again) : again();
  compiled.then((m) => WebAssembly.instantiate(m, imports).then((instance) => done(instance, m)))
    .catch((e) => startFailed(e));
  return {};
}

function startFailed(e) {
  warn(e && e.stack ? e.stack : String(e));
  stopped = true;
  showMessage('The game cannot start', `Something went wrong while loading: ${e && e.message ? e.message : e}`,
    { label: 'Reload', action: () => location.reload() });
}

async function start() {
  resize();
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  const art = loadArt().then(() => painter.decodeWhileWaiting(() => module !== null));
  const [m, content] = await Promise.all([
    createClutchModule({ instantiateWasm, print: note, printErr: note }),
    loadContent(),
    loadFonts(),
    window.clutchServices.ready,
  ]);
  module = m;
  window.clutchServices.attach(m);
  performance.mark('clutch:module');
  window.clutch.moduleReady = true;
  call('clutch_debug', null, ['number'], [DEBUG ? 1 : 0]);
  resize();
  tellMotion();
  await holdSave(() => { window.clutch.secondTab = true; });
  // Browser tests start "a played game" this way (a save whose first run has not begun).
  if (window.clutchTestSeed === 'played') call('clutch_seed_played', 'number', [], []);
  const error = call('clutch_boot', 'string', ['string'], [content]);
  // After the boot, so it is said in the player's language.
  if (!storage.usable()) {
    showBanner(say('page_storage_blocked',
      'This browser blocks storage for this page, so your progress cannot be saved. You can still play.'));
  }
  if (error) {
    showMessage('The game cannot start', error);
    warn(error);
    stopped = true;
    return;
  }
  running = true;
  performance.mark('clutch:boot');
  showRotateCard();  // in the player's language now
  window.clutch.ready = true;
  await art;
  if (document.hidden) call('clutch_pause', null, ['number'], [1]);
  startFrames();
}

globalThis.clutchSaveCode = saveCodeFor(call, () => module !== null);

// ------------------------------------------------------ the test hook
window.clutch = {
  ready: false,
  moduleReady: false,
  secondTab: false,
  // The element's screen box in CSS pixels of the page.
  box(path) {
    const j = JSON.parse(call('clutch_box', 'string', ['string'], [path]) || '{"error":"not loaded"}');
    if (j.error) throw new Error(j.error);
    const r = canvas.getBoundingClientRect();
    const b = painter.toPage(j.x, j.y, j.w, j.h);
    return { x: r.left + b.x, y: r.top + b.y, width: b.width, height: b.height, shown: j.shown };
  },
  // Every button a finger can work now, each with its box in CSS pixels.
  buttons() {
    const r = canvas.getBoundingClientRect();
    return JSON.parse(call('clutch_buttons', 'string', [], []) || '[]').map((j) => {
      const b = painter.toPage(j.x, j.y, j.w, j.h);
      return { path: j.path, x: r.left + b.x, y: r.top + b.y, width: b.width, height: b.height };
    });
  },
  // Every label drawn now (its text, centre and room in reference pixels,
  // the button it belongs to) and every button a finger can work with its
  // picture's box in reference pixels: the overlap check reads them.
  labels() { return JSON.parse(call('clutch_labels', 'string', [], []) || '{"labels":[],"buttons":[]}'); },
  state() { return JSON.parse(call('clutch_state', 'string', [], []) || '{"error":"not loaded"}'); },
  keys() { return JSON.parse(call('clutch_keys', 'string', [], []) || '{}'); },
  // True while effects are toned down (the device's wish or the setting).
  reducedMotion() { return call('clutch_reduced_motion', 'number', [], []) === 1; },
  statistics() { return JSON.parse(call('clutch_statistics', 'string', [], []) || '{}'); },
  goals() { return JSON.parse(call('clutch_goals', 'string', [], []) || '[]'); },
  storeError() { return call('clutch_store_error', 'string', [], []) || ''; },
  drawList() { return flatten(lastCommands); },
  frames() { return frameCount; },
  // The game's own time in seconds: what its animations have run.
  time() { return gameSeconds; },
  firstFrameAt() { return firstFrameAt; },
  // Shapes drawn where a picture was missing or still loading: in the first
  // frame, and in the last one.
  firstFrameStandIns() { return firstStandIns; },
  standIns() { return painter.standInsIn(flatten(lastCommands)); },
  // The last frame's commands as the module writes them in JSON (the
  // draw list's text form, for the tests to hold the page's reading to).
  drawListText() { return JSON.parse(call('clutch_draw_list_json', 'string', [], []) || '[]'); },
  // How the frames were painted since the start: { frames, skipped (nothing
  // changed), whole, partial, area (the partial ones' summed share of the
  // screen) }, and the last frame drawn whole, off the screen, against the
  // screen: the pixels that differ (partial repaints must leave none).
  paintStats() { return { ...painter.stats }; },
  repaintDifference() { return painter.differenceFromWhole(lastCommands); },
  // The last n frames' [game ms, paint ms, the frame's time stamp], oldest first.
  frameCosts(n) {
    const out = [];
    for (let i = Math.max(0, frameCount - Math.min(n, costs.length)); i < frameCount; i++) out.push(costs[i % costs.length]);
    return out;
  },
  view() { return { ...painter.view }; },
  // Runs the game `seconds` ahead at once, in its longest frames (0.1 s),
  // each one painted: tools/web_figures' long play. False once it stopped.
  playFor(seconds) {
    for (let s = 0; s < seconds && live(); s += MAX_FRAME_S) {
      const drawn = gameFrame(MAX_FRAME_S);
      if (!drawn) return false;
      painter.paintFrame(drawn);
    }
    return live();
  },
  // The module's memory in bytes (it only grows).
  wasmMemory() { return module ? module.HEAPU8.length : 0; },
  // The music as the game last set it: { clip, playing, volume }.
  music() { return { clip: audio.music.clip, playing: audio.music.playing, volume: audio.music.volume }; },
  // Milliseconds each sound took to render in the page, by name.
  soundRenders() { return Object.fromEntries(audio.renderMs); },
  soundSlices() { return { ...audio.slices }; },
  // Sounds still to render (null before they are listed).
  soundsLeft() { return audio.left(); },
  // The last frame's texts with their size, face, colours and box, and the
  // frame drawn without them (what each text stands on).
  textLayout() { return painter.textLayout(flatten(lastCommands)); },
  backdrop() { return painter.backdrop(flatten(lastCommands)); },
  // The reminders switch (the settings popup will call the same).
  setReminders(on) { call('clutch_set_reminders', null, ['number'], [on ? 1 : 0]); },
  remindersOn() { return call('clutch_reminders_on', 'number', [], []) === 1; },
  // Analytics events kept on this device, oldest first.
  analytics() { return JSON.parse(call('clutch_analytics', 'string', [], []) || '[]'); },
  // Reminders this page showed as system notifications.
  notifications() { return window.clutchServices.shown.slice(); },
};

start().catch(startFailed);

// The page's own notices over the canvas: a message card (start-up failures,
// the second tab, quitting) and the banner for a save the browser refuses.
const $ = (id) => document.getElementById(id);

// Only with ?debug in the address: the game's log and the page's notes.
export const DEBUG = new URLSearchParams(location.search).has('debug');
export function note(text) {
  if (DEBUG) console.info(`[clutch] ${text}`);
}
// Real trouble (a save that cannot be written, a game that stopped) is
// always told.
export function warn(text) {
  console.warn(`[clutch] ${text}`);
}

export function showMessage(title, text, button) {
  $('loading').classList.add('hidden');
  $('message-title').textContent = title;
  $('message-text').textContent = text;
  const b = $('message-button');
  if (button) {
    b.textContent = button.label;
    b.onclick = button.action;
    b.classList.remove('hidden');
  } else {
    b.classList.add('hidden');
  }
  $('message').classList.remove('hidden');
}

export function hideMessage() {
  $('message').classList.add('hidden');
}

export function hideLoading() {
  $('loading').classList.add('hidden');
}

export function showBanner(text) {
  $('banner-text').textContent = text;
  $('banner').classList.remove('hidden');
}
$('banner-close').addEventListener('click', () => $('banner').classList.add('hidden'));

// The on-screen keyboard the game asks for: an HTML text field over the
// canvas, cut to the game's limit in code points, closed by Done, Enter,
// Cancel or the back key.
const $ = (id) => document.getElementById(id);

// The game's keyboard types (platform/keyboard.h).
const TYPE_NUMBER = 1;
const TYPE_EMAIL = 2;
const TYPE_URL = 3;

export class Keyboard {
  // onTyped(text) hears every change; onFinished(done, text) the end.
  constructor(onTyped, onFinished) {
    this.open = false;
    this.limit = 0;
    this.field = null;
    this.onFinished = onFinished;
    for (const id of ['keyboard-input', 'keyboard-area']) {
      $(id).addEventListener('input', (e) => {
        const cut = this.cut(e.target.value);
        if (cut !== e.target.value) e.target.value = cut;
        onTyped(cut);
      });
    }
    $('keyboard-form').addEventListener('submit', (e) => { e.preventDefault(); this.finish(true); });
    $('keyboard-cancel').addEventListener('click', () => this.finish(false));
  }

  // `done` and `cancel` are the buttons' words in the player's language.
  show(text, type, multiline, secure, placeholder, limit, done, cancel) {
    this.limit = limit;
    if (done) $('keyboard-done').textContent = done;
    if (cancel) $('keyboard-cancel').textContent = cancel;
    const input = $('keyboard-input');
    const area = $('keyboard-area');
    input.classList.toggle('hidden', multiline);
    area.classList.toggle('hidden', !multiline);
    this.field = multiline ? area : input;
    if (!multiline) {
      input.type = secure ? 'password' : (type === TYPE_EMAIL ? 'email' : type === TYPE_URL ? 'url' : 'text');
      input.inputMode = type === TYPE_NUMBER ? 'numeric' : type === TYPE_EMAIL ? 'email' : type === TYPE_URL ? 'url' : 'text';
    }
    this.field.placeholder = placeholder;
    this.field.value = text;
    this.open = true;
    $('keyboard').classList.remove('hidden');
    setTimeout(() => this.field && this.field.focus(), 0);
  }

  // The game counts characters as code points; an emoji is one.
  cut(value) {
    if (!this.limit) return value;
    const points = Array.from(value);
    return points.length > this.limit ? points.slice(0, this.limit).join('') : value;
  }

  finish(done) {
    if (!this.open) return;
    this.open = false;
    $('keyboard').classList.add('hidden');
    this.onFinished(done, this.field.value);
    this.field.blur();
  }

  hide() {
    this.open = false;
    $('keyboard').classList.add('hidden');
  }
}

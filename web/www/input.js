// Pointer, wheel and back-key input for the game: pointers become touches on
// the reference screen, a wheel scrolls the list under it, and Escape or the
// browser's back button is the game's back key.

// TouchPhase in platform/input.h, by number as clutch_touch takes it.
export const TOUCH_BEGAN = 0;
export const TOUCH_MOVED = 1;
export const TOUCH_ENDED = 3;
export const TOUCH_CANCELLED = 4;

const BACK_KEYS = new Set(['Escape', 'GoBack', 'BrowserBack']);
// Wheel deltas in lines or pages, as pixels of the page.
const WHEEL_LINE_PX = 40;

export class Input {
  // game: { live() -> bool, touch(id, phase, x, y, primary), wheel(x, y, dy),
  //         back(), firstTouch() }; painter maps page pixels to the game's.
  constructor(canvas, painter, game) {
    this.canvas = canvas;
    this.painter = painter;
    this.game = game;
    this.down = new Set();  // pointers with a button or finger down
    const on = (type, phase) => canvas.addEventListener(type, (e) => this.pointer(e, phase));
    on('pointerdown', TOUCH_BEGAN);
    on('pointermove', TOUCH_MOVED);
    on('pointerup', TOUCH_ENDED);
    on('pointercancel', TOUCH_CANCELLED);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('wheel', (e) => this.wheelMoved(e), { passive: false });
    window.addEventListener('keydown', (e) => {
      if (!BACK_KEYS.has(e.key)) return;
      e.preventDefault();
      game.back();
    });
    // The browser's back button: one extra history entry we keep putting
    // back, so "back" closes a popup instead of leaving the game.
    if (!history.state || !history.state.clutch) history.pushState({ clutch: true }, '');
    window.addEventListener('popstate', () => {
      game.back();
      history.pushState({ clutch: true }, '');
    });
  }

  toReference(e) {
    const r = this.canvas.getBoundingClientRect();
    return this.painter.toReference(e.clientX - r.left, e.clientY - r.top);
  }

  pointer(e, phase) {
    if (!this.game.live()) return;
    if (phase === TOUCH_BEGAN) {
      this.game.firstTouch();
      try { this.canvas.setPointerCapture(e.pointerId); } catch (err) { /* synthetic pointers */ }
      this.down.add(e.pointerId);
    } else if (!this.down.has(e.pointerId)) {
      return;  // a mouse moving with no button down
    }
    if (phase === TOUCH_ENDED || phase === TOUCH_CANCELLED) this.down.delete(e.pointerId);
    const [x, y] = this.toReference(e);
    this.game.touch(e.pointerId, phase, x, y, e.isPrimary);
    e.preventDefault();
  }

  wheelMoved(e) {
    if (!this.game.live()) return;
    const [x, y] = this.toReference(e);
    const unit = e.deltaMode === 1 ? WHEEL_LINE_PX : e.deltaMode === 2 ? this.canvas.clientHeight : 1;
    this.game.wheel(x, y, (e.deltaY * unit) / this.painter.view.scale);
    e.preventDefault();
  }

  // Fingers down when the page hid never lift in the page's eyes.
  forget() {
    this.down.clear();
  }
}

// What the browser tests check text by: every text of the last frame with
// its size in CSS pixels and its contrast with what it is drawn over (the
// frame painted without its text, averaged over the text's box), by the
// WCAG formula. Texts a solid fill covers (a lock, the veil behind a popup)
// or a later layer's screen covers, and texts cut off by their list's clip are left out: they are not meant
// to be read. A text on a control drawn at a lowered alpha (a button the
// player cannot use yet: the alpha is the signal) is marked dimmed. Runs in
// the page (page.evaluate).
'use strict';

function legibilityInPage() {
  const texts = window.clutch.textLayout();
  const list = window.clutch.drawList();
  const view = window.clutch.view();
  const backdrop = window.clutch.backdrop();
  const ctx = backdrop.getContext('2d');
  const channel = (v) => {
    const s = v / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  const luminance = ([r, g, b]) => 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  const contrast = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  const alphaOf = (css) => Number((/rgba\(\d+,\d+,\d+,(\d+)\)/.exec(css) || [0, 255])[1]) / 255;
  const out = [];
  for (const t of texts) {
    const cmd = list[t.index];
    const b = t.box;
    const cx = (b.x + b.width / 2 - view.ox) / view.scale;
    const cy = (b.y + b.height / 2 - view.oy) / view.scale;
    if (cx < 0 || cx > 1080 || cy < 0 || cy > view.height) continue;
    if (cmd.clip && (cy < cmd.clip[1] || cy > cmd.clip[3])) continue;
    // A screen of a later layer over it (the arena's backdrop over the menus) hides it too.
    const screenArea = 1080 * view.height;
    const covered = list.slice(t.index + 1).some((c) => alphaOf(c.c) > 0.3 &&
      Math.abs(cx - c.x) <= c.w / 2 && Math.abs(cy - c.y) <= c.h / 2 &&
      ((c.k === 'f' && !c.rr) || (c.k === 's' && c.l > cmd.l && c.w * c.h > screenArea / 4)));
    if (covered || !t.colors.length) continue;
    const inside = (c) => (c.k === 's' || c.k === 'f') && Math.abs(cx - c.x) <= c.w / 2 && Math.abs(cy - c.y) <= c.h / 2;
    const under = list.slice(0, t.index).reverse().find(inside);
    const x0 = Math.max(0, Math.floor(b.x));
    const y0 = Math.max(0, Math.floor(b.y));
    const w = Math.max(1, Math.min(backdrop.width - x0, Math.ceil(b.width)));
    const h = Math.max(1, Math.min(backdrop.height - y0, Math.ceil(b.height)));
    const data = ctx.getImageData(x0, y0, w, h).data;
    const bg = [0, 0, 0];
    for (let i = 0; i < data.length; i += 4) for (let k = 0; k < 3; k++) bg[k] += data[i + k];
    for (let k = 0; k < 3; k++) bg[k] /= data.length / 4;
    let worst = Infinity;
    for (const [r, g, bl, a] of t.colors) {
      const shown = [r, g, bl].map((v, k) => v * a + bg[k] * (1 - a));
      worst = Math.min(worst, contrast(shown, bg));
    }
    out.push({ text: t.text, cssPx: Math.round(t.cssPx * 10) / 10, contrast: Math.round(worst * 100) / 100,
      dimmed: t.colors.some((c) => c[3] < 0.99) || (under !== undefined && alphaOf(under.c) < 0.99),
      background: bg.map(Math.round) });
  }
  return out;
}

module.exports = { legibilityInPage };

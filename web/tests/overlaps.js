// What the browser tests check the layout by, from the last frame's draw
// list: every text the player can see (not under a veil, not cut off by its
// list's clip, not transparent) with its box as the page measured it, and
// the label it was drawn for. Two texts must not overlap; a text must not
// lie over a button it does not belong to; a text of a button stays within
// the button's width (its picture or the box it takes touches in: a caption
// may stand under it), and a text with a room inside its room. Runs in the
// page (page.evaluate).
'use strict';

function layoutProblemsInPage() {
  const SLACK = 1.5;  // CSS px of touching that does not count
  const NOTICES = 3;  // the draw layer over everything
  const MATCH_HINT_BAND = 9;  // sprites::kMatchHintBand
  const list = window.clutch.drawList();
  const view = window.clutch.view();
  const { labels, buttons } = window.clutch.labels();
  const page = (x, y) => ({ x: view.ox + x * view.scale, y: view.oy + y * view.scale });
  const alphaOf = (css) => Number((/rgba\(\d+,\d+,\d+,(\d+)\)/.exec(css) || [0, 255])[1]) / 255;
  const boxes = [];
  for (const t of window.clutch.textLayout()) {
    const cmd = list[t.index];
    if (!t.colors.some((c) => c[3] > 0.05)) continue;
    let b = { x0: t.box.x, y0: t.box.y, x1: t.box.x + t.box.width, y1: t.box.y + t.box.height };
    const cx = cmd.x;
    const cy = cmd.y;
    if (cmd.clip) {
      if (cy < cmd.clip[1] || cy > cmd.clip[3]) continue;
      const a = page(cmd.clip[0], cmd.clip[1]);
      const z = page(cmd.clip[2], cmd.clip[3]);
      b = { x0: Math.max(b.x0, a.x), y0: Math.max(b.y0, a.y), x1: Math.min(b.x1, z.x), y1: Math.min(b.y1, z.y) };
      if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
    }
    // Under a veil drawn after it (a popup's backdrop, a lock), a screen
    // over the one it is on (the arena's, a popup's panel), an opaque card
    // over all of it (a notice) or the notices layer's banner: not meant to
    // be read.
    const screenArea = 1080 * view.height;
    const r0 = { x: (b.x0 - view.ox) / view.scale, y: (b.y0 - view.oy) / view.scale };
    const r1 = { x: (b.x1 - view.ox) / view.scale, y: (b.y1 - view.oy) / view.scale };
    const covered = list.slice(t.index + 1).some((c) => {
      const holds = Math.abs(cx - c.x) <= c.w / 2 && Math.abs(cy - c.y) <= c.h / 2;
      if (!holds || alphaOf(c.c) <= 0.3) return false;
      if (c.l === NOTICES && cmd.l !== NOTICES && c.k === 's') return true;
      // The arena coach's words stand on a band that hides the live match's figures under it.
      if (c.k === 's' && c.set === 'match' && c.id === MATCH_HINT_BAND) return true;
      if ((c.k === 'f' && !c.rr) || (c.k === 's' && c.w * c.h > screenArea / 4)) return true;
      return c.k === 'f' && alphaOf(c.c) > 0.9 && r0.x >= c.x - c.w / 2 && r1.x <= c.x + c.w / 2 &&
        r0.y >= c.y - c.h / 2 && r1.y <= c.y + c.h / 2;
    });
    if (covered) continue;
    let label = null;
    let best = Infinity;
    for (const l of labels) {
      if (l.text !== t.text) continue;
      const d = Math.hypot(l.x - cx, l.y - cy);
      if (d < best) { best = d; label = l; }
    }
    if (label && best > 4) label = null;
    boxes.push({ text: t.text, box: b, label, width: t.box.width });
  }
  const overlap = (a, b) => Math.min(a.x1, b.x1) - Math.max(a.x0, b.x0) > SLACK &&
    Math.min(a.y1, b.y1) - Math.max(a.y0, b.y0) > SLACK;
  const owns = (label, path) => label && label.owner && (label.owner === path || label.owner.startsWith(`${path}/`));
  const problems = [];
  const named = (t) => `"${t.text}"${t.label ? ` (${t.label.path.split('/').slice(-2).join('/')})` : ''}`;
  for (let i = 0; i < boxes.length; i++) {
    for (let j = i + 1; j < boxes.length; j++)
      if (overlap(boxes[i].box, boxes[j].box)) problems.push(`${named(boxes[i])} overlaps ${named(boxes[j])}`);
  }
  const pageBox = (x, y, w, hh) => {
    const a = page(x, y);
    return { x0: a.x, y0: a.y, x1: a.x + w * view.scale, y1: a.y + hh * view.scale };
  };
  const buttonBoxes = buttons.map((b) => {
    const art = pageBox(b.x, b.y, b.w, b.h);
    const hit = pageBox(...b.hit);
    return { path: b.path, box: art, reach: { x0: Math.min(art.x0, hit.x0), x1: Math.max(art.x1, hit.x1) } };
  });
  for (const t of boxes) {
    if (!t.label) {
      problems.push(`"${t.text}" is drawn for no label the game names`);
      continue;
    }
    // A notice or a banner floats over whatever is there for a moment, on a
    // card of its own that covers what it lies on (the texts under it are
    // left out above).
    const floats = /(^|\/)NoticeLayer\//.test(t.label.path);
    for (const b of buttonBoxes) {
      if (floats || owns(t.label, b.path) || !overlap(t.box, b.box)) continue;
      problems.push(`${named(t)} lies over the button ${b.path.split('/').slice(-2).join('/')}`);
    }
    const own = buttonBoxes.find((b) => b.path === t.label.owner);
    if (own && (t.box.x0 < own.reach.x0 - SLACK || t.box.x1 > own.reach.x1 + SLACK)) problems.push(`${named(t)} leaves its button ${own.path.split('/').pop()}`);
    if (t.label.room) {
      const [from, to] = t.label.room;
      const roomPx = (to - from) * view.scale;
      if (t.width > roomPx + SLACK) problems.push(`${named(t)} is ${t.width.toFixed(1)} px in a room of ${roomPx.toFixed(1)}`);
    }
  }
  return problems;
}

module.exports = { layoutProblemsInPage };

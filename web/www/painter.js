// Paints the game's drawing commands (platform/draw_list.h) on a 2D canvas:
// sprites with their tint, fills, text runs with inline sprites, clips. Also
// fits the game to the window: a portrait phone is filled edge to edge (the
// game's screen grows taller, up to 22:9), anything wider shows the 9:16
// game at full height, centred, the sides in the background colour.

export const REF_W = 1080;
export const REF_H = 1920;
// The tallest screen the game takes (ScreenShape::kMaxHeight); taller
// windows get bands above and below.
export const MAX_H = (REF_W * 22) / 9;
export const BACKGROUND = '#12142B';
// A picture that is missing or still loading stands in as a card-like shape.
const MISSING_CORNER_PX = 14;
const MISSING_FILL = '#2A2E5E';
const MISSING_EDGE = 'rgba(10,12,36,0.55)';
// Text metrics of our two faces, as fractions of the font size.
const BODY_CAP = 0.727;
const DISPLAY_CAP = 0.7;
const LINE_HEIGHT = 1.2;
const DESCENT = 0.22;
const INLINE_SPRITE_WIDTH = 1.1;  // of the cap height
// Caches: past these sizes they start again (a bounce makes a size per frame).
const MAX_COLORS = 4000;
const MAX_TINTED = 400;
const MAX_BITMAPS = 600;
const MAX_WIDTHS = 5000;
const MAX_BITMAP_PX = 4096;
const MAX_TINT_PX = 2048;
const DECODING_AT_ONCE = 4;
// Partial repaints: device pixels around each changed box (antialiasing),
// how many boxes at most (more are merged), and the share of the screen
// past which the whole frame is drawn again instead.
const DIRTY_PAD_PX = 3;
const MAX_DIRTY_BOXES = 12;
const WHOLE_FRAME_SHARE = 0.6;
const NEAR_GROWTH = 1.25;
// Pictures and fills this share of the screen and more may hide what is
// under them, once a rasterisation this size shows them opaque.
const OCCLUDER_SHARE = 0.1;
const OPACITY_PROBE_PX = 96;
// Reference pixels around a command's box: a stand-in's edge, a glyph's
// overhang past its advance, a descender below the line.
const BOX_PAD = 2;
const TEXT_SIDE = 0.12;
const TEXT_ASCENT = 1.0;
const TEXT_BELOW = 0.35;

// The draw list's words (platform/draw_list.h, DrawListWords).
const HEADER_WORDS = 7;
const FORMAT_VERSION = 2;
const KINDS = ['s', 'f', 't', 'g'];
const POPUP_LAYER = 2;
// Where a command is drawn: the page's canvas, or a popup growing in's own.
const SCREEN = 0;
const LIFT = 1;
const ALIGNS = ['c', 'l', 'r'];

// Where the game goes in a window of cssW x cssH CSS pixels with these safe
// insets: its scale (CSS px per reference px), offset, and the screen shape
// the game gets (reference px: height and the insets that overlap it).
export function fit(cssW, cssH, insetTop = 0, insetBottom = 0) {
  let scale;
  let height;
  if (cssH * REF_W >= cssW * REF_H) {
    scale = cssW / REF_W;
    height = Math.min(cssH / scale, MAX_H);
  } else {
    scale = cssH / REF_H;
    height = REF_H;
  }
  const ox = (cssW - REF_W * scale) / 2;
  const oy = (cssH - height * scale) / 2;
  return {
    scale, ox, oy, height,
    safeTop: Math.max(0, insetTop - oy) / scale,
    safeBottom: Math.max(0, insetBottom - oy) / scale,
  };
}

function cssColor(text, cache) {
  let c = cache.get(text);
  if (!c) {
    const m = /rgba\((\d+),(\d+),(\d+),(\d+)\)/.exec(text) || [0, 255, 255, 255, 255];
    c = { r: +m[1], g: +m[2], b: +m[3], a: +m[4] / 255 };
    c.rgb = `rgb(${c.r},${c.g},${c.b})`;
    c.white = c.r === 255 && c.g === 255 && c.b === 255;
    if (cache.size > MAX_COLORS) cache.clear();
    cache.set(text, c);
  }
  return c;
}

// A colour word 0xRRGGBBAA as the draw list's JSON writes it.
function colorText(word, cache) {
  let text = cache.get(word);
  if (text === undefined) {
    text = `rgba(${word >>> 24},${(word >>> 16) & 255},${(word >>> 8) & 255},${word & 255})`;
    if (cache.size > MAX_COLORS) cache.clear();
    cache.set(word, text);
  }
  return text;
}

// One command of the words at `at` (a record), as the draw list's JSON has
// it; its layer (`l`) is kept where the JSON has none, out of sight of
// tests that compare the two. A group (`k: 'g'`) has its scale and size.
function decodeCommand(w, at, strings, colors) {
  const cmd = { x: w[at + 2] / 10, y: w[at + 3] / 10, w: w[at + 4] / 10, h: w[at + 5] / 10 };
  Object.defineProperty(cmd, 'l', { value: w[at + 1] >> 8 });
  if ((w[at + 1] & 255) === 3) {
    cmd.k = 'g';
    cmd.n = w[at + 13];
    cmd.s = w[at + 14] / 1e6;
    return cmd;
  }
  if (w[at + 6]) cmd.r = w[at + 6] / 10;
  cmd.c = colorText(w[at + 7], colors);
  if (w[at + 8]) cmd.clip = [w[at + 9] / 10, w[at + 10] / 10, w[at + 11] / 10, w[at + 12] / 10];
  const kind = KINDS[w[at + 1] & 255];
  cmd.k = kind;
  let i = at + 13;
  if (kind === 's') {
    cmd.set = strings[w[i]];
    cmd.id = w[i + 1];
    if (w[i + 2]) cmd.fx = true;
  } else if (kind === 'f') {
    if (w[i]) cmd.rr = w[i] / 10;
  } else {
    cmd.px = w[i] / 10;
    if (w[i + 1]) cmd.f = 'd';
    cmd.a = ALIGNS[w[i + 2]];
    if (w[i + 3]) cmd.ww = w[i + 3] / 10;
    const runs = new Array(w[i + 4]);
    i += 5;
    for (let r = 0; r < runs.length; r++, i += 4) {
      runs[r] = w[i] ? { set: strings[w[i + 1]], id: w[i + 2], c: colorText(w[i + 3], colors) }
        : { t: strings[w[i + 1]], c: colorText(w[i + 3], colors) };
    }
    cmd.runs = runs;
  }
  return cmd;
}

// Reads each frame's words from the module's memory: the commands, each
// one kept from the last frame where the words say it is the same, and
// the strings the table gained. Nothing is parsed for what did not change.
export class DrawListReader {
  constructor() {
    this.strings = [];
    this.generation = -1;
    this.colors = new Map();
    this.decoder = new TextDecoder();
    this.commands = [];
    this.kept = new Uint8Array(64);
  }

  // The frame at byte address `at`, its new strings' bytes at `textAt`:
  // { commands, unchanged, added (indices of commands new this frame),
  // gone (the last frame's commands not kept), restarted (no command kept
  // because the table started again) }.
  read(heap32, heapU8, at, textAt) {
    const base = at >> 2;
    const w = heap32;
    if (w[base] !== FORMAT_VERSION) throw new Error(`draw list format ${w[base]}, the page reads ${FORMAT_VERSION}`);
    const n = w[base + 1];
    const restarted = w[base + 4] !== this.generation;
    if (restarted) {
      this.strings = [];
      this.generation = w[base + 4];
    }
    for (let k = 0, s = base + w[base + 2]; k < w[base + 3]; k++, s += 3) {
      const from = textAt + w[s + 1];
      this.strings[w[s]] = this.decoder.decode(heapU8.subarray(from, from + w[s + 2]));
    }
    const last = this.commands;
    if (w[base + 5] === 1 && !restarted) return { commands: last, unchanged: true, added: [], gone: [], restarted };
    if (this.kept.length < last.length) this.kept = new Uint8Array(last.length * 2);
    const kept = this.kept;
    kept.fill(0, 0, last.length);
    const commands = new Array(n);
    const added = [];
    for (let i = 0; i < n; i++) {
      const same = restarted ? -1 : w[base + HEADER_WORDS + 2 * i + 1];
      if (same >= 0) {
        commands[i] = last[same];
        kept[same] = 1;
      } else {
        commands[i] = decodeCommand(w, base + w[base + HEADER_WORDS + 2 * i], this.strings, this.colors);
        added.push(i);
      }
    }
    const gone = [];
    for (let j = 0; j < last.length; j++) if (!kept[j]) gone.push(last[j]);
    this.commands = commands;
    return { commands, unchanged: false, added, gone, restarted };
  }
}

function roundRect(ctx, x, y, w, h, r) {
  r = Math.max(0, Math.min(r, w / 2, h / 2));
  ctx.beginPath();
  ctx.moveTo(x + r, y);
  ctx.arcTo(x + w, y, x + w, y + h, r);
  ctx.arcTo(x + w, y + h, x, y + h, r);
  ctx.arcTo(x, y + h, x, y, r);
  ctx.arcTo(x, y, x + w, y, r);
  ctx.closePath();
}

// Boxes [x0, y0, x1, y1] made into at most `most`, none overlapping
// another: overlapping ones become their union, and past `most` the two
// whose union adds the least area go together.
export function mergeBoxes(boxes, most) {
  const out = boxes.map((b) => b.slice());
  const union = (a, b) => [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])];
  const area = (b) => (b[2] - b[0]) * (b[3] - b[1]);
  let merged = true;
  while (merged) {
    merged = false;
    for (let i = 0; i < out.length && !merged; i++) {
      for (let j = i + 1; j < out.length; j++) {
        const a = out[i];
        const b = out[j];
        if (a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]) {
          out[i] = union(a, b);
          out.splice(j, 1);
          merged = true;
          break;
        }
      }
    }
    if (!merged && out.length > most) {
      let best = null;
      for (let i = 0; i < out.length; i++) {
        for (let j = i + 1; j < out.length; j++) {
          const cost = area(union(out[i], out[j])) - area(out[i]) - area(out[j]);
          if (!best || cost < best[0]) best = [cost, i, j];
        }
      }
      out[best[1]] = union(out[best[1]], out[best[2]]);
      out.splice(best[2], 1);
      merged = true;
    }
  }
  return out;
}

// A box [x0, y0, x1, y1] scaled by `tf.s` about (tf.x, tf.y).
function scaledBox(b, tf) {
  return [tf.x + (b[0] - tf.x) * tf.s, tf.y + (b[1] - tf.y) * tf.s, tf.x + (b[2] - tf.x) * tf.s, tf.y + (b[3] - tf.y) * tf.s];
}

const tenth = (v) => Math.round(v * 10) / 10;

// The commands as the screen shows them: each group's commands scaled as
// it says (to the tenth: within one of what the module's draw list says),
// the groups themselves gone.
export function flatten(list) {
  if (!list.some((c) => c.k === 'g')) return list;
  const out = [];
  for (let i = 0; i < list.length; i++) {
    const g = list[i];
    if (g.k !== 'g') {
      out.push(g);
      continue;
    }
    const at = (v, c) => tenth(c + (v - c) * g.s);
    const by = (v) => tenth(v * g.s);
    for (const cmd of list.slice(i + 1, i + 1 + g.n)) {
      const c = { ...cmd, x: at(cmd.x, g.x), y: at(cmd.y, g.y), w: by(cmd.w), h: by(cmd.h) };
      if (cmd.clip) c.clip = [at(cmd.clip[0], g.x), at(cmd.clip[1], g.y), at(cmd.clip[2], g.x), at(cmd.clip[3], g.y)];
      if (cmd.rr) c.rr = by(cmd.rr);
      if (cmd.px) c.px = by(cmd.px);
      if (cmd.ww) c.ww = by(cmd.ww);
      Object.defineProperty(c, 'l', { value: cmd.l });
      out.push(c);
    }
    i += g.n;
  }
  return out;
}

export function fontFor(cmd) {
  return cmd.f === 'd' ? `${cmd.px}px "Bebas Neue", "Inter", sans-serif` : `600 ${cmd.px}px "Inter", sans-serif`;
}

export class Painter {
  constructor(canvas, note) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d', { alpha: false });
    this.note = note;
    this.view = { cssW: 1, cssH: 1, dpr: 1, ...fit(1, 1) };
    this.art = new Map();      // "set/id" -> SVG text
    this.images = new Map();   // "set/id" -> { img, ok, ready }
    this.colors = new Map();
    this.tinted = new Map();
    this.bitmaps = new Map();
    this.largest = new Map();  // "set/id" -> its largest bitmap
    this.widths = new Map();
    this.standIns = 0;  // stand-in shapes in the last paint
    // Partial repaints: each drawn command's box (reference pixels), whether
    // the next frame must be drawn whole, and boxes drawn with a picture at
    // another size (a bounce), drawn again at their own size once they rest.
    this.boxes = new WeakMap();
    this.whole = true;
    this.approximate = [];
    this.fresh = null;
    // The screen's canvas and the growing popup's canvas, each with the
    // boxes drawn with a picture at another size, to draw again.
    const part = (c, ctx) => ({ canvas: c, ctx, approximate: [], whole: false, shown: !!c, css: '', at: [0, 0] });
    this.screen = part(canvas, this.ctx);
    this.lift = part(null, null);
    this.screenItems = [];
    this.liftItems = [];
    this.liftScale = null;
    this.hidden = new Set();
    this.placed = new Map();
    this.stats = { frames: 0, skipped: 0, whole: 0, partial: 0, area: 0, pictures: 0, drawn: 0 };
    if (document.fonts) {
      document.fonts.addEventListener('loadingdone', () => {
        this.widths.clear();
        this.boxes = new WeakMap();
        this.whole = true;
      });
    }
  }

  // The window changed: a new fit, and the canvas at the device's pixels.
  resize(cssW, cssH, insetTop, insetBottom) {
    const dpr = Math.max(1, Math.min(window.devicePixelRatio || 1, 3));
    this.view = { cssW, cssH, dpr, ...fit(cssW, cssH, insetTop, insetBottom) };
    const bw = Math.round(cssW * dpr);
    const bh = Math.round(cssH * dpr);
    this.canvas.style.width = `${cssW}px`;
    this.canvas.style.height = `${cssH}px`;
    if (this.canvas.width !== bw || this.canvas.height !== bh) {
      this.canvas.width = bw;
      this.canvas.height = bh;
    }
    this.whole = true;
    return this.view;
  }

  // Page pixels (from the canvas's top left) to the game's reference pixels.
  toReference(x, y) {
    const v = this.view;
    return [(x - v.ox) / v.scale, (y - v.oy) / v.scale];
  }

  // A reference-pixel box to page pixels (from the canvas's top left).
  toPage(x, y, w, h) {
    const v = this.view;
    return { x: v.ox + x * v.scale, y: v.oy + y * v.scale, width: w * v.scale, height: h * v.scale };
  }

  setArt(bundle) {
    this.art = new Map(Object.entries(bundle || {}));
  }

  // Decodes pictures a few at a time until `enough()` says stop: on a slow
  // connection the wait for the module does the first frame's decoding.
  // (Decoding is main-thread work, so it stops once the module is there
  // rather than run beside its start.)
  decodeWhileWaiting(enough) {
    const keys = [...this.art.keys()];
    const next = () => {
      const key = keys.shift();
      if (key === undefined || enough()) return;
      const cut = key.lastIndexOf('/');
      this.imageFor(key.slice(0, cut), key.slice(cut + 1)).ready.then(() => setTimeout(next, 0));
    };
    for (let i = 0; i < DECODING_AT_ONCE; i++) next();
  }

  hasArt(key) {
    return this.art.has(key);
  }

  imageFor(set, id) {
    const key = `${set}/${id}`;
    let entry = this.images.get(key);
    if (entry) return entry;
    entry = { img: null, ok: false, ready: Promise.resolve() };
    this.images.set(key, entry);
    const svg = this.art.get(key);
    if (svg === undefined) return entry;
    const img = new Image();
    img.decoding = 'async';
    entry.img = img;
    entry.ready = new Promise((resolve) => {
      // A stand-in may be on the screen where it now goes.
      img.onload = () => {
        entry.ok = true;
        if (entry.stoodIn) this.whole = true;
        resolve();
      };
      img.onerror = () => { this.note(`art ${key} could not be drawn; a plain shape stands in`); resolve(); };
    });
    img.src = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    return entry;
  }

  // Resolves once every picture these commands draw has loaded (or failed):
  // the first frame waits for its own art and no other.
  whenDrawn(commands) {
    const waits = [];
    const want = (set, id) => waits.push(this.imageFor(set, id).ready);
    for (const cmd of commands) {
      if (cmd.k === 's') want(cmd.set, cmd.id);
      else if (cmd.k === 't') for (const run of cmd.runs) if (run.set !== undefined) want(run.set, run.id);
    }
    return Promise.all(waits);
  }

  tintedImage(img, key, c, w, h, near = false) {
    const pw = Math.max(1, Math.min(MAX_TINT_PX, Math.ceil(w)));
    const ph = Math.max(1, Math.min(MAX_TINT_PX, Math.ceil(h)));
    return this.sized(this.tinted, `${key}|${c.rgb}`, pw, ph, MAX_TINT_PX, MAX_TINTED, near, (tw, th) => {
      const t = document.createElement('canvas');
      t.width = tw;
      t.height = th;
      const tc = t.getContext('2d');
      tc.drawImage(img, 0, 0, tw, th);
      tc.globalCompositeOperation = 'multiply';
      tc.fillStyle = c.rgb;
      tc.fillRect(0, 0, tw, th);
      tc.globalCompositeOperation = 'destination-in';
      tc.drawImage(img, 0, 0, tw, th);
      return t;
    });
  }

  // SVG pictures are vectors: drawing one re-rasterises it every time.
  // Each picture is rasterised once per drawn size into a bitmap instead.
  bitmapImage(img, key, w, h, near = false) {
    const pw = Math.max(1, Math.min(MAX_BITMAP_PX, Math.round(w)));
    const ph = Math.max(1, Math.min(MAX_BITMAP_PX, Math.round(h)));
    return this.sized(this.bitmaps, key, pw, ph, MAX_BITMAP_PX, MAX_BITMAPS, near, (bw, bh) => {
      const b = document.createElement('canvas');
      b.width = bw;
      b.height = bh;
      b.getContext('2d').drawImage(img, 0, 0, bw, bh);
      return b;
    });
  }

  // A picture's bitmap of pw x ph from `cache`, made when missing. While a
  // picture changes size from frame to frame (a popup's bounce, a ring
  // growing, a coin spinning), a bitmap of it at least as large stands in,
  // scaled; if there is none, one a quarter larger is made, for the next
  // frames too. `near` allows that, and the command is drawn again at its
  // own size once it stays as it is.
  sized(cache, key, pw, ph, most, count, near, make) {
    let k = `${key}|${pw}x${ph}`;
    let b = cache.get(k);
    if (!b && near) {
      this.approximated = true;
      const big = this.largest.get(key);
      if (big && big.width >= pw && big.height >= ph) return big;
      pw = Math.min(most, Math.ceil(pw * NEAR_GROWTH));
      ph = Math.min(most, Math.ceil(ph * NEAR_GROWTH));
      k = `${key}|${pw}x${ph}`;
      b = cache.get(k);
    }
    if (!b) {
      if (cache.size > count) {
        cache.clear();
        this.largest.clear();
      }
      this.stats.pictures++;
      b = make(pw, ph);
      cache.set(k, b);
      const big = this.largest.get(key);
      if (!big || pw * ph > big.width * big.height) this.largest.set(key, b);
    }
    return b;
  }

  // A sprite at its centre, rotated and flipped as the command says.
  // `at`: where its centre is in device pixels when nothing turns or scales
  // it but the screen's own scale; a bitmap of its size then goes on whole
  // device pixels, a plain copy, many times cheaper than one scaled.
  drawSprite(ctx, cmd, c, px, near = false, at = null) {
    const w = cmd.w;
    const h = cmd.h;
    ctx.globalAlpha = c.a;
    const entry = this.imageFor(cmd.set, cmd.id);
    if (entry.ok) {
      const key = `${cmd.set}/${cmd.id}`;
      const picture = c.white ? this.bitmapImage(entry.img, key, w * px, h * px, near)
        : this.tintedImage(entry.img, key, c, w * px, h * px, near);
      if (at && Math.abs(picture.width - w * px) < 1 && Math.abs(picture.height - h * px) < 1) {
        const x = Math.round(at[0] - picture.width / 2);
        const y = Math.round(at[1] - picture.height / 2);
        if (cmd.fx) ctx.setTransform(-1, 0, 0, 1, x + picture.width, y);
        else ctx.setTransform(1, 0, 0, 1, x, y);
        ctx.drawImage(picture, 0, 0);
        return;
      }
      ctx.drawImage(picture, -w / 2, -h / 2, w, h);
      return;
    }
    this.standIns++;
    entry.stoodIn = true;
    roundRect(ctx, -w / 2, -h / 2, w, h, MISSING_CORNER_PX);
    ctx.fillStyle = c.white ? MISSING_FILL : c.rgb;
    ctx.fill();
    if (w > 8 && h > 8) {
      ctx.lineWidth = 2;
      ctx.strokeStyle = MISSING_EDGE;
      ctx.stroke();
    }
  }

  // Most labels are the same from frame to frame: measure each once.
  textWidth(ctx, text) {
    const key = `${ctx.font}|${text}`;
    let w = this.widths.get(key);
    if (w === undefined) {
      if (this.widths.size > MAX_WIDTHS) this.widths.clear();
      w = ctx.measureText(text).width;
      this.widths.set(key, w);
    }
    return w;
  }

  // A text command as lines of placed pieces ({t, c} or a sprite run), each
  // with its x and width, and the lines' baselines, around the command's centre.
  layoutText(ctx, cmd) {
    ctx.font = fontFor(cmd);
    const cap = cmd.px * (cmd.f === 'd' ? DISPLAY_CAP : BODY_CAP);
    const spriteW = cap * INLINE_SPRITE_WIDTH;
    const widthOf = (p) => (p.t !== undefined ? this.textWidth(ctx, p.t) : spriteW);
    // Lines of pieces from the runs' own line breaks.
    let lines = [[]];
    for (const run of cmd.runs) {
      if (run.t === undefined) { lines[lines.length - 1].push(run); continue; }
      run.t.split('\n').forEach((part, i) => {
        if (i > 0) lines.push([]);
        if (part) lines[lines.length - 1].push({ t: part, c: run.c });
      });
    }
    // Breaks at spaces so no line is wider than the wrap width (a single
    // word wider than that keeps its own line).
    if (cmd.ww) {
      const out = [];
      for (const line of lines) {
        let cur = [];
        let w = 0;
        const push = (piece) => {
          let wd = widthOf(piece);
          if (w > 0 && w + wd > cmd.ww) {
            out.push(cur);
            cur = [];
            w = 0;
            if (piece.t !== undefined) {
              piece = { t: piece.t.replace(/^ +/, ''), c: piece.c };
              wd = widthOf(piece);
            }
          }
          cur.push(piece);
          w += wd;
        };
        for (const p of line) {
          if (p.t === undefined) push(p);
          else for (const word of p.t.split(/(?= )/)) push({ t: word, c: p.c });
        }
        out.push(cur);
      }
      lines = out;
    }
    const lineH = cmd.px * LINE_HEIGHT;
    const top = -((lines.length - 1) * lineH) / 2;
    return {
      cap,
      lines: lines.map((line, li) => {
        const widths = line.map(widthOf);
        const width = widths.reduce((a, b) => a + b, 0);
        let x;
        if (cmd.a === 'l') x = cmd.w > 0 ? -cmd.w / 2 : 0;
        else if (cmd.a === 'r') x = (cmd.w > 0 ? cmd.w / 2 : 0) - width;
        else x = -width / 2;
        const pieces = line.map((p, i) => {
          const placed = { ...p, x, width: widths[i] };
          x += widths[i];
          return placed;
        });
        return { pieces, width, baseline: top + li * lineH + cap / 2 };
      }),
    };
  }

  drawText(ctx, cmd, px, near = false) {
    const { cap, lines } = this.layoutText(ctx, cmd);
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    for (const line of lines) {
      for (const p of line.pieces) {
        const c = cssColor(p.c, this.colors);
        if (p.t !== undefined) {
          ctx.globalAlpha = c.a;
          ctx.fillStyle = c.rgb;
          ctx.fillText(p.t, p.x, line.baseline);
        } else {
          ctx.save();
          ctx.translate(p.x + p.width / 2, line.baseline - cap / 2);
          this.drawSprite(ctx, { set: p.set, id: p.id, w: cap, h: cap }, c, px, near);
          ctx.restore();
        }
      }
    }
  }

  // The frame on the page's canvases, drawn whole.
  paint(commands) {
    this.whole = true;
    this.paintFrame({ commands, unchanged: false, added: [], gone: [], restarted: true });
  }

  // The commands covered whole by a large opaque picture or fill drawn after
  // them (the arena over the menus, an opaque panel): nothing of them shows,
  // so they are not drawn, and their changes paint nothing again.
  coveredIn(commands) {
    const hidden = new Set();
    const v = this.view;
    const large = OCCLUDER_SHARE * REF_W * v.height;
    const edge = 1 / (v.scale * v.dpr);  // a device pixel, whose cover may be partial
    const covers = [];
    for (let i = 0; i < commands.length; i++) {
      const cmd = commands[i];
      if (cmd.r || cmd.w * cmd.h < large || cssColor(cmd.c, this.colors).a !== 1) continue;
      if (cmd.k === 'f' ? cmd.rr : cmd.k !== 's' || !this.isOpaque(cmd.set, cmd.id)) continue;
      let b = [cmd.x - cmd.w / 2 + edge, cmd.y - cmd.h / 2 + edge, cmd.x + cmd.w / 2 - edge, cmd.y + cmd.h / 2 - edge];
      if (cmd.clip) b = [Math.max(b[0], cmd.clip[0]), Math.max(b[1], cmd.clip[1]), Math.min(b[2], cmd.clip[2]), Math.min(b[3], cmd.clip[3])];
      covers.push([i, b]);
    }
    if (!covers.length) return hidden;
    const last = covers[covers.length - 1][0];
    for (let i = 0; i < last; i++) {
      const b = this.boxOf(commands[i]);
      for (const [j, c] of covers) {
        if (j > i && b[0] >= c[0] && b[1] >= c[1] && b[2] <= c[2] && b[3] <= c[3]) {
          hidden.add(commands[i]);
          break;
        }
      }
    }
    return hidden;
  }

  // Whether a picture covers its whole box (no transparent pixel in a small
  // rasterisation of it); worked out once, after it loaded.
  isOpaque(set, id) {
    const entry = this.imageFor(set, id);
    if (!entry.ok) return false;
    if (entry.opaque === undefined) {
      const c = document.createElement('canvas');
      c.width = OPACITY_PROBE_PX;
      c.height = OPACITY_PROBE_PX;
      const ctx = c.getContext('2d', { willReadFrequently: true });
      ctx.drawImage(entry.img, 0, 0, OPACITY_PROBE_PX, OPACITY_PROBE_PX);
      const data = ctx.getImageData(0, 0, OPACITY_PROBE_PX, OPACITY_PROBE_PX).data;
      entry.opaque = true;
      for (let i = 3; i < data.length; i += 4) {
        if (data[i] !== 255) {
          entry.opaque = false;
          break;
        }
      }
    }
    return entry.opaque;
  }

  // A frame the reader read, on the page's canvas. Nothing is drawn when
  // nothing changed; what was only added on top (a veil, a popup) is drawn
  // over what is there; else only the boxes where something changed (what
  // was there and what is there now) are drawn again, unless that is most
  // of the screen. What a large opaque picture covers is not drawn. A popup
  // growing in (a group the module sends at its grown size) is drawn once,
  // on a canvas of its own that the browser scales, and joins the page's
  // canvas once grown.
  paintFrame(frame) {
    const st = this.stats;
    st.frames++;
    const pending = this.whole || this.screen.approximate.length || this.lift.approximate.length;
    if (frame.unchanged && !pending) {
      st.skipped++;
      return;
    }
    const whole = this.whole || frame.restarted;
    this.whole = false;
    this.fresh = this.freshOf(frame);
    const placed = this.place(frame.commands);
    // What changed where: a command new, gone, or gone to another part or scale.
    // (`added`: what came on the screen's canvas; `gone`: whether something
    // seen there went or moved.)
    const dirty = { boxes: [], lift: false, added: new Set(), gone: false };
    const mark = (at) => {
      if (at.part === LIFT) dirty.lift = true;
      else if (!at.hidden) dirty.boxes.push(at.box);
    };
    for (const [cmd, at] of placed) {
      const was = this.placed.get(cmd);
      if (was && was.part === at.part && was.key === at.key && was.hidden === at.hidden) continue;
      mark(at);
      if (at.part !== LIFT) dirty.added.add(cmd);
      if (was) {
        mark(was);
        if (was.part !== LIFT && !was.hidden) dirty.gone = true;
      }
    }
    for (const [cmd, was] of this.placed) {
      if (placed.has(cmd)) continue;
      mark(was);
      if (was.part !== LIFT && !was.hidden) dirty.gone = true;
    }
    this.placed = placed;
    const cw = this.canvas.width;
    const ch = this.canvas.height;
    let painted = false;
    let drawnWhole = false;
    let area = 0;
    const rectsOf = (boxes, approximate) => {
      const v = this.view;
      const s = v.scale * v.dpr;
      const ox = v.ox * v.dpr;
      const oy = v.oy * v.dpr;
      const rects = [];
      for (const b of [...boxes, ...approximate]) {
        const r = [Math.max(0, Math.floor(b[0] * s + ox) - DIRTY_PAD_PX), Math.max(0, Math.floor(b[1] * s + oy) - DIRTY_PAD_PX),
          Math.min(cw, Math.ceil(b[2] * s + ox) + DIRTY_PAD_PX), Math.min(ch, Math.ceil(b[3] * s + oy) + DIRTY_PAD_PX)];
        if (r[2] > r[0] && r[3] > r[1]) rects.push(r);
      }
      return mergeBoxes(rects, MAX_DIRTY_BOXES);
    };
    const tooMuch = (rects) => rects.reduce((n, r) => n + (r[2] - r[0]) * (r[3] - r[1]), 0) > WHOLE_FRAME_SHARE * cw * ch;

    // The screen: only what was added on top of it (a veil, a popup that
    // has grown in) is drawn over what it shows; else what changed is
    // drawn again inside its boxes.
    const screen = this.screen;
    const again = screen.approximate;
    screen.approximate = [];
    const items = this.screenItems;
    const added = dirty.added.size;
    let append = !whole && !dirty.gone && !again.length && added > 0 && added <= items.length;
    for (let i = items.length - added; append && i < items.length; i++) append = dirty.added.has(items[i].cmd);
    if (append) {
      this.drawPart(screen, items.slice(items.length - added), null, true);
      painted = true;
    } else {
      const rects = whole ? null : rectsOf(dirty.boxes, again);
      if (!rects || tooMuch(rects)) {
        this.drawPart(screen, items, null);
        painted = drawnWhole = true;
      } else if (rects.length) {
        this.drawPart(screen, items, rects);
        painted = true;
        area += rects.reduce((n, r) => n + (r[2] - r[0]) * (r[3] - r[1]), 0);
      }
    }

    // The growing popup's own canvas, drawn again only when it changed.
    if (this.liftItems.length) {
      if (dirty.lift || whole || !this.lift.shown || this.lift.approximate.length) {
        this.drawLift();
        painted = true;
      }
      this.placeLift();
    } else if (this.lift.shown) {
      this.hideLift();
    }
    this.fresh = null;
    if (!painted) st.skipped++;
    else if (drawnWhole) st.whole++;
    else {
      st.partial++;
      st.area += area / (cw * ch);
    }
  }

  // Which canvas each command is drawn on this frame (the page's, or the
  // growing popup's), with the box it covers there (reference pixels) and
  // whether something opaque hides it.
  place(list) {
    this.screenItems = [];
    this.liftItems = [];
    let liftFrom = list.length;
    for (let i = 0; i < list.length; i++) {
      const g = list[i];
      if (g.k === 'g' && g.l === POPUP_LAYER && g.n > 0 && i + 1 + g.n === list.length) {
        liftFrom = i + 1;
        this.liftScale = { x: g.x, y: g.y, s: g.s };
        break;
      }
    }
    const placed = new Map();
    let group = null;
    let groupLeft = 0;
    for (let i = 0; i < list.length; i++) {
      const cmd = list[i];
      if (cmd.k === 'g') {
        // The growing popup's scale is the browser's; another is drawn scaled.
        group = i + 1 === liftFrom ? null : { x: cmd.x, y: cmd.y, s: cmd.s };
        groupLeft = group ? cmd.n : 0;
        continue;
      }
      const tf = groupLeft > 0 ? group : null;
      if (groupLeft > 0) groupLeft--;
      const part = i >= liftFrom ? LIFT : SCREEN;
      (part === LIFT ? this.liftItems : this.screenItems).push({ cmd, tf });
      const b = this.boxOf(cmd);
      placed.set(cmd, { part, key: tf ? `${tf.x},${tf.y},${tf.s}` : '', box: tf ? scaledBox(b, tf) : b, hidden: false });
    }
    this.hidden = this.coveredIn(this.screenItems.filter((it) => !it.tf).map((it) => it.cmd));
    for (const cmd of this.hidden) placed.get(cmd).hidden = true;
    return placed;
  }

  // Draws `items` on the screen's canvas: whole, or inside `rects` (device
  // pixels) only; `over`: over what it shows (the items are on top).
  drawPart(part, items, rects, over = false) {
    const v = this.view;
    const s = v.scale * v.dpr;
    const ox = v.ox * v.dpr;
    const oy = v.oy * v.dpr;
    const ctx = part.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.save();
    if (rects) {
      ctx.beginPath();
      for (const r of rects) ctx.rect(r[0], r[1], r[2] - r[0], r[3] - r[1]);
      ctx.clip();
    }
    const inside = rects ? (cmd) => {
      const b = this.placed.get(cmd).box;
      const x0 = b[0] * s + ox;
      const y0 = b[1] * s + oy;
      const x1 = b[2] * s + ox;
      const y1 = b[3] * s + oy;
      for (const r of rects) if (x0 < r[2] && x1 > r[0] && y0 < r[3] && y1 > r[1]) return true;
      return false;
    } : null;
    if (!over) this.standIns = 0;
    this.approximate = part.approximate;
    this.draw(ctx, items.map((it) => it.cmd), s, ox, oy, part.canvas.width, part.canvas.height, true, inside,
      this.hidden, items.map((it) => it.tf), false, over);
    ctx.restore();
  }

  // The growing popup on its own canvas, the size of what it draws (device
  // pixels), at its grown size.
  drawLift() {
    const lift = this.lift;
    const v = this.view;
    const s = v.scale * v.dpr;
    const ox = v.ox * v.dpr;
    const oy = v.oy * v.dpr;
    let box = null;
    for (const it of this.liftItems) {
      const b = this.placed.get(it.cmd).box;
      box = box ? [Math.min(box[0], b[0]), Math.min(box[1], b[1]), Math.max(box[2], b[2]), Math.max(box[3], b[3])] : b.slice();
    }
    const x0 = Math.max(0, Math.floor(box[0] * s + ox) - DIRTY_PAD_PX);
    const y0 = Math.max(0, Math.floor(box[1] * s + oy) - DIRTY_PAD_PX);
    const x1 = Math.min(this.canvas.width, Math.ceil(box[2] * s + ox) + DIRTY_PAD_PX);
    const y1 = Math.min(this.canvas.height, Math.ceil(box[3] * s + oy) + DIRTY_PAD_PX);
    if (!lift.canvas) {
      const c = document.createElement('canvas');
      c.setAttribute('aria-hidden', 'true');
      c.style.cssText = 'position: fixed; pointer-events: none; transform-origin: 0 0;';
      this.canvas.after(c);
      lift.canvas = c;
      lift.ctx = c.getContext('2d');
    }
    const c = lift.canvas;
    const w = Math.max(1, x1 - x0);
    const h = Math.max(1, y1 - y0);
    if (c.width !== w || c.height !== h) {
      c.width = w;
      c.height = h;
    } else {
      lift.ctx.setTransform(1, 0, 0, 1, 0, 0);
      lift.ctx.clearRect(0, 0, w, h);
    }
    lift.at = [x0, y0];
    const dpr = v.dpr;
    c.style.left = `${x0 / dpr}px`;
    c.style.top = `${y0 / dpr}px`;
    c.style.width = `${w / dpr}px`;
    c.style.height = `${h / dpr}px`;
    this.approximate = lift.approximate = [];
    this.draw(lift.ctx, this.liftItems.map((it) => it.cmd), s, ox - x0, oy - y0, w, h, true, null, null, null, true);
    if (!lift.shown) {
      lift.shown = true;
      c.style.display = '';
    }
  }

  // Where the browser puts it: scaled about its popup's centre.
  placeLift() {
    const lift = this.lift;
    const tf = this.liftScale;
    const v = this.view;
    const px = v.ox + tf.x * v.scale - lift.at[0] / v.dpr;
    const py = v.oy + tf.y * v.scale - lift.at[1] / v.dpr;
    const css = `matrix(${tf.s},0,0,${tf.s},${px * (1 - tf.s)},${py * (1 - tf.s)})`;
    if (lift.css !== css) {
      lift.css = css;
      lift.canvas.style.transform = css;
    }
  }

  hideLift() {
    const lift = this.lift;
    lift.shown = false;
    lift.canvas.style.display = 'none';
    lift.canvas.width = 1;
    lift.canvas.height = 1;
    lift.css = '';
    lift.approximate = [];
  }

  freshOf(frame) {
    const fresh = new Set();
    for (const i of frame.added) fresh.add(frame.commands[i]);
    return fresh;
  }

  // Where a command draws, in reference pixels [x0, y0, x1, y1] (its clip
  // and rotation counted), worked out once for as long as it stays.
  boxOf(cmd) {
    let b = this.boxes.get(cmd);
    if (b) return b;
    let x0;
    let y0;
    let x1;
    let y1;
    if (cmd.k === 't') {
      const { lines } = this.layoutText(this.ctx, cmd);
      x0 = Infinity;
      x1 = -Infinity;
      for (const line of lines) {
        if (!line.pieces.length) continue;
        x0 = Math.min(x0, line.pieces[0].x);
        x1 = Math.max(x1, line.pieces[0].x + line.width);
      }
      if (x0 > x1) x0 = x1 = 0;
      x0 -= cmd.px * TEXT_SIDE;
      x1 += cmd.px * TEXT_SIDE;
      y0 = lines[0].baseline - cmd.px * TEXT_ASCENT;
      y1 = lines[lines.length - 1].baseline + cmd.px * TEXT_BELOW;
    } else {
      x0 = -cmd.w / 2;
      x1 = cmd.w / 2;
      y0 = -cmd.h / 2;
      y1 = cmd.h / 2;
    }
    if (cmd.r) {
      const a = (-cmd.r * Math.PI) / 180;
      const cos = Math.cos(a);
      const sin = Math.sin(a);
      const xs = [];
      const ys = [];
      for (const [px, py] of [[x0, y0], [x1, y0], [x0, y1], [x1, y1]]) {
        xs.push(px * cos - py * sin);
        ys.push(px * sin + py * cos);
      }
      x0 = Math.min(...xs);
      x1 = Math.max(...xs);
      y0 = Math.min(...ys);
      y1 = Math.max(...ys);
    }
    b = [cmd.x + x0 - BOX_PAD, cmd.y + y0 - BOX_PAD, cmd.x + x1 + BOX_PAD, cmd.y + y1 + BOX_PAD];
    if (cmd.clip) {
      b = [Math.max(b[0], cmd.clip[0]), Math.max(b[1], cmd.clip[1]), Math.min(b[2], cmd.clip[2]), Math.min(b[3], cmd.clip[3])];
      if (b[2] < b[0] || b[3] < b[1]) b = [0, 0, 0, 0];
    }
    this.boxes.set(cmd, b);
    return b;
  }

  // The shapes that stand in for missing pictures among these commands.
  standInsIn(commands) {
    let n = 0;
    const missing = (set, id) => { if (!this.imageFor(set, id).ok) n++; };
    for (const cmd of commands) {
      if (cmd.k === 's') missing(cmd.set, cmd.id);
      else if (cmd.k === 't') for (const run of cmd.runs) if (run.set !== undefined) missing(run.set, run.id);
    }
    return n;
  }

  // `only(cmd)`: draw just the commands it says yes to (a partial repaint,
  // already clipped to its boxes); the background goes under all of it, or
  // nothing (`clear`: a canvas over others; `over`: over the pixels there).
  // `tfs[i]`: a group's scale about its centre for commands[i], given at its
  // grown size.
  draw(ctx, commands, s, ox, oy, width, height, withText, only = null, hidden = null, tfs = null, clear = false,
    over = false) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    if (over) {
      // Drawn over pixels already there.
    } else if (clear) {
      ctx.clearRect(0, 0, width, height);
    } else {
      ctx.fillStyle = BACKGROUND;
      ctx.fillRect(0, 0, width, height);
    }
    ctx.setTransform(s, 0, 0, s, ox, oy);
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, REF_W, this.view.height);
    ctx.clip();
    for (let i = 0; i < commands.length; i++) {
      const cmd = commands[i];
      if (cmd.k === 't' && !withText) continue;
      if (cmd.k === 'g' || (hidden && hidden.has(cmd))) continue;
      if (only && !only(cmd)) continue;
      this.stats.drawn++;
      // A command new this frame may take a picture at another size (see
      // bitmapImage); it is drawn again at its own once it stays.
      const near = this.fresh !== null && this.fresh.has(cmd);
      this.approximated = false;
      ctx.save();
      const tf = tfs && tfs[i];
      if (tf) {
        ctx.translate(tf.x, tf.y);
        ctx.scale(tf.s, tf.s);
        ctx.translate(-tf.x, -tf.y);
      }
      if (cmd.clip) {
        ctx.beginPath();
        ctx.rect(cmd.clip[0], cmd.clip[1], cmd.clip[2] - cmd.clip[0], cmd.clip[3] - cmd.clip[1]);
        ctx.clip();
      }
      ctx.translate(cmd.x, cmd.y);
      if (cmd.r) ctx.rotate((-cmd.r * Math.PI) / 180);  // world angles turn anticlockwise; screen y runs down
      const c = cssColor(cmd.c, this.colors);
      if (cmd.k === 's') {
        if (cmd.fx) ctx.scale(-1, 1);
        this.drawSprite(ctx, cmd, c, s, near, tf || cmd.r ? null : [cmd.x * s + ox, cmd.y * s + oy]);
      } else if (cmd.k === 'f') {
        ctx.globalAlpha = c.a;
        ctx.fillStyle = c.rgb;
        if (cmd.rr) {
          roundRect(ctx, -cmd.w / 2, -cmd.h / 2, cmd.w, cmd.h, cmd.rr);
          ctx.fill();
        } else {
          ctx.fillRect(-cmd.w / 2, -cmd.h / 2, cmd.w, cmd.h);
        }
      } else if (cmd.k === 't') {
        this.drawText(ctx, cmd, s, near);
      }
      ctx.restore();
      if (this.approximated) this.approximate.push(tf ? scaledBox(this.boxOf(cmd), tf) : this.boxOf(cmd));
    }
    ctx.restore();
  }

  // For tests: every text of these commands with its size, face, colour and
  // box in page pixels (from the canvas's top left; rotation left out).
  textLayout(commands) {
    const out = [];
    commands.forEach((cmd, index) => {
      if (cmd.k !== 't') return;
      const { cap, lines } = this.layoutText(this.ctx, cmd);
      let x0 = Infinity;
      let x1 = -Infinity;
      for (const line of lines) {
        if (!line.pieces.length) continue;
        x0 = Math.min(x0, line.pieces[0].x);
        x1 = Math.max(x1, line.pieces[0].x + line.width);
      }
      if (x0 > x1) return;
      const y0 = lines[0].baseline - cap;
      const y1 = lines[lines.length - 1].baseline + cmd.px * DESCENT;
      const text = cmd.runs.map((r) => r.t || '').join('');
      const colors = cmd.runs.filter((r) => r.t !== undefined && r.t.trim()).map((r) => cssColor(r.c, this.colors));
      out.push({
        index, text, face: cmd.f === 'd' ? 'display' : 'body', cssPx: cmd.px * this.view.scale,
        colors: colors.map((c) => [c.r, c.g, c.b, c.a]),
        box: this.toPage(cmd.x + x0, cmd.y + y0, x1 - x0, y1 - y0),
      });
    });
    return out;
  }

  // For tests: these commands drawn whole off the screen, against what the
  // screen shows: how many pixels differ, and by how much at most.
  differenceFromWhole(list) {
    const v = this.view;
    const w = this.canvas.width;
    const h = this.canvas.height;
    const canvas = (alpha) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      return c.getContext('2d', { alpha });
    };
    const ctx = canvas(false);
    const { standIns, approximate } = this;
    this.draw(ctx, flatten(list), v.scale * v.dpr, v.ox * v.dpr, v.oy * v.dpr, w, h, true);
    Object.assign(this, { standIns, approximate });
    // The screen: the page's canvas with the layers shown over it.
    const screen = canvas(false);
    screen.drawImage(this.canvas, 0, 0);
    const moving = this.lift.shown && this.liftScale && this.liftScale.s !== 1;
    if (this.lift.shown) screen.drawImage(this.lift.canvas, this.lift.at[0], this.lift.at[1]);
    const a = screen.getImageData(0, 0, w, h).data;
    const b = ctx.getImageData(0, 0, w, h).data;
    let differing = 0;
    let most = 0;
    let box = null;
    for (let i = 0; i < a.length; i += 4) {
      const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
      if (d === 0) continue;
      differing++;
      most = Math.max(most, d);
      const x = (i / 4) % w;
      const y = Math.floor(i / 4 / w);
      box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)] : [x, y, x, y];
    }
    return {
      pixels: w * h, differing, most, box, lifted: this.lift.shown, moving,
      approximate: this.screen.approximate.length + this.lift.approximate.length,
    };
  }

  // For tests: these commands without their text, on a canvas of the page's
  // size in CSS pixels: what each text is drawn over.
  backdrop(commands) {
    const v = this.view;
    const c = document.createElement('canvas');
    c.width = Math.round(v.cssW);
    c.height = Math.round(v.cssH);
    const standIns = this.standIns;
    this.draw(c.getContext('2d'), commands, v.scale, v.ox, v.oy, c.width, c.height, false);
    this.standIns = standIns;
    return c;
  }
}

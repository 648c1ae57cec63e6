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
    this.widths = new Map();
    this.standIns = 0;  // stand-in shapes in the last paint
    if (document.fonts) document.fonts.addEventListener('loadingdone', () => this.widths.clear());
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
      img.onload = () => { entry.ok = true; resolve(); };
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

  tintedImage(img, key, c, w, h) {
    const pw = Math.max(1, Math.min(MAX_TINT_PX, Math.ceil(w)));
    const ph = Math.max(1, Math.min(MAX_TINT_PX, Math.ceil(h)));
    const k = `${key}|${c.rgb}|${pw}x${ph}`;
    let t = this.tinted.get(k);
    if (!t) {
      if (this.tinted.size > MAX_TINTED) this.tinted.clear();
      t = document.createElement('canvas');
      t.width = pw;
      t.height = ph;
      const tc = t.getContext('2d');
      tc.drawImage(img, 0, 0, pw, ph);
      tc.globalCompositeOperation = 'multiply';
      tc.fillStyle = c.rgb;
      tc.fillRect(0, 0, pw, ph);
      tc.globalCompositeOperation = 'destination-in';
      tc.drawImage(img, 0, 0, pw, ph);
      this.tinted.set(k, t);
    }
    return t;
  }

  // SVG pictures are vectors: drawing one re-rasterises it every time.
  // Each picture is rasterised once per drawn size into a bitmap instead.
  bitmapImage(img, key, w, h) {
    const pw = Math.max(1, Math.min(MAX_BITMAP_PX, Math.round(w)));
    const ph = Math.max(1, Math.min(MAX_BITMAP_PX, Math.round(h)));
    const k = `${key}|${pw}x${ph}`;
    let b = this.bitmaps.get(k);
    if (!b) {
      if (this.bitmaps.size > MAX_BITMAPS) this.bitmaps.clear();
      b = document.createElement('canvas');
      b.width = pw;
      b.height = ph;
      b.getContext('2d').drawImage(img, 0, 0, pw, ph);
      this.bitmaps.set(k, b);
    }
    return b;
  }

  // A sprite at its centre, rotated and flipped as the command says.
  drawSprite(ctx, cmd, c, px) {
    const w = cmd.w;
    const h = cmd.h;
    ctx.globalAlpha = c.a;
    const entry = this.imageFor(cmd.set, cmd.id);
    if (entry.ok) {
      const key = `${cmd.set}/${cmd.id}`;
      const picture = c.white ? this.bitmapImage(entry.img, key, w * px, h * px)
        : this.tintedImage(entry.img, key, c, w * px, h * px);
      ctx.drawImage(picture, -w / 2, -h / 2, w, h);
      return;
    }
    this.standIns++;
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

  drawText(ctx, cmd, px) {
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
          this.drawSprite(ctx, { set: p.set, id: p.id, w: cap, h: cap }, c, px);
          ctx.restore();
        }
      }
    }
  }

  // The frame on the page's canvas.
  paint(commands) {
    const v = this.view;
    this.standIns = 0;
    this.draw(this.ctx, commands, v.scale * v.dpr, v.ox * v.dpr, v.oy * v.dpr, this.canvas.width, this.canvas.height, true);
  }

  draw(ctx, commands, s, ox, oy, width, height, withText) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = BACKGROUND;
    ctx.fillRect(0, 0, width, height);
    ctx.setTransform(s, 0, 0, s, ox, oy);
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, REF_W, this.view.height);
    ctx.clip();
    for (const cmd of commands) {
      if (cmd.k === 't' && !withText) continue;
      ctx.save();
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
        this.drawSprite(ctx, cmd, c, s);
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
        this.drawText(ctx, cmd, s);
      }
      ctx.restore();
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

// The page around the game: paints the frame's drawing commands on the
// canvas, passes touches, keys and page visibility in, plays sound, keeps the
// save in localStorage and makes sure only one tab plays it.
'use strict';
(() => {
  const REF_W = 1080;
  const REF_H = 1920;
  const BACKGROUND = '#12142B';
  const SAVE_LOCK = 'clutch-club-save';
  const STORAGE_PREFIX = 'clutch-club:';
  const UNIT_PX = REF_H / 48;  // the cameras show 48 world units top to bottom
  const CORNER_PX = 0.35 * UNIT_PX;
  const SOLID_SET = 'ui';
  const SOLID_ID = 14;

  const canvas = document.getElementById('game');
  const ctx = canvas.getContext('2d', { alpha: false });
  const $ = (id) => document.getElementById(id);

  let module = null;
  let assets = { art: [], sounds: {}, fonts: {}, files: [] };
  let artSet = new Set();
  let running = false;   // the game is built and may run frames
  let stopped = false;   // quit or a failure: no more frames
  let rafId = 0;
  let lastFrameT = -1;
  let lastCommands = [];
  let frameCount = 0;
  let firstFrameAt = 0;
  const costs = new Array(1200);  // [game ms, paint ms] of recent frames, for tools/web_figures
  const view = { cssW: 1, cssH: 1, dpr: 1, scale: 1, ox: 0, oy: 0 };

  // ---------------------------------------------------------------- messages
  function showMessage(title, text, button) {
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
  function hideMessage() { $('message').classList.add('hidden'); }
  function showBanner(text) {
    $('banner-text').textContent = text;
    $('banner').classList.remove('hidden');
  }
  $('banner-close').addEventListener('click', () => $('banner').classList.add('hidden'));

  // ----------------------------------------------------------------- storage
  function storageError(e) {
    if (!e) return 'refused';
    const name = e.name || 'Error';
    return name === 'QuotaExceededError' ? 'the storage is full (QuotaExceededError)' : `${name}: ${e.message || 'refused'}`;
  }

  // --------------------------------------------------------------------- audio
  const audio = {
    ctx: null, musicGain: null, effectsGain: null, buffers: new Map(), noted: false,
    music: { clip: '', playing: false, volume: 1, source: null, sourceClip: '' },
    unlock() {
      if (!this.ctx) {
        const AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return;
        this.ctx = new AC();
        this.musicGain = this.ctx.createGain();
        this.musicGain.connect(this.ctx.destination);
        this.effectsGain = this.ctx.createGain();
        this.effectsGain.connect(this.ctx.destination);
        // Decode every clip now, so the next taps are not the silent ones.
        for (const clip of Object.keys(assets.sounds || {})) this.buffer(clip);
        this.syncMusic();
      }
      if (this.ctx.state === 'suspended' && !document.hidden) this.ctx.resume().catch(() => {});
    },
    url(clip) {
      const url = assets.sounds[clip];
      if (!url && !this.noted) {
        this.noted = true;
        console.info(`[clutch] no sound file for "${clip}" yet (content/sounds/${clip}.ogg or .wav): sounds without files stay silent`);
      }
      return url;
    },
    buffer(clip) {
      const url = this.url(clip);
      if (!url || !this.ctx) return null;
      if (!this.buffers.has(clip)) {
        const p = fetch(url).then((r) => r.arrayBuffer()).then((b) => this.ctx.decodeAudioData(b))
          .then((buf) => { this.buffers.set(clip, buf); return buf; })
          .catch((e) => { console.info(`[clutch] sound "${clip}" could not be decoded: ${e}`); this.buffers.set(clip, false); });
        this.buffers.set(clip, p);
      }
      return this.buffers.get(clip);
    },
    effect(clip, volume) {
      if (!this.ctx || this.ctx.state !== 'running') { this.url(clip); return; }
      const b = this.buffer(clip);
      if (!(b instanceof AudioBuffer)) return;  // still loading: this one is skipped
      const src = this.ctx.createBufferSource();
      src.buffer = b;
      const g = this.ctx.createGain();
      g.gain.value = Math.max(0, Math.min(1, volume));
      src.connect(g).connect(this.effectsGain);
      src.start();
    },
    setMusic(clip, playing, volume) {
      this.music.clip = clip;
      this.music.playing = playing;
      this.music.volume = volume;
      this.syncMusic();
    },
    syncMusic() {
      const m = this.music;
      if (!this.ctx) { if (m.playing && m.clip) this.url(m.clip); return; }
      // Short smoothing so stepwise fades from the game sound continuous.
      this.musicGain.gain.setTargetAtTime(m.volume, this.ctx.currentTime, 0.05);
      const wantClip = m.playing ? m.clip : '';
      if (m.source && m.sourceClip !== wantClip) {
        try { m.source.stop(); } catch (e) { /* already stopped */ }
        m.source = null;
        m.sourceClip = '';
      }
      if (!wantClip || m.source) return;
      const b = this.buffer(wantClip);
      if (b instanceof Promise) { b.then(() => this.syncMusic()); return; }
      if (!(b instanceof AudioBuffer)) return;
      const src = this.ctx.createBufferSource();
      src.buffer = b;
      src.loop = true;
      src.connect(this.musicGain);
      src.start();
      m.source = src;
      m.sourceClip = wantClip;
    },
  };

  // ------------------------------------------------------------------ keyboard
  const keyboard = {
    open: false, limit: 0, field: null,
    show(text, type, multiline, secure, placeholder, limit) {
      this.limit = limit;
      const input = $('keyboard-input');
      const area = $('keyboard-area');
      input.classList.toggle('hidden', multiline);
      area.classList.toggle('hidden', !multiline);
      this.field = multiline ? area : input;
      if (!multiline) {
        input.type = secure ? 'password' : (type === 2 ? 'email' : type === 3 ? 'url' : 'text');
        input.inputMode = type === 1 ? 'numeric' : type === 2 ? 'email' : type === 3 ? 'url' : 'text';
      }
      this.field.placeholder = placeholder;
      this.field.value = text;
      this.open = true;
      $('keyboard').classList.remove('hidden');
      setTimeout(() => this.field && this.field.focus(), 0);
    },
    cut(value) {
      if (!this.limit) return value;
      const points = Array.from(value);
      return points.length > this.limit ? points.slice(0, this.limit).join('') : value;
    },
    finish(done) {
      if (!this.open) return;
      this.open = false;
      $('keyboard').classList.add('hidden');
      if (module) module.ccall('clutch_keyboard_finished', null, ['number', 'string'], [done ? 1 : 0, this.field.value]);
      this.field.blur();
    },
    hide() {
      this.open = false;
      $('keyboard').classList.add('hidden');
    },
  };
  for (const id of ['keyboard-input', 'keyboard-area']) {
    $(id).addEventListener('input', (e) => {
      const cut = keyboard.cut(e.target.value);
      if (cut !== e.target.value) e.target.value = cut;
      if (module) module.ccall('clutch_keyboard_typed', null, ['string'], [cut]);
    });
  }
  $('keyboard-form').addEventListener('submit', (e) => { e.preventDefault(); keyboard.finish(true); });
  $('keyboard-cancel').addEventListener('click', () => keyboard.finish(false));

  // ---------------------------------------------- what the C++ side calls
  globalThis.clutchHost = {
    storageReadAll(prefix) {
      const out = {};
      try {
        for (let i = 0; i < localStorage.length; i++) {
          const k = localStorage.key(i);
          if (k && k.startsWith(prefix)) out[k] = localStorage.getItem(k);
        }
      } catch (e) {
        console.warn(`[clutch] the save could not be read: ${storageError(e)}`);
      }
      return JSON.stringify(out);
    },
    storageWrite(name, value) {
      try { localStorage.setItem(name, value); return ''; } catch (e) { return storageError(e); }
    },
    storageRemove(name) {
      try { localStorage.removeItem(name); return ''; } catch (e) { return storageError(e); }
    },
    storageFailed(message) {
      console.warn(`[clutch] ${message}`);
      showBanner('Your progress cannot be saved right now: the browser refused to store it (' + message +
        '). You can keep playing, but progress from now on may be lost when this page closes. Freeing browser storage for this site fixes it.');
    },
    saveNotice(message) {
      console.warn(`[clutch] ${message}`);
      showBanner(message);
    },
    language() { return navigator.language || 'en'; },
    quit() {
      stopFrames();
      stopped = true;
      if (module) module.ccall('clutch_pause', null, ['number'], [1]);
      showMessage('Thanks for playing!', 'Your club is saved. Come back any time: your businesses keep earning while you are away.',
        { label: 'Play again', action: () => location.reload() });
    },
    openUrl(url) {
      if (!/^https?:\/\//i.test(url)) { console.warn(`[clutch] not opening "${url}": only web addresses open`); return; }
      window.open(url, '_blank', 'noopener,noreferrer');
    },
    audioEffect(clip, volume) { audio.effect(clip, volume); },
    audioMusic(clip, playing, volume) { audio.setMusic(clip, playing, volume); },
    keyboardOpen(text, type, multiline, secure, placeholder, limit) {
      keyboard.show(text, type, multiline, secure, placeholder, limit);
    },
    keyboardClose() { keyboard.hide(); },
  };

  // ------------------------------------------------------------------ drawing
  function resize() {
    const dpr = Math.max(1, Math.min(window.devicePixelRatio || 1, 3));
    const cssW = Math.max(1, window.innerWidth);
    const cssH = Math.max(1, window.innerHeight);
    view.cssW = cssW;
    view.cssH = cssH;
    view.dpr = dpr;
    view.scale = Math.min(cssW / REF_W, cssH / REF_H);
    view.ox = (cssW - REF_W * view.scale) / 2;
    view.oy = (cssH - REF_H * view.scale) / 2;
    const bw = Math.round(cssW * dpr);
    const bh = Math.round(cssH * dpr);
    canvas.style.width = `${cssW}px`;
    canvas.style.height = `${cssH}px`;
    if (canvas.width !== bw || canvas.height !== bh) {
      canvas.width = bw;
      canvas.height = bh;
    }
    if (!running || stopped) paint(lastCommands);
  }

  const colors = new Map();
  function parseColor(text) {
    let c = colors.get(text);
    if (!c) {
      const m = /rgba\((\d+),(\d+),(\d+),(\d+)\)/.exec(text) || [0, 255, 255, 255, 255];
      c = { r: +m[1], g: +m[2], b: +m[3], a: +m[4] / 255 };
      c.rgb = `rgb(${c.r},${c.g},${c.b})`;
      c.white = c.r === 255 && c.g === 255 && c.b === 255;
      if (colors.size > 4000) colors.clear();
      colors.set(text, c);
    }
    return c;
  }

  const images = new Map();  // "set/id" -> {img, ok}
  function imageFor(set, id) {
    const key = `${set}/${id}`;
    let entry = images.get(key);
    if (!entry) {
      entry = { img: null, ok: false };
      images.set(key, entry);
      if (artSet.has(key)) {
        const img = new Image();
        img.decoding = 'async';
        img.onload = () => { entry.ok = true; };
        img.onerror = () => { console.info(`[clutch] art ${key}.svg could not be drawn; a plain shape stands in`); };
        img.src = `content/art/${key}.svg`;
        entry.img = img;
      }
    }
    return entry;
  }

  const tinted = new Map();
  function tintedImage(img, key, c, w, h) {
    const pw = Math.max(1, Math.min(2048, Math.ceil(w)));
    const ph = Math.max(1, Math.min(2048, Math.ceil(h)));
    const k = `${key}|${c.rgb}|${pw}x${ph}`;
    let t = tinted.get(k);
    if (!t) {
      if (tinted.size > 400) tinted.clear();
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
      tinted.set(k, t);
    }
    return t;
  }

  // SVG pictures are vectors: drawing one re-rasterises it every time.
  // Each picture is rasterised once per drawn size into a bitmap instead.
  const bitmaps = new Map();
  function bitmapImage(img, key, w, h) {
    const pw = Math.max(1, Math.min(4096, Math.round(w)));
    const ph = Math.max(1, Math.min(4096, Math.round(h)));
    const k = `${key}|${pw}x${ph}`;
    let b = bitmaps.get(k);
    if (!b) {
      // Sizes that change every frame (a bounce) would fill the cache.
      if (bitmaps.size > 600) bitmaps.clear();
      b = document.createElement('canvas');
      b.width = pw;
      b.height = ph;
      b.getContext('2d').drawImage(img, 0, 0, pw, ph);
      bitmaps.set(k, b);
    }
    return b;
  }

  function roundRect(x, y, w, h, r) {
    r = Math.max(0, Math.min(r, w / 2, h / 2));
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  }

  // A sprite at its centre, rotated and flipped as the command says.
  function drawSprite(cmd, c) {
    const w = cmd.w;
    const h = cmd.h;
    ctx.globalAlpha = c.a;
    if (cmd.set === SOLID_SET && cmd.id === SOLID_ID) {
      ctx.fillStyle = c.rgb;
      ctx.fillRect(-w / 2, -h / 2, w, h);
      return;
    }
    const entry = imageFor(cmd.set, cmd.id);
    if (entry.ok) {
      if (c.white) {
        const px = view.scale * view.dpr;
        ctx.drawImage(bitmapImage(entry.img, `${cmd.set}/${cmd.id}`, w * px, h * px), -w / 2, -h / 2, w, h);
      } else {
        const px = view.scale * view.dpr;
        ctx.drawImage(tintedImage(entry.img, `${cmd.set}/${cmd.id}`, c, w * px, h * px), -w / 2, -h / 2, w, h);
      }
      return;
    }
    // No picture (yet): a card-like shape in the tint keeps the layout readable.
    roundRect(-w / 2, -h / 2, w, h, CORNER_PX);
    ctx.fillStyle = c.white ? '#2A2E5E' : c.rgb;
    ctx.fill();
    if (w > 8 && h > 8) {
      ctx.lineWidth = 2;
      ctx.strokeStyle = 'rgba(10,12,36,0.55)';
      ctx.stroke();
    }
  }

  function fontFor(px) {
    // Big numbers and titles in Bebas Neue, the rest in Inter.
    return px >= 56 ? `${px}px "Bebas Neue", "Inter", sans-serif` : `600 ${px}px "Inter", sans-serif`;
  }

  // Most labels are the same from frame to frame: measure each once.
  const widthCache = new Map();
  function textWidth(font, text) {
    const key = `${font}|${text}`;
    let w = widthCache.get(key);
    if (w === undefined) {
      if (widthCache.size > 5000) widthCache.clear();
      w = ctx.measureText(text).width;
      widthCache.set(key, w);
    }
    return w;
  }

  if (document.fonts) document.fonts.addEventListener('loadingdone', () => widthCache.clear());

  // Lines of pieces: {text, color} or {sprite}.
  function layoutRuns(runs) {
    const lines = [[]];
    for (const run of runs) {
      if (run.t === undefined) { lines[lines.length - 1].push(run); continue; }
      const parts = run.t.split('\n');
      parts.forEach((p, i) => {
        if (i > 0) lines.push([]);
        if (p) lines[lines.length - 1].push({ t: p, c: run.c });
      });
    }
    return lines;
  }

  // Breaks lines at spaces so none is wider than `width` (a single word
  // wider than that keeps its own line).
  function wrapLines(lines, width, cap) {
    const out = [];
    for (const line of lines) {
      let cur = [];
      let w = 0;
      const pushWord = (piece, wd) => {
        if (w > 0 && w + wd > width) {
          out.push(cur);
          cur = [];
          w = 0;
          if (piece.t !== undefined) piece = { t: piece.t.replace(/^ +/, ''), c: piece.c };
          wd = piece.t !== undefined ? textWidth(ctx.font, piece.t) : wd;
        }
        cur.push(piece);
        w += wd;
      };
      for (const p of line) {
        if (p.t === undefined) { pushWord(p, cap * 1.1); continue; }
        for (const word of p.t.split(/(?= )/)) pushWord({ t: word, c: p.c }, textWidth(ctx.font, word));
      }
      out.push(cur);
    }
    return out;
  }

  function drawText(cmd) {
    const px = cmd.px;
    const big = px >= 56;
    ctx.font = fontFor(px);
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    const cap = px * (big ? 0.7 : 0.727);
    const lineH = px * 1.2;
    const lines = cmd.ww ? wrapLines(layoutRuns(cmd.runs), cmd.ww, cap) : layoutRuns(cmd.runs);
    const top = -(lines.length - 1) * lineH / 2;
    for (let li = 0; li < lines.length; li++) {
      const line = lines[li];
      let width = 0;
      const widths = line.map((p) => {
        const wd = p.t !== undefined ? textWidth(ctx.font, p.t) : cap * 1.1;
        width += wd;
        return wd;
      });
      let x;
      if (cmd.a === 'l') x = cmd.w > 0 ? -cmd.w / 2 : 0;
      else if (cmd.a === 'r') x = (cmd.w > 0 ? cmd.w / 2 : 0) - width;
      else x = -width / 2;
      const baseline = top + li * lineH + cap / 2;
      line.forEach((p, i) => {
        const c = parseColor(p.c);
        if (p.t !== undefined) {
          ctx.globalAlpha = c.a;
          ctx.fillStyle = c.rgb;
          ctx.fillText(p.t, x, baseline);
        } else {
          ctx.save();
          ctx.translate(x + widths[i] / 2, baseline - cap / 2);
          drawSprite({ set: p.set, id: p.id, w: cap, h: cap }, c);
          ctx.restore();
        }
        x += widths[i];
      });
    }
  }

  function paint(commands) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = BACKGROUND;
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    const s = view.scale * view.dpr;
    ctx.setTransform(s, 0, 0, s, view.ox * view.dpr, view.oy * view.dpr);
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, REF_W, REF_H);
    ctx.clip();
    for (const cmd of commands) {
      ctx.save();
      if (cmd.clip) {
        ctx.beginPath();
        ctx.rect(cmd.clip[0], cmd.clip[1], cmd.clip[2] - cmd.clip[0], cmd.clip[3] - cmd.clip[1]);
        ctx.clip();
      }
      ctx.translate(cmd.x, cmd.y);
      if (cmd.r) ctx.rotate(-cmd.r * Math.PI / 180);  // world angles turn anticlockwise; screen y runs down
      const c = parseColor(cmd.c);
      if (cmd.k === 's') {
        if (cmd.fx) ctx.scale(-1, 1);
        drawSprite(cmd, c);
      } else if (cmd.k === 'f') {
        ctx.globalAlpha = c.a;
        ctx.fillStyle = c.rgb;
        roundRect(-cmd.w / 2, -cmd.h / 2, cmd.w, cmd.h, Math.min(CORNER_PX, cmd.h / 2));
        ctx.fill();
      } else if (cmd.k === 't') {
        drawText(cmd);
      }
      ctx.restore();
    }
    ctx.restore();
  }

  // -------------------------------------------------------------- frame loop
  function frame(t) {
    rafId = 0;
    if (!running || stopped || document.hidden) return;
    const dt = lastFrameT < 0 ? 1 / 60 : Math.min(0.1, Math.max(0, (t - lastFrameT) / 1000));
    lastFrameT = t;
    const t0 = performance.now();
    let commands;
    try {
      commands = JSON.parse(module.ccall('clutch_frame', 'string', ['number'], [dt]));
    } catch (e) {
      fail(`the game stopped: ${e && e.message ? e.message : e}`);
      return;
    }
    if (!Array.isArray(commands)) { fail(commands.error || 'the game stopped'); return; }
    lastCommands = commands;
    const t1 = performance.now();
    paint(commands);
    const t2 = performance.now();
    costs[frameCount % costs.length] = [t1 - t0, t2 - t1];
    frameCount++;
    if (frameCount === 1) {
      firstFrameAt = performance.now();
      $('loading').classList.add('hidden');
    }
    rafId = requestAnimationFrame(frame);
  }
  function startFrames() {
    if (!running || stopped || rafId || document.hidden) return;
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
    console.warn(`[clutch] ${reason}`);
    showMessage('The game cannot go on', reason, { label: 'Reload', action: () => location.reload() });
  }

  // ------------------------------------------------------------------- input
  function toReference(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left - view.ox) / view.scale, (e.clientY - r.top - view.oy) / view.scale];
  }
  const pointersDown = new Set();
  function pointer(phase) {
    return (e) => {
      if (!running || stopped) return;
      if (phase === 0) {
        audio.unlock();
        try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* synthetic pointers */ }
        pointersDown.add(e.pointerId);
      } else if (!pointersDown.has(e.pointerId)) {
        return;  // a mouse moving with no button down
      }
      if (phase >= 3) pointersDown.delete(e.pointerId);
      const [x, y] = toReference(e);
      module.ccall('clutch_touch', null, ['number', 'number', 'number', 'number', 'number'],
        [e.pointerId, phase, x, y, e.isPrimary ? 1 : 0]);
      e.preventDefault();
    };
  }
  canvas.addEventListener('pointerdown', pointer(0));
  canvas.addEventListener('pointermove', pointer(1));
  canvas.addEventListener('pointerup', pointer(3));
  canvas.addEventListener('pointercancel', pointer(4));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // A mouse wheel scrolls the list under the pointer, as a drag would.
  canvas.addEventListener('wheel', (e) => {
    if (!running || stopped) return;
    const [x, y] = toReference(e);
    const lines = e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? REF_H : 1;
    module.ccall('clutch_wheel', null, ['number', 'number', 'number'], [x, y, (e.deltaY * lines) / view.scale]);
    e.preventDefault();
  }, { passive: false });

  function back() {
    if (keyboard.open) { keyboard.finish(false); return; }
    if (running && !stopped) module.ccall('clutch_back', null, [], []);
  }
  window.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') {
      e.preventDefault();
      back();
    }
  });
  // The browser's back button: one extra history entry we keep putting back,
  // so "back" closes a popup instead of leaving the game.
  function armBackButton() {
    if (!history.state || !history.state.clutch) history.pushState({ clutch: true }, '');
  }
  window.addEventListener('popstate', () => {
    back();
    history.pushState({ clutch: true }, '');
  });

  function visibility() {
    if (!running || stopped) return;
    const hidden = document.hidden;
    if (hidden) {
      stopFrames();
      pointersDown.clear();
      if (audio.ctx) audio.ctx.suspend().catch(() => {});
    } else if (audio.ctx) {
      audio.ctx.resume().catch(() => {});
    }
    module.ccall('clutch_pause', null, ['number'], [hidden ? 1 : 0]);
    if (!hidden) startFrames();
  }
  document.addEventListener('visibilitychange', visibility);
  window.addEventListener('pagehide', () => { if (running && !stopped) module.ccall('clutch_pause', null, ['number'], [1]); });
  window.addEventListener('pageshow', (e) => { if (e.persisted && !document.hidden) visibility(); });
  window.addEventListener('resize', resize);

  // ---------------------------------------------------------------- start-up
  async function loadFonts() {
    if (!window.FontFace || !document.fonts) return;
    const faces = [];
    if (assets.fonts.Inter) faces.push(new FontFace('Inter', `url(${assets.fonts.Inter})`, { weight: '600' }));
    if (assets.fonts.BebasNeue) faces.push(new FontFace('Bebas Neue', `url(${assets.fonts.BebasNeue})`));
    await Promise.all(faces.map((f) => f.load().then((l) => document.fonts.add(l))
      .catch(() => console.info('[clutch] a font could not be loaded; system fonts stand in'))));
  }

  // Resolves once this tab may play the save; until then a notice says why.
  function holdSave() {
    if (!navigator.locks || !navigator.locks.request) return holdSaveByHeartbeat();
    return new Promise((resolve) => {
      let waiting = false;
      const hold = (lock) => {
        if (!lock) return null;
        if (waiting) hideMessage();
        resolve('locked');
        return new Promise(() => {});  // kept for the life of the page
      };
      navigator.locks.request(SAVE_LOCK, { ifAvailable: true }, (lock) => {
        if (lock) return hold(lock);
        waiting = true;
        window.clutch.secondTab = true;
        showMessage('Already playing in another tab',
          'Clutch Club is open in another tab or window, and only one can play your save at a time. Close the other one and this tab takes over.');
        navigator.locks.request(SAVE_LOCK, hold);
        return null;
      });
    });
  }

  // Where Web Locks are missing: the playing tab stamps a key every second
  // or so; a fresh stamp from another tab means that tab plays.
  function holdSaveByHeartbeat() {
    const KEY = 'clutch-club-tab';
    const me = `${Date.now()}-${Math.random()}`;
    const other = () => {
      try {
        const v = JSON.parse(localStorage.getItem(KEY) || 'null');
        return v && v.id !== me && Date.now() - v.t < 4000;
      } catch (e) { return false; }
    };
    const beat = () => { try { localStorage.setItem(KEY, JSON.stringify({ id: me, t: Date.now() })); } catch (e) { /* storage refused */ } };
    return new Promise((resolve) => {
      const take = () => {
        beat();
        setInterval(beat, 1500);
        window.addEventListener('pagehide', () => { try { localStorage.removeItem(KEY); } catch (e) { /* gone */ } });
        resolve('heartbeat');
      };
      if (!other()) { take(); return; }
      window.clutch.secondTab = true;
      showMessage('Already playing in another tab',
        'Clutch Club is open in another tab or window, and only one can play your save at a time. Close the other one and this tab takes over.');
      const poll = setInterval(() => {
        if (other()) return;
        clearInterval(poll);
        hideMessage();
        take();
      }, 2000);
    });
  }

  async function start() {
    resize();
    armBackButton();
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    try {
      const r = await fetch('assets.json', { cache: 'no-cache' });
      if (r.ok) assets = await r.json();
    } catch (e) {
      console.info('[clutch] assets.json could not be read: art shows as plain shapes');
    }
    artSet = new Set(assets.art || []);
    let storageOk = true;
    try { localStorage.getItem(STORAGE_PREFIX + 'probe'); } catch (e) { storageOk = false; }
    const [m] = await Promise.all([
      createClutchModule({ print: (t) => console.info(t), printErr: (t) => console.warn(t) }),
      loadFonts(),
      window.clutchServices.ready,
    ]);
    module = m;
    window.clutchServices.attach(m);
    window.clutch.moduleReady = true;
    await holdSave();
    if (!storageOk) {
      showBanner('This browser blocks storage for this page, so your progress cannot be saved. You can still play.');
    }
    const error = module.ccall('clutch_boot', 'string', [], []);
    if (error) {
      showMessage('The game cannot start', error);
      console.warn(`[clutch] ${error}`);
      stopped = true;
      return;
    }
    running = true;
    window.clutch.ready = true;
    startFrames();
    if (document.hidden) module.ccall('clutch_pause', null, ['number'], [1]);
  }

  // ------------------------------------------------ export and import
  // The save as a code to copy or download, and back from a paste or a
  // file: what the settings popup's buttons call. Each import answers
  // { ok, message } with the sentence to show the player.
  const saveCode = {
    exportText() { return module ? module.ccall('clutch_export_code', 'string', [], []) : ''; },
    async copyToClipboard() {
      const text = saveCode.exportText();
      if (navigator.clipboard && navigator.clipboard.writeText) {
        try { await navigator.clipboard.writeText(text); return true; } catch (e) { /* try the old way */ }
      }
      const area = document.createElement('textarea');
      area.value = text;
      area.setAttribute('readonly', '');
      area.style.position = 'fixed';
      area.style.opacity = '0';
      document.body.appendChild(area);
      area.select();
      let ok = false;
      try { ok = document.execCommand('copy'); } catch (e) { ok = false; }
      area.remove();
      return ok;
    },
    download() {
      const blob = new Blob([saveCode.exportText() + '\n'], { type: 'text/plain' });
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `clutch-club-save-${new Date().toISOString().slice(0, 10)}.txt`;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    },
    importText(text) {
      if (!module) return { ok: false, message: 'The game has not loaded yet.' };
      return JSON.parse(module.ccall('clutch_import_code', 'string', ['string'], [String(text)]));
    },
    async pasteFromClipboard() {
      let text = '';
      try { text = await navigator.clipboard.readText(); } catch (e) {
        return { ok: false, message: 'The browser did not let the game read the clipboard; paste the code into the box instead.' };
      }
      return saveCode.importText(text);
    },
    async importFile(file) {
      if (!file) return { ok: false, message: 'No file was chosen.' };
      if (file.size > 8 * 1024 * 1024) return { ok: false, message: 'This file is far too large to be a save code.' };
      return saveCode.importText(await file.text());
    },
  };
  globalThis.clutchSaveCode = saveCode;

  // ------------------------------------------------------ the test hook
  const call = (name, ret, types, args) => (module ? module.ccall(name, ret, types, args) : null);
  window.clutch = {
    ready: false,
    moduleReady: false,
    secondTab: false,
    // The element's screen box in CSS pixels of the page.
    box(path) {
      const j = JSON.parse(call('clutch_box', 'string', ['string'], [path]) || '{"error":"not loaded"}');
      if (j.error) throw new Error(j.error);
      const r = canvas.getBoundingClientRect();
      return {
        x: r.left + view.ox + j.x * view.scale, y: r.top + view.oy + j.y * view.scale,
        width: j.w * view.scale, height: j.h * view.scale, shown: j.shown,
      };
    },
    state() { return JSON.parse(call('clutch_state', 'string', [], []) || '{"error":"not loaded"}'); },
    keys() { return JSON.parse(call('clutch_keys', 'string', [], []) || '{}'); },
    storeError() { return call('clutch_store_error', 'string', [], []) || ''; },
    drawList() { return lastCommands; },
    frames() { return frameCount; },
    firstFrameAt() { return firstFrameAt; },
    // The last n frames' [game ms, paint ms], oldest first.
    frameCosts(n) {
      const out = [];
      for (let i = Math.max(0, frameCount - Math.min(n, costs.length)); i < frameCount; i++) out.push(costs[i % costs.length]);
      return out;
    },
    view() { return { ...view }; },
    // The reminders switch (the settings popup will call the same).
    setReminders(on) { call('clutch_set_reminders', null, ['number'], [on ? 1 : 0]); },
    remindersOn() { return call('clutch_reminders_on', 'number', [], []) === 1; },
    // Analytics events kept on this device, oldest first.
    analytics() { return JSON.parse(call('clutch_analytics', 'string', [], []) || '[]'); },
    // Reminders this page showed as system notifications.
    notifications() { return window.clutchServices.shown.slice(); },
  };

  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.info(`[clutch] offline play unavailable: ${e.message}`));
  }
  start().catch((e) => {
    console.warn(e);
    showMessage('The game cannot start', `Something went wrong while loading: ${e && e.message ? e.message : e}`,
      { label: 'Reload', action: () => location.reload() });
  });
})();

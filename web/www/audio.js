// The game's sound on Web Audio. The clips are not downloaded: the module
// renders them from the game's own synth code (tools/synth), a few at a time
// while the page is idle after its first frame, or at once when one is
// wanted first. Browsers start audio only after a touch: unlock() on the
// first one.

// Short smoothing so the game's stepwise fades sound continuous.
const FADE_SMOOTHING_S = 0.05;
// Idle slices for rendering: a browser busy with frames still gets one clip
// every IDLE_WAIT_MS; more go in while an idle slice has time left.
const IDLE_WAIT_MS = 200;
const SLICE_LEFT_MS = 8;

const idle = (fn) => (window.requestIdleCallback ? window.requestIdleCallback(fn, { timeout: IDLE_WAIT_MS })
  : setTimeout(() => fn(null), IDLE_WAIT_MS));

export class Audio {
  // render(name) -> { samples: Float32Array, rate } or null for no such clip.
  constructor(render, note) {
    this.render = render;
    this.note = note;
    this.ctx = null;
    this.musicGain = null;
    this.effectsGain = null;
    this.clips = new Map();    // name -> { samples, rate } or null
    this.renderMs = new Map(); // name -> how long its render took (for tools/web_figures)
    this.buffers = new Map();  // name -> AudioBuffer
    this.noted = new Set();
    this.music = { clip: '', playing: false, volume: 1, source: null, sourceClip: '' };
  }

  // Renders every clip in the background, effects first (they are short).
  warm(names) {
    const queue = [...names].sort((a, b) => Number(/Music/.test(a)) - Number(/Music/.test(b)));
    const next = (deadline) => {
      do {
        const name = queue.shift();
        if (name === undefined) return;
        this.clip(name);
      } while (deadline && !deadline.didTimeout && deadline.timeRemaining() > SLICE_LEFT_MS);
      idle(next);
    };
    idle(next);
  }

  clip(name) {
    if (!this.clips.has(name)) {
      const t0 = performance.now();
      const c = this.render(name);
      this.renderMs.set(name, performance.now() - t0);
      if (!c && !this.noted.has(name)) {
        this.noted.add(name);
        this.note(`no sound "${name}": it stays silent`);
      }
      this.clips.set(name, c);
    }
    return this.clips.get(name);
  }

  buffer(name) {
    if (!this.ctx) return null;
    let b = this.buffers.get(name);
    if (!b) {
      const c = this.clip(name);
      if (!c) return null;
      b = this.ctx.createBuffer(1, c.samples.length, c.rate);
      b.copyToChannel(c.samples, 0);
      this.buffers.set(name, b);
    }
    return b;
  }

  unlock() {
    if (!this.ctx) {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      this.ctx = new AC();
      this.musicGain = this.ctx.createGain();
      this.musicGain.connect(this.ctx.destination);
      this.effectsGain = this.ctx.createGain();
      this.effectsGain.connect(this.ctx.destination);
      this.syncMusic();
    }
    if (this.ctx.state === 'suspended' && !document.hidden) this.ctx.resume().catch(() => {});
  }

  suspend() {
    if (this.ctx) this.ctx.suspend().catch(() => {});
  }

  resume() {
    if (this.ctx) this.ctx.resume().catch(() => {});
  }

  effect(name, volume) {
    if (!this.ctx || this.ctx.state !== 'running') return;
    const b = this.buffer(name);
    if (!b) return;
    const src = this.ctx.createBufferSource();
    src.buffer = b;
    const g = this.ctx.createGain();
    g.gain.value = Math.max(0, Math.min(1, volume));
    src.connect(g).connect(this.effectsGain);
    src.start();
  }

  setMusic(name, playing, volume) {
    this.music.clip = name;
    this.music.playing = playing;
    this.music.volume = volume;
    this.syncMusic();
  }

  syncMusic() {
    const m = this.music;
    if (!this.ctx) return;
    this.musicGain.gain.setTargetAtTime(m.volume, this.ctx.currentTime, FADE_SMOOTHING_S);
    const want = m.playing ? m.clip : '';
    if (m.source && m.sourceClip !== want) {
      try { m.source.stop(); } catch (e) { /* already stopped */ }
      m.source = null;
      m.sourceClip = '';
    }
    if (!want || m.source) return;
    const b = this.buffer(want);
    if (!b) return;
    const src = this.ctx.createBufferSource();
    src.buffer = b;
    src.loop = true;
    src.connect(this.musicGain);
    src.start();
    m.source = src;
    m.sourceClip = want;
  }
}

// The game's sound on Web Audio. The clips are not downloaded: the module
// renders them from the game's own synth code (tools/synth) while the page is
// idle after its first frame, effects first. An effect is short and renders
// in one go (at once, too, when one is wanted first); a music loop is long
// and renders a step at a time, a few steps per idle slice, so the page never
// waits long behind it: wanted before it is ready, it starts once it is.
// Browsers start audio only after a touch: unlock() on the first one.

// Short smoothing so the game's stepwise fades sound continuous.
const FADE_SMOOTHING_S = 0.05;
// Idle slices for rendering: a browser busy with frames still gets one slice
// every IDLE_WAIT_MS. A slice renders for at most SLICE_MS (a step of a loop
// or an effect takes a few ms more at most), and stops earlier when the
// browser's idle time runs out. The step that finishes a loop is the heaviest
// (the whole clip evened out and copied to the page), so a slice ends with it.
const IDLE_WAIT_MS = 200;
const SLICE_MS = 4;
const IDLE_LEFT_MS = 2;

const idle = (fn) => (window.requestIdleCallback ? window.requestIdleCallback(fn, { timeout: IDLE_WAIT_MS })
  : setTimeout(() => fn(null), IDLE_WAIT_MS));
export const isLoop = (name) => /Music/.test(name);

export class Audio {
  // synth.render(name) -> { samples: Float32Array, rate } or null for no such
  // clip, in one go; synth.begin(name) -> whether there is such a clip, then
  // synth.step() -> undefined until the clip is whole, then { samples, rate }
  // (or null if it came out empty).
  constructor(synth, note) {
    this.synth = synth;
    this.note = note;
    this.ctx = null;
    this.musicGain = null;
    this.effectsGain = null;
    this.clips = new Map();    // name -> { samples, rate } or null
    this.renderMs = new Map(); // name -> how long its render took, all steps (for tools/web_figures)
    this.slices = { count: 0, longestMs: 0 };  // the idle slices that rendered (for tools/web_figures)
    this.buffers = new Map();  // name -> AudioBuffer
    this.noted = new Set();
    this.queue = [];           // clips still to render, in order
    this.job = null;           // the loop being rendered: { name, ms }
    this.idling = false;
    this.warmed = false;
    this.music = { clip: '', playing: false, volume: 1, source: null, sourceClip: '' };
  }

  // Renders every clip in the background, effects first (they are short).
  warm(names) {
    this.warmed = true;
    const fresh = names.filter((n) => !this.clips.has(n) && !this.queue.includes(n));
    this.queue.push(...fresh.sort((a, b) => Number(isLoop(a)) - Number(isLoop(b))));
    this.idleSoon();
  }

  // Clips still to render, or null before the clips are listed.
  left() {
    return this.warmed ? this.queue.length + (this.job ? 1 : 0) : null;
  }

  idleSoon() {
    if (this.idling || (!this.job && !this.queue.length)) return;
    this.idling = true;
    idle((deadline) => this.slice(deadline));
  }

  slice(deadline) {
    this.idling = false;
    const t0 = performance.now();
    const more = () => performance.now() - t0 < SLICE_MS &&
      (!deadline || deadline.didTimeout || deadline.timeRemaining() > IDLE_LEFT_MS);
    do {
      if (this.job) {
        if (this.stepJob()) break;
      } else {
        const name = this.queue.shift();
        if (name === undefined) break;
        if (this.clips.has(name)) continue;
        if (isLoop(name)) this.beginJob(name);
        else this.clip(name);
      }
    } while (more());
    const ms = performance.now() - t0;
    this.slices.count++;
    this.slices.longestMs = Math.max(this.slices.longestMs, ms);
    this.idleSoon();
  }

  beginJob(name) {
    if (this.synth.begin(name)) this.job = { name, ms: 0 };
    else this.got(name, null, 0);
  }

  // One step of the loop on the way; true once that finished it.
  stepJob() {
    const t0 = performance.now();
    const c = this.synth.step();
    this.job.ms += performance.now() - t0;
    if (c === undefined) return false;
    const { name, ms } = this.job;
    this.job = null;
    this.got(name, c, ms);
    if (this.music.clip === name) this.syncMusic();
    return true;
  }

  got(name, c, ms) {
    this.renderMs.set(name, ms);
    if (!c && !this.noted.has(name)) {
      this.noted.add(name);
      this.note(`no sound "${name}": it stays silent`);
    }
    this.clips.set(name, c);
  }

  // An effect's samples, rendered now if they are not yet. A loop's only
  // once its steps are done: asked for before, it goes to the front.
  clip(name) {
    if (!this.clips.has(name)) {
      if (isLoop(name)) {
        // Next (after the loop on the way, if there is one).
        if (!this.job || this.job.name !== name) this.queue = [name, ...this.queue.filter((n) => n !== name)];
        this.idleSoon();
        return null;
      }
      const t0 = performance.now();
      const c = this.synth.render(name);
      this.got(name, c, performance.now() - t0);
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

// tools/web_figures' measuring, run short so that it cannot break unseen:
// every state of play is reached and traced, the first frames come on a
// fresh save (through consent), a first visit is counted, and memory is read
// after start, some play and a few popups. The figures are printed, never
// judged: timings belong to the tool, not to a test.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');
const f = require('./figures.js');

const env = h.suite();

const finite = (x, what) => assert.ok(Number.isFinite(x) && x >= 0, `${what}: ${x}`);

test('the trace of a frame tells the main thread\'s work, frame by frame', () => {
  // Two frames on the page's main thread, a task between them, and a task
  // on another thread that is not counted.
  const M = (pid, tid, name) => ({ ph: 'M', pid, tid, name: 'thread_name', args: { name } });
  const X = (tid, ts, dur, name = 'ThreadControllerImpl::RunTask') => ({ ph: 'X', pid: 1, tid, ts, dur, name });
  const events = [M(1, 10, 'CrRendererMain'), M(1, 11, 'Compositor'),
    X(10, 1000, 4000), X(10, 1500, 100, 'FireAnimationFrame'), X(10, 6000, 500), X(11, 6000, 9000),
    X(10, 17700, 2000), X(10, 17800, 100, 'FireAnimationFrame'), X(10, 34400, 1000), X(10, 34500, 50, 'FireAnimationFrame')];
  assert.deepEqual(f.mainThreadPerFrame(events), [4.5, 2]);
  assert.throws(() => f.mainThreadPerFrame([M(1, 10, 'CrRendererMain')]), /no animation frame/);
});

test('each state of play is reached and traced over its frames', async () => {
  for (const state of f.STATES) {
    const r = await f.measureState(env.browser, env.served.url, state, { frames: 40, warmMs: 300 });
    assert.equal(r.frames, 40, state.name);
    assert.ok(r.traced >= 20, `${state.name}: ${r.traced} frames in the trace`);
    for (const k of ['main', 'interval', 'callback', 'game', 'paint']) finite(r[k].median, `${state.name} ${k}`);
    assert.ok(r.commands > 20, `${state.name}: drawn`);
    finite(r.painted.skipped + r.painted.whole + r.painted.partial, `${state.name} painted`);
    assert.deepEqual(r.errors, [], state.name);
    console.log(`${state.name}: main ${r.main.median.toFixed(2)} ms, interval ${r.interval.median.toFixed(1)} ms`);
  }
});

test('first frames, a first visit through consent and memory are measured', async () => {
  const { local, slow } = await f.firstFrames(env.browser, env.served.url, { runs: 1 });
  finite(local[0], 'first frame');
  assert.ok(slow[0] > local[0], 'slower over a slow connection');
  const v = await f.firstVisit(env.browser, env.served, { quietMs: 700 });
  assert.ok(v.wire > 100 * 1024 && v.answers > 5, JSON.stringify(v));
  assert.ok(v.groups.wasm && v.groups.wasm.bytes > 0);
  assert.equal(v.sounds.clips >= 26, true);
  assert.ok(v.sounds.slices.count > 1, 'the sounds come in idle slices');
  const t = await f.startupTasks(env.browser, env.served.url);
  assert.ok(t.tasks > 0 && t.longest.length > 0 && Number.isFinite(t.firstPaintMs), JSON.stringify(t));
  assert.ok(t.slices.count > 1, JSON.stringify(t.slices));
  const m = await f.memory(env.browser, env.served.url, { minutes: 1, openings: 3 });
  for (const at of ['start', 'played', 'popups']) {
    assert.ok(m[at].heap > 0 && m[at].wasm >= 16 * 1024 * 1024, `${at}: ${JSON.stringify(m[at])}`);
  }
  assert.equal(m.openings, 3);
  assert.deepEqual(m.errors, []);
});

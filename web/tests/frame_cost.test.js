// The cost of a frame in a phone-sized headless chromium while the arena is
// busiest: coins falling, bubbles drifting, four fingers tapping. It times
// frames, so ./test runs it on its own after the other browser tests.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');

const env = h.suite();

const { openArena, fingers, zonePoints } = h;
const detail = (page) => page.evaluate(() => window.clutch.state().arena_detail);

test('frame cost with the arena open, coins falling, bubbles drifting and four fingers tapping', async () => {
  const { context, page, errors } = await h.returningPlayer(env.browser, env.url, { LastMenuSelected: 'i:0' });
  await openArena(page);
  const cdp = await context.newCDPSession(page);
  const points = await zonePoints(page, 4);
  // Four fingers lifting about eight times a second for twenty seconds: the
  // coins of the last ten seconds fall, bubbles come every 5 to 24 s.
  const start = await page.evaluate(() => window.clutch.frames());
  const end = (await page.evaluate(() => window.clutch.time())) + 20;
  while ((await page.evaluate(() => window.clutch.time())) < end) {
    await fingers(cdp, points);
    await h.settle(page, 0.1);
  }
  const frames = (await page.evaluate(() => window.clutch.frames())) - start;
  const costs = await page.evaluate((n) => window.clutch.frameCosts(n), Math.min(frames, 600));
  const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(p * (s.length - 1) + 0.5))]; };
  const game = costs.map((c) => c[0]);
  const both = costs.map((c) => c[0] + c[1]);
  const d = await detail(page);
  console.log(`arena frame cost over ${costs.length} frames (coins ${d.coins}, bubbles ${d.bubbles}): ` +
    `game median ${pct(game, 0.5).toFixed(2)} ms, p95 ${pct(game, 0.95).toFixed(2)} ms; ` +
    `game + paint median ${pct(both, 0.5).toFixed(2)} ms, p95 ${pct(both, 0.95).toFixed(2)} ms`);
  assert.ok(costs.length > 100);
  assert.deepEqual(errors, []);
  await context.close();
});

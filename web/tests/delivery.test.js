// How the page is delivered: compressed files with tags to ask again by, a
// first visit that downloads each file once (the offline cache included),
// and a first frame that waits for its own pictures.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness.js');

const env = h.suite();

function get(file, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(env.served.url + file, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const DECODE = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, '': (b) => b };

test('the server sends each file compressed as the request allows, with a tag that makes asking again cheap', async () => {
  const cases = [
    // file, Accept-Encoding, what it should come as
    ['clutch.wasm', 'gzip, deflate, br', 'br'],
    ['clutch.wasm', 'gzip', 'gzip'],
    ['clutch.wasm', '', ''],
    ['index.html', 'br;q=0, gzip;q=0.8', 'gzip'],
    ['host.js', 'identity', ''],
    ['art.json', 'br', 'br'],
    ['fonts/Inter.woff2', 'br, gzip', ''],  // already compressed inside
  ];
  for (const [file, accept, encoding] of cases) {
    const what = `${file} for "${accept}"`;
    const res = await get(file, { 'Accept-Encoding': accept });
    assert.equal(res.status, 200, what);
    assert.equal(res.headers['content-encoding'] || '', encoding, what);
    assert.equal(res.headers['cache-control'], 'no-cache', what);
    assert.match(res.headers.vary, /Accept-Encoding/, what);
    assert.equal(Number(res.headers['content-length']), res.body.length, what);
    assert.ok(DECODE[encoding](res.body).equals(fs.readFileSync(path.join(h.WWW, file))), `${what}: the file itself`);
    if (encoding) assert.ok(res.body.length < fs.statSync(path.join(h.WWW, file)).size, `${what}: smaller`);
    const again = await get(file, { 'Accept-Encoding': accept, 'If-None-Match': res.headers.etag });
    assert.equal(again.status, 304, `${what}: unchanged`);
    assert.equal(again.body.length, 0, what);
  }
  // A tag of one encoding does not stand for another.
  const br = await get('clutch.wasm', { 'Accept-Encoding': 'br' });
  assert.equal((await get('clutch.wasm', { 'Accept-Encoding': 'gzip', 'If-None-Match': br.headers.etag })).status, 200);
  assert.equal((await get('no-such-file.js')).status, 404);
  assert.ok([403, 404].includes((await get('..%2F..%2F..%2Fetc%2Fpasswd')).status), 'nothing outside the build');
});

test('a first visit downloads each file once, keeps all of them for offline play, and stays within 400 KB', async () => {
  const context = await env.browser.newContext({ ...h.PHONE });
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  env.served.resetSent();
  await page.goto(env.served.url);
  await h.waitBooted(page);  // a new visitor: the loading scene's consent screen
  const listing = JSON.parse(fs.readFileSync(path.join(h.WWW, 'assets.json'), 'utf8'));
  // Ready once the worker has put every listed file in its cache (a count
  // would not do: the cache also holds assets.json, index.html and what the
  // page fetched itself, so it can reach a count with a file still missing).
  // Asked from here: waitForFunction takes the promise an async check gives
  // for a yes at once, and a quick first frame is no sign the worker is done.
  const keptNow = () => page.evaluate(async () => {
    const names = (await caches.keys()).filter((n) => n.startsWith('clutch-club-'));
    if (names.length !== 1) return [];
    return (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname.slice(1));
  });
  const allKept = (kept) => listing.files.every((f) => kept.includes(f === './' ? '' : f));
  let cached = await keptNow();
  for (const until = Date.now() + 30000; !allKept(cached) && Date.now() < until; cached = await keptNow()) {
    await page.waitForTimeout(200);
  }
  for (const f of listing.files) assert.ok(cached.includes(f === './' ? '' : f), `${f} is kept for offline play`);
  const answers = env.served.sent();
  const times = {};
  for (const a of answers) times[a.path] = (times[a.path] || 0) + 1;
  const twice = Object.entries(times).filter(([, n]) => n > 1);
  assert.deepEqual(twice, [], 'nothing is downloaded twice');
  const bytes = env.served.wireBytes();
  assert.ok(bytes <= 400 * 1024, `the whole first visit: ${(bytes / 1024).toFixed(1)} KiB`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the first frame waits for the pictures it draws', async () => {
  const context = await env.browser.newContext({ ...h.PHONE, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors = h.watchErrors(page);
  // The art is held back until the game has booted and been looked at (a
  // fixed delay raced a slow machine, where the boot took longer).
  let letArtThrough;
  const artHeld = new Promise((r) => { letArtThrough = r; });
  await page.route('**/art.json', async (route) => {
    await artHeld;
    await route.continue();
  });
  await page.goto(env.served.url);
  await page.waitForFunction(() => window.clutch && window.clutch.ready);
  assert.equal(await page.evaluate(() => window.clutch.frames()), 0, 'no frame before its art');
  assert.equal(await page.isVisible('#loading'), true, 'the loading card stays up meanwhile');
  letArtThrough();
  await h.waitBooted(page);
  assert.equal(await page.evaluate(() => window.clutch.firstFrameStandIns()), 0, 'the first frame draws every picture');
  const [artEnd, first] = await page.evaluate(() => [
    performance.getEntriesByType('resource').find((e) => e.name.endsWith('/art.json')).responseEnd,
    window.clutch.firstFrameAt()]);
  assert.ok(first >= artEnd, `first frame ${first} ms, art at ${artEnd} ms`);
  assert.equal(await page.isVisible('#loading'), false);
  assert.deepEqual(errors, []);
  await context.close();
});

#!/usr/bin/env node
// Writes FILE.br and FILE.gz beside every compressible file of the built
// page (node web/precompress.js DIR), so the server sends them as they are:
// Brotli at its best setting and gzip at 9 cost time once, at build time.
// A pair is redone when its gzip no longer unpacks to the file (dates alone
// would miss a file copied with an older date); pairs with no file go.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const COMPRESSIBLE = new Set(['.html', '.js', '.css', '.json', '.wasm', '.svg', '.webmanifest', '.txt']);

function walk(dir, out) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(p, out);
    else out.push(p);
  }
  return out;
}

function fresh(file, data) {
  try {
    return fs.existsSync(`${file}.br`) && zlib.gunzipSync(fs.readFileSync(`${file}.gz`)).equals(data);
  } catch (e) {
    return false;
  }
}

function main() {
  const dir = process.argv[2];
  if (!dir || !fs.existsSync(dir)) {
    console.error(`precompress.js: ${dir || '(no folder given)'} does not exist`);
    process.exit(2);
  }
  let made = 0;
  for (const file of walk(dir, [])) {
    const ext = path.extname(file);
    if (ext === '.br' || ext === '.gz') {
      if (!fs.existsSync(file.slice(0, -ext.length))) fs.unlinkSync(file);
      continue;
    }
    if (!COMPRESSIBLE.has(ext.toLowerCase())) continue;
    const data = fs.readFileSync(file);
    if (fresh(file, data)) continue;
    fs.writeFileSync(`${file}.br`, zlib.brotliCompressSync(data, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length },
    }));
    // Last: its gzip vouches for the pair.
    fs.writeFileSync(`${file}.gz`, zlib.gzipSync(data, { level: 9 }));
    made++;
  }
  if (made) console.log(`precompress.js: ${made} files compressed`);
}

main();

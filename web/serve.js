#!/usr/bin/env node
// A small static server for the built page: node web/serve.js DIR [PORT] [HOST]
// Prints "serving http://HOST:PORT/" once it listens. Port 0 picks a free one.
//
// Files the build compressed (FILE.br, FILE.gz beside FILE, web/precompress.js)
// go out as they are, Brotli or gzip as the request's Accept-Encoding allows.
// Every answer says "no-cache" (the names carry no version, so a browser asks
// each time) with an ETag, so asking again costs a 304 and no body.
'use strict';
const crypto = require('crypto');
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.woff2': 'font/woff2', '.otf': 'font/otf',
  '.ogg': 'audio/ogg', '.wav': 'audio/wav', '.txt': 'text/plain; charset=utf-8',
};

// The encodings a request accepts (q > 0), lower case.
function accepted(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

// Tags by file, redone when the file changes.
const tags = new Map();
function tagOf(file, stat) {
  const key = `${stat.size}:${stat.mtimeMs}`;
  const known = tags.get(file);
  if (known && known.key === key) return known.tag;
  const tag = crypto.createHash('sha1').update(fs.readFileSync(file)).digest('hex').slice(0, 16);
  tags.set(file, { key, tag });
  return tag;
}

// onSent(path, bytes), when given, hears of every answer: its path and the
// bytes of its body as sent.
function serve(root, port, host, onListen, onSent) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end('bad address');
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end('outside the build');
      return;
    }
    let stat;
    try {
      stat = fs.statSync(file);
      if (!stat.isFile()) throw new Error('not a file');
    } catch (e) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      if (onSent) onSent(rel, 9);
      return;
    }
    const ok = accepted(req.headers['accept-encoding']);
    let body = file;
    let encoding = '';
    for (const [name, ext] of [['br', '.br'], ['gzip', '.gz']]) {
      if (ok.has(name) && fs.existsSync(file + ext)) {
        body = file + ext;
        encoding = name;
        break;
      }
    }
    const etag = `"${tagOf(file, stat)}${encoding ? `-${encoding}` : ''}"`;
    const headers = {
      'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    const wanted = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (wanted.includes(etag)) {
      res.writeHead(304, headers).end();
      if (onSent) onSent(rel, 0);
      return;
    }
    fs.readFile(body, (err, data) => {
      if (err) {
        res.writeHead(500, { 'Content-Type': 'text/plain' }).end('cannot be read');
        return;
      }
      headers['Content-Length'] = data.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : data);
      if (onSent) onSent(rel, req.method === 'HEAD' ? 0 : data.length);
    });
  });
  server.listen(port, host, () => onListen && onListen(server));
  return server;
}

module.exports = { serve, accepted };

if (require.main === module) {
  const [dir, port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve.js: ${dir || '(no folder given)'} holds no index.html; build the web preset first`);
    process.exit(2);
  }
  const server = serve(dir, Number(port), host, (s) => {
    console.log(`serving http://${host}:${s.address().port}/`);
  });
  server.on('error', (e) => {
    console.error(`serve.js: cannot listen on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });
}

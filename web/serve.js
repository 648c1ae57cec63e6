#!/usr/bin/env node
// A small static server for the built page: node web/serve.js DIR [PORT] [HOST]
// Prints "serving http://HOST:PORT/" once it listens. Port 0 picks a free one.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.woff2': 'font/woff2', '.otf': 'font/otf',
  '.ogg': 'audio/ogg', '.wav': 'audio/wav', '.txt': 'text/plain; charset=utf-8',
};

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
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      res.end(req.method === 'HEAD' ? undefined : data);
      if (onSent) onSent(rel, req.method === 'HEAD' ? 0 : data.length);
    });
  });
  server.listen(port, host, () => onListen && onListen(server));
  return server;
}

module.exports = { serve };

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

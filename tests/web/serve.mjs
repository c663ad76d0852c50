// SPDX-License-Identifier: MIT
// A small static file server for build-web/ on 127.0.0.1, used by the
// browser test (and handy by hand: node tests/web/serve.mjs build-web 8080).
// It answers as a common static server does: validators and 304s, and
// gzip for the files that compress (text, WebAssembly, the packed data),
// not for pictures and sound, which are compressed already. It counts the
// bytes it sends, to measure what a visit downloads.
import { createServer } from 'node:http';
import { readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.json': 'application/json', '.txt': 'text/plain; charset=utf-8', '.ogg': 'audio/ogg', '.mp3': 'audio/mpeg',
};
const COMPRESSIBLE = /^(text\/|application\/(javascript|json|manifest\+json|wasm|octet-stream))/;

// Resolves to { server, port, url, requests, sent } once listening;
// `requests` counts what was asked for, by path, and `sent` the bytes of
// the bodies sent (as they went on the wire), by path.
export function serve(root, port = 0) {
  const base = resolve(root);
  const requests = new Map();
  const sent = new Map();
  const gzipped = new Map();
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    requests.set(path, (requests.get(path) || 0) + 1);
    let file = normalize(join(base, path));
    if (!file.startsWith(base)) { res.writeHead(403).end(); return; }
    let body;
    let stat;
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      stat = statSync(file);
      body = readFileSync(file);
    } catch {
      res.writeHead(404).end('not found');
      return;
    }
    const type = TYPES[extname(file)] || (/\.(COPYRIGHT|GPL-2|FONT-EXCEPTION)$/.test(file) ? TYPES['.txt'] : 'application/octet-stream');
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', ETag: etag,
                      'Last-Modified': stat.mtime.toUTCString(), Vary: 'Accept-Encoding' };
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    if (COMPRESSIBLE.test(type) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      const key = `${file}:${etag}`;
      if (!gzipped.has(key)) gzipped.set(key, gzipSync(body));
      body = gzipped.get(key);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    sent.set(path, (sent.get(path) || 0) + body.length);
    res.end(body);
  });
  return new Promise((ok) => server.listen(port, '127.0.0.1', () => {
    const actual = server.address().port;
    ok({ server, port: actual, url: `http://127.0.0.1:${actual}/`, requests, sent });
  }));
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split('/').pop())) {
  const [root = 'build-web', port = '8080'] = process.argv.slice(2);
  serve(root, Number(port)).then(({ url }) => console.log(`serving ${root} at ${url}`));
}

// The page's server (web/serve.mjs): hostile requests against a small folder with secrets
// beside it, and what it sends for the built page: the headers a host of the page must set,
// the compressed copies, the 304s. Requests are written byte for byte on a socket, so that
// no client tidies a path before the server sees it.
//
//   node --test tests/web/server_test.mjs      (after `make web`)
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import { kSecurityHeaders, serve } from '../../web/serve.mjs';

const siteDir = process.env.ORX_WEB_DIR ?? join(import.meta.dirname, '../../build-web/web');
const kSecret = 'SECRET-NOT-SERVED';

// One request as written, on a connection of its own; the answer's status, headers (lower
// case) and body as received.
function raw(port, head) {
  return new Promise((done, fail) => {
    const socket = connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', fail);
    socket.on('close', () => {
      const all = Buffer.concat(chunks);
      const end = all.indexOf('\r\n\r\n');
      const lines = all.subarray(0, end < 0 ? all.length : end).toString('latin1').split('\r\n');
      const headers = {};
      for (const line of lines.slice(1)) {
        const colon = line.indexOf(':');
        headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
      }
      done({ status: Number(lines[0].split(' ')[1]), headers,
             body: end < 0 ? Buffer.alloc(0) : all.subarray(end + 4) });
    });
    // Written, not ended: a client that half-closes its side gets no answer from Node's server.
    socket.write(`${head}\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
  });
}
const get = (port, target, extra = '') => raw(port, `GET ${target} HTTP/1.1${extra}`);

describe('hostile requests', () => {
  // base/site is served; base/secret.txt, base/site-secret (a sibling whose name begins with
  // the served folder's) and a link out of the folder must stay out of reach.
  let base;
  let server;
  let port;
  before(async () => {
    base = mkdtempSync(join(tmpdir(), 'orx-serve-'));
    mkdirSync(join(base, 'site/sub'), { recursive: true });
    mkdirSync(join(base, 'site-secret'));
    writeFileSync(join(base, 'site/index.html'), '<!DOCTYPE html><title>site</title>');
    writeFileSync(join(base, 'site/sub/a b.txt'), 'spaced');
    writeFileSync(join(base, 'secret.txt'), kSecret);
    writeFileSync(join(base, 'site-secret/secret.txt'), kSecret);
    symlinkSync(join(base, 'secret.txt'), join(base, 'site/link.txt'));
    server = await serve(join(base, 'site'), 0);
    port = server.address().port;
  });
  after(() => {
    server?.close();
    if (base) rmSync(base, { recursive: true, force: true });
  });

  const outside = ['/../secret.txt', '/%2e%2e/secret.txt', '/%2E%2E%2Fsecret.txt',
    '/..%2fsecret.txt', '/sub/../../secret.txt', '/sub/%2e%2e%2f%2e%2e%2fsecret.txt',
    '/../site-secret/secret.txt', '/%2e%2e/site-secret/secret.txt', '/..%5csecret.txt',
    '/.%2e/.%2e/secret.txt', '/link.txt', `/${'../'.repeat(30)}etc/passwd`,
    '//../secret.txt'];
  const cases = [
    ...outside.map((target) => ({ name: `outside: ${target}`, head: `GET ${target} HTTP/1.1`,
                                  status: 404 })),
    { name: 'a lone percent', head: 'GET /100% HTTP/1.1', status: 400 },
    { name: 'a percent and no hex', head: 'GET /%zz HTTP/1.1', status: 400 },
    { name: 'a cut escape', head: 'GET /index.html%2 HTTP/1.1', status: 400 },
    { name: 'an escape that is no UTF-8', head: 'GET /%c0%ae%c0%ae/secret.txt HTTP/1.1', status: 400 },
    { name: 'an escaped NUL', head: 'GET /index.html%00.txt HTTP/1.1', status: 400 },
    { name: 'an absolute target', head: 'GET http://127.0.0.1/../secret.txt HTTP/1.1', status: 400 },
    { name: 'an asterisk', head: 'GET * HTTP/1.1', status: 400 },
    ...['POST', 'PUT', 'DELETE', 'TRACE', 'OPTIONS', 'PATCH', 'PROPFIND'].map((method) => (
      { name: `method ${method}`, head: `${method} /index.html HTTP/1.1`, status: 405,
        allow: 'GET, HEAD' })),
    { name: 'a 20 KB URL', head: `GET /${'a'.repeat(20 * 1024)} HTTP/1.1`, status: 431,
      ours: false },
    { name: 'a folder without its slash', head: 'GET /sub HTTP/1.1', status: 404 },
    { name: 'a name with an escaped space', head: 'GET /sub/a%20b.txt HTTP/1.1', status: 200,
      body: 'spaced' },
    { name: 'the folder, with a query', head: 'GET /?gmt=8&lon=0 HTTP/1.1', status: 200,
      body: '<!DOCTYPE html><title>site</title>' },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const answer = await raw(port, c.head);
      assert.equal(answer.status, c.status);
      assert.ok(!answer.body.toString('latin1').includes(kSecret), 'a secret was sent');
      if (c.body !== undefined) assert.equal(answer.body.toString(), c.body);
      if (c.allow) assert.equal(answer.headers.allow, c.allow);
      if (c.ours !== false) {
        for (const [name, value] of Object.entries(kSecurityHeaders)) {
          assert.equal(answer.headers[name.toLowerCase()], value, name);
        }
      }
      // The server goes on.
      assert.equal((await get(port, '/index.html')).status, 200);
    });
  }

  test('HEAD: the headers of a GET and no body', async () => {
    const full = await get(port, '/index.html');
    const head = await raw(port, 'HEAD /index.html HTTP/1.1');
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    for (const name of ['content-type', 'content-length', 'etag', 'last-modified']) {
      assert.equal(head.headers[name], full.headers[name], name);
    }
    assert.equal(Number(head.headers['content-length']), full.body.length);
  });
});

describe('the built page as the server sends it', () => {
  let server;
  let port;
  before(async () => {
    server = await serve(siteDir, 0);
    port = server.address().port;
  });
  after(() => server?.close());

  const files = [
    ['/', 'index.html', 'text/html; charset=utf-8'],
    ['/page.css', 'page.css', 'text/css; charset=utf-8'],
    ['/page.js', 'page.js', 'text/javascript; charset=utf-8'],
    ['/orrerix.js', 'orrerix.js', 'text/javascript; charset=utf-8'],
    ['/orrerix.wasm', 'orrerix.wasm', 'application/wasm'],
    ['/cp437-8x16.bin', 'cp437-8x16.bin', 'application/octet-stream'],
    ['/sw.js', 'sw.js', 'text/javascript; charset=utf-8'],
    ['/manifest.webmanifest', 'manifest.webmanifest', 'application/manifest+json'],
    ['/icon-192.png', 'icon-192.png', 'image/png'],
  ];
  // [Accept-Encoding, the encoding sent, how to read it back]
  const encodings = [
    [null, undefined, (body) => body],
    ['gzip, deflate', 'gzip', gunzipSync],
    ['gzip, deflate, br', 'br', brotliDecompressSync],
    ['br;q=0, gzip', 'gzip', gunzipSync],
    ['*', 'br', brotliDecompressSync],
    ['identity', undefined, (body) => body],
  ];
  for (const [target, name, type] of files) {
    test(`${name}: its type, compressed copies and validators`, async () => {
      const want = readFileSync(join(siteDir, name));
      const compressed = !name.endsWith('.png');
      for (const [accept, encoding, decode] of encodings) {
        const answer = await get(port, target, accept ? `\r\nAccept-Encoding: ${accept}` : '');
        assert.equal(answer.status, 200);
        assert.equal(answer.headers['content-type'], type);
        assert.equal(answer.headers['content-encoding'], compressed ? encoding : undefined, accept);
        assert.equal(Number(answer.headers['content-length']), answer.body.length);
        assert.deepEqual((compressed ? decode : (b) => b)(answer.body), want);
        assert.equal(answer.headers.vary, 'Accept-Encoding');
        for (const [header, value] of Object.entries(kSecurityHeaders)) {
          assert.equal(answer.headers[header.toLowerCase()], value, header);
        }
        // Either validator makes a reload of an unchanged file a 304 without a body; a
        // copy of another encoding has a tag of its own.
        const { etag } = answer.headers;
        const since = answer.headers['last-modified'];
        const extra = accept ? `\r\nAccept-Encoding: ${accept}` : '';
        for (const condition of [`If-None-Match: ${etag}`, `If-Modified-Since: ${since}`]) {
          const again = await get(port, target, `${extra}\r\n${condition}`);
          assert.equal(again.status, 304, condition);
          assert.equal(again.body.length, 0);
          assert.equal(again.headers.etag, etag);
        }
        const other = await get(port, target, `${extra}\r\nIf-None-Match: "not-it"`);
        assert.equal(other.status, 200);
      }
    });
  }
});

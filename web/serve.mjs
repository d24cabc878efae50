// Serves the built page on 127.0.0.1 and nowhere else: a small static file server, so that
// opening the page needs nothing beyond Node.js, and the headers any host of the page
// should send (README: "Putting it on a web server").
//
//   node web/serve.mjs [DIR] [PORT]      (PORT 0: any free port, printed on standard output)
//
// Only GET and HEAD; a request names a file of DIR or nothing, whatever its escapes; the
// build's .br and .gz beside a file are sent where the browser takes them; every answer
// carries a validator, so that a reload costs a 304 for each file.
import { STATUS_CODES, createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.bin': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

// The page's scripts, module and styles are all its own files; WebAssembly needs its own
// word to be compiled at all.
export const kSecurityHeaders = {
  'Content-Security-Policy': "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; " +
                             "object-src 'none'; base-uri 'none'; frame-ancestors 'none'",
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
};

// Encodings in the order they are preferred, with the suffix of the build's file.
const kEncodings = [['br', '.br'], ['gzip', '.gz']];

// The encodings a request's Accept-Encoding takes (those with a weight above zero).
function accepted(header) {
  const taken = new Set();
  const refused = new Set();
  for (const part of String(header ?? '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    (q !== undefined && !(Number(q.slice(2)) > 0) ? refused : taken).add(name);
  }
  return (name) => !refused.has(name) && (taken.has(name) || taken.has('*'));
}

// The path of a request's target, decoded, or null when it is malformed: not a path, an
// escape that is not one, a NUL.
function targetPath(url) {
  if (typeof url !== 'string' || !url.startsWith('/')) return null;
  const end = url.search(/[?#]/);
  let path;
  try {
    path = decodeURIComponent(end < 0 ? url : url.slice(0, end));
  } catch {
    return null;
  }
  return path.includes('\0') ? null : path;
}

async function fileStat(file) {
  try {
    const s = await stat(file);
    return s.isFile() ? s : null;
  } catch {
    return null;
  }
}

export function serve(dir, port = 0) {
  const root = resolve(dir);
  // Null while the folder is missing: every request is then a 404.
  const rootReal = realpath(root).catch(() => null);

  // The file a path names inside the folder, or null. Compared with the folder and a
  // separator both as written and with links followed, so that neither `..`, a sibling
  // whose name begins with the folder's, nor a link out of the folder reaches anything.
  async function inside(path) {
    const file = resolve(root, `.${path.endsWith('/') ? `${path}index.html` : path}`);
    if (!file.startsWith(root + sep)) return null;
    try {
      const [real, folder] = await Promise.all([realpath(file), rootReal]);
      return folder !== null && real.startsWith(folder + sep) ? real : null;
    } catch {
      return null;
    }
  }

  const server = createServer(async (request, response) => {
    const reply = (status, headers = {}, body = null) => {
      const bytes = body ?? Buffer.from(status >= 400 ? `${status} ${STATUS_CODES[status]}\n` : '');
      response.writeHead(status, {
        ...kSecurityHeaders,
        ...(body === null ? { 'Content-Type': 'text/plain; charset=utf-8' } : {}),
        ...headers,
        'Content-Length': bytes.length,
      });
      response.end(request.method === 'HEAD' ? undefined : bytes);
    };
    try {
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        reply(405, { Allow: 'GET, HEAD' });
        return;
      }
      const path = targetPath(request.url);
      if (path === null) {
        reply(400);
        return;
      }
      const file = await inside(path);
      const info = file && await fileStat(file);
      if (!info) {
        reply(404);
        return;
      }
      // The build's compressed copy where the browser takes it, else the file itself.
      const takes = accepted(request.headers['accept-encoding']);
      let sent = { file, info, encoding: null };
      for (const [encoding, suffix] of kEncodings) {
        if (!takes(encoding)) continue;
        const copy = await fileStat(file + suffix);
        if (copy && copy.mtimeMs >= info.mtimeMs) {
          sent = { file: file + suffix, info: copy, encoding };
          break;
        }
      }
      const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}` +
                  `${sent.encoding ? `-${sent.encoding}` : ''}"`;
      const headers = {
        'Cache-Control': 'no-cache',
        ETag: tag,
        'Last-Modified': info.mtime.toUTCString(),
        Vary: 'Accept-Encoding',
      };
      const match = request.headers['if-none-match'];
      const since = Date.parse(request.headers['if-modified-since'] ?? '');
      const fresh = match !== undefined
        ? match.split(',').some((t) => t.trim() === tag || t.trim() === `W/${tag}` || t.trim() === '*')
        : Math.floor(info.mtimeMs / 1000) * 1000 <= since;
      if (fresh) {
        response.writeHead(304, { ...kSecurityHeaders, ...headers });
        response.end();
        return;
      }
      headers['Content-Type'] = kTypes[extname(file).toLowerCase()] ?? 'application/octet-stream';
      if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
      reply(200, headers, await readFile(sent.file));
    } catch {
      if (!response.headersSent) reply(500);
      else response.destroy();
    }
  });
  return new Promise((done) => server.listen(port, '127.0.0.1', () => done(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] ?? 'build-web/web';
  const server = await serve(dir, Number(process.argv[3] ?? 8080));
  console.log(`http://127.0.0.1:${server.address().port}/`);
}

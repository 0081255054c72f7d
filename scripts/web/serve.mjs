// A small static server for the page (scripts/web-play, and the page's tests and benchmarks):
// the files of one folder, gzipped when the browser takes it, with the types the page needs
// (a .wasm must be application/wasm for the browser to compile it as it downloads).
//   node scripts/web/serve.mjs DIR [--host 127.0.0.1] [--port 8080]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.ico': 'image/x-icon', '.css': 'text/css; charset=utf-8',
};

// Serves `dir` on host:port (port 0: any free one). Resolves to { server, url }.
export async function serve(dir, { host = '127.0.0.1', port = 0, log = false } = {}) {
  const root = resolve(dir);
  const zipped = new Map();  // path -> { mtime, body }
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) { res.writeHead(403).end(); return; }
      let info = await stat(file).catch(() => null);
      if (info && info.isDirectory()) { file = join(file, 'index.html'); info = await stat(file).catch(() => null); }
      if (!info) { res.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n'); return; }
      const headers = { 'content-type': types[extname(file)] || 'application/octet-stream', 'cache-control': 'no-cache' };
      let body = await readFile(file);
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const cached = zipped.get(file);
        if (!cached || cached.mtime !== info.mtimeMs) zipped.set(file, { mtime: info.mtimeMs, body: gzipSync(body, { level: 9 }) });
        body = zipped.get(file).body;
        headers['content-encoding'] = 'gzip';
      }
      headers['content-length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
      if (log) console.log(`${req.method} ${path} ${body.length}`);
    } catch (e) {
      res.writeHead(500).end(String(e));
    }
  });
  await new Promise((ok, fail) => { server.once('error', fail); server.listen(port, host, ok); });
  const a = server.address();
  const shown = a.family === 'IPv6' ? `[${a.address}]` : a.address;
  return { server, url: `http://${shown}:${a.port}/` };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const args = process.argv.slice(2);
  let dir = null, host = '127.0.0.1', port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else dir = args[i];
  }
  if (!dir || !Number.isInteger(port) || port < 0 || port > 65535 || !host) {
    console.error('usage: node serve.mjs DIR [--host ADDRESS] [--port N]');
    process.exit(2);
  }
  try {
    const { url } = await serve(dir, { host, port });
    console.log(`Serving ${resolve(dir)}: open ${url} (Ctrl-C stops)`);
  } catch (e) {
    console.error(`cannot serve on ${host}:${port}: ${e.message}`);
    process.exit(1);
  }
}

// The page's folder served on 127.0.0.1 as a plain static server configured for the page would serve it:
// what `make serve-web` runs, and what the browser test and the measurements load the page from.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.sf3': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files of dir as a plain static server configured for the page would: the compressed copy
// beside a file (FILE.br, FILE.gz) to a browser that accepts it, and "not modified" to a browser that
// asks again for a file it has. An empty page at /blank.html is there to compare against. Resolves with
// its address, a count of the bytes it sent (as sent, and as the files' own sizes), serveFrom(dir), which
// serves another folder from then on (a new build put in place), unreachable(test), which drops the
// connection of every request whose path passes the test (a server gone; none to undo it), and close(),
// which also drops the open connections.
export function serve(dir, port = 0) {
  let root = path.resolve(dir);
  let unreachable = () => false;
  const sent = { bytes: 0, raw: 0, requests: 0 };
  const server = http.createServer((request, response) => {
    sent.requests++;
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      // An address that is not proper percent-encoding names no file.
      response.writeHead(400);
      response.end();
      return;
    }
    if (unreachable(name)) {
      request.socket.destroy();
      return;
    }
    if (name === '/blank.html') {
      response.writeHead(200, { 'Content-Type': types['.html'] });
      response.end('<!doctype html><title>blank</title>');
      return;
    }
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const stat = fs.statSync(file);
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      ETag: tag,
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
    };
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers);
      response.end();
      return;
    }
    const accepted = String(request.headers['accept-encoding'] || '');
    let body = file;
    for (const [suffix, coding] of [
      ['.br', 'br'],
      ['.gz', 'gzip'],
    ]) {
      if (new RegExp(`\\b${coding}\\b`).test(accepted) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        headers['Content-Encoding'] = coding;
        break;
      }
    }
    headers['Content-Length'] = fs.statSync(body).size;
    sent.bytes += headers['Content-Length'];
    sent.raw += stat.size;
    response.writeHead(200, headers);
    fs.createReadStream(body).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        sent,
        serveFrom: (other) => {
          root = path.resolve(other);
        },
        unreachable: (which) => {
          unreachable = which || (() => false);
        },
        close: () => {
          server.close();
          server.closeAllConnections();
        },
      });
    });
  });
}

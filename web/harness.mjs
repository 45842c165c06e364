// What the browser test and the browser measurements share: a static server for the page's folder on
// 127.0.0.1, Debian's Chromium started headless with a fresh profile, and a reader for the desktop's PNGs.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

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
// its address, a count of the bytes it sent (as sent, and as the files' own sizes) and close(), which
// also drops the open connections.
export function serve(dir) {
  const root = path.resolve(dir);
  const sent = { bytes: 0, raw: 0, requests: 0 };
  const server = http.createServer((request, response) => {
    sent.requests++;
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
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
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        sent,
        close: () => {
          server.close();
          server.closeAllConnections();
        },
      });
    });
  });
}

// Debian's Chromium, headless, with a profile of its own that is removed afterwards. Audio waits for a
// gesture, as in an ordinary browser.
export async function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brimmock-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--autoplay-policy=user-gesture-required',
    ],
  });
  return {
    browser,
    cleanUp: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Reads an 8-bit RGB or RGBA PNG without interlacing, as the desktop's snapshots are written.
export function readPng(bytes) {
  let at = 8;
  let width = 0,
    height = 0,
    channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0) throw new Error('unsupported PNG');
      channels = colour === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a),
          pb = Math.abs(p - b),
          pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  return {
    width,
    height,
    rgb: (x, y) => [...out.subarray((y * width + x) * channels, (y * width + x) * channels + 3)],
  };
}

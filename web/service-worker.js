// Keeps Brimmock playable offline: the first visit caches every file of this build under the build's
// version, and every later visit is served from that cache, network or none. A new build is a new
// version with a cache of its own, filled whole and checked against its version before it counts; it
// takes over only when no page of the older build is open, so that no page ever mixes the files of two
// builds. The older versions' caches go when it takes over.
'use strict';
const version = '@VERSION@';
// The build writes its list of files in; a string here keeps the template itself a script that can be checked.
const files = JSON.parse('@FILES@');
const cacheName = 'brimmock-' + version;

// The version is the first 16 hex digits of the SHA-256 of every file's name, a zero byte and its
// bytes, in the list's order: a server that sends a file of another build fails the install, which
// the browser tries again at a later visit.
async function fetchThisBuild() {
  // Asked of the server afresh (it answers "not modified" for what the page has just loaded), so that
  // no file of an older build in the browser's cache slips into this one's.
  const responses = await Promise.all(files.map((name) => fetch(new Request(name, { cache: 'no-cache' }))));
  const failed = responses.findIndex((r) => !r.ok);
  if (failed >= 0) throw new Error(files[failed] + ': ' + responses[failed].status);
  const bodies = await Promise.all(responses.map((r) => r.arrayBuffer()));
  const encoder = new TextEncoder();
  const parts = files.flatMap((name, i) => [encoder.encode(name), new Uint8Array([0]), new Uint8Array(bodies[i])]);
  const all = new Uint8Array(parts.reduce((sum, p) => sum + p.length, 0));
  parts.reduce((at, p) => {
    all.set(p, at);
    return at + p.length;
  }, 0);
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', all));
  const found = Array.from(digest.slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
  if (found !== version) throw new Error('the server has files of another build (' + found + ')');
  const cache = await caches.open(cacheName);
  await Promise.all(
    files.map((name, i) =>
      cache.put(
        name,
        new Response(bodies[i], {
          headers: { 'Content-Type': responses[i].headers.get('Content-Type') || 'application/octet-stream' },
        }),
      ),
    ),
  );
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    fetchThisBuild().catch(async (error) => {
      await caches.delete(cacheName);
      throw error;
    }),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((n) => n.startsWith('brimmock-') && n !== cacheName).map((n) => caches.delete(n))),
      ),
  );
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The page's own address, with or without index.html, is the page.
  const name = event.request.mode === 'navigate' && url.pathname.endsWith('/') ? 'index.html' : null;
  event.respondWith(
    caches
      .open(cacheName)
      .then((cache) => cache.match(name || event.request, { ignoreSearch: true }))
      .then((cached) => cached || fetch(event.request)),
  );
});

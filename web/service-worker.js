// Keeps Brimmock playable offline: the first visit caches every file of this build under the build's
// version, and every later visit is served from that cache, network or none. A new build is a new
// version: its files are cached whole before it takes over, and the older versions' caches are deleted.
'use strict';
const version = '@VERSION@';
// The build writes its list of files in; a string here keeps the template itself a script that can be checked.
const files = JSON.parse('@FILES@');
const cacheName = 'brimmock-' + version;

self.addEventListener('install', (event) => {
  // Asked of the server afresh (it answers "not modified" for what the page has just loaded), so that
  // no file of an older build in the browser's cache slips into this one's.
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => cache.addAll(files.map((name) => new Request(name, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((n) => n.startsWith('brimmock-') && n !== cacheName).map((n) => caches.delete(n))),
      )
      .then(() => self.clients.claim()),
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

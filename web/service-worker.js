// Keeps Brimmock playable offline: the first visit caches every file of this build under the build's
// version, and every later visit is served from that cache, network or none. A new build is a new
// version with a cache of its own, filled whole and checked against its version before it counts; it
// takes over at once, and every page opened from then on runs it, while each page already open goes on
// with the build it started with, served from that build's cache, so that no page ever mixes the files
// of two builds. An older build's cache goes once no open page runs it.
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

// Which build each open page runs: a page is one of its build's, written in that build's cache under
// this name and its client's id, so that it outlives the worker's own restarts and goes with the cache.
const pageKey = (clientId) => new URL('brimmock-page/' + encodeURIComponent(clientId), self.registration.scope).href;
const pageBuilds = new Map();
// When this worker opened each page: a page being opened is not among the browser's clients until its
// document runs, so for a while it counts as open without being listed.
const openedAt = new Map();
const stillOpening = (id) => Date.now() - (openedAt.get(id) ?? -Infinity) < 30000;

async function buildOf(clientId) {
  if (!clientId) return cacheName;
  if (pageBuilds.has(clientId)) return pageBuilds.get(clientId);
  const names = (await caches.keys()).filter((n) => n.startsWith('brimmock-'));
  for (const name of names) {
    if (await (await caches.open(name)).match(pageKey(clientId))) {
      pageBuilds.set(clientId, name);
      return name;
    }
  }
  // A page this worker has no record of started before any worker kept one: it runs whatever the
  // newest cache holds.
  return cacheName;
}

// Lets go of the caches of older builds that no open page runs any more, and of the records of closed pages.
async function forgetClosedPages() {
  const listed = new Set((await self.clients.matchAll({ type: 'window', includeUncontrolled: true })).map((c) => c.id));
  const open = { has: (id) => listed.has(id) || stillOpening(id) };
  for (const id of pageBuilds.keys()) if (!open.has(id)) pageBuilds.delete(id);
  for (const id of openedAt.keys()) if (!stillOpening(id)) openedAt.delete(id);
  const names = (await caches.keys()).filter((n) => n.startsWith('brimmock-'));
  for (const name of names) {
    const cache = await caches.open(name);
    const pages = (await cache.keys()).filter((r) => r.url.includes('/brimmock-page/'));
    const closed = pages.filter((r) => !open.has(decodeURIComponent(r.url.slice(r.url.lastIndexOf('/') + 1))));
    if (name !== cacheName && closed.length === pages.length) await caches.delete(name);
    else await Promise.all(closed.map((r) => cache.delete(r)));
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    fetchThisBuild()
      .then(() => self.skipWaiting())
      .catch(async (error) => {
        await caches.delete(cacheName);
        throw error;
      }),
  );
});

// A page of the first visit, loaded from the server before any worker, stays the server's: it registers
// this worker only once it has every file it needs, so it asks for none of them again.
self.addEventListener('activate', (event) => {
  event.waitUntil(forgetClosedPages());
});

// A page opened is this build's page, from this build's cache.
async function openPage(event, url) {
  const name = url.pathname.endsWith('/') ? 'index.html' : event.request;
  const cache = await caches.open(cacheName);
  const cached = await cache.match(name, { ignoreSearch: true });
  if (!cached) return fetch(event.request);
  const clientId = event.resultingClientId;
  if (clientId) {
    pageBuilds.set(clientId, cacheName);
    openedAt.set(clientId, Date.now());
    event.waitUntil(cache.put(pageKey(clientId), new Response('')).then(forgetClosedPages));
  }
  return cached;
}

// Every file a page asks for comes from the cache of the build the page runs.
async function fromPagesBuild(event) {
  const name = await buildOf(event.clientId);
  const cached =
    (await caches.has(name)) && (await (await caches.open(name)).match(event.request, { ignoreSearch: true }));
  return cached || fetch(event.request);
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(event.request.mode === 'navigate' ? openPage(event, url) : fromPagesBuild(event));
});

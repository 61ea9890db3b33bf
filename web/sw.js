// The offline copy: the first visit stores every file of the game; later
// visits are served from it first, so the game starts without a network.
// The build names the cache after a hash of the files, so a new build
// replaces the old copy as soon as the page has loaded once with it.
'use strict';

const CACHE = 'tintwar-/*VERSION*/';
const FILES = /*LIST*/ ['./'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tintwar-') && k !== CACHE)
        .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((c) => c.match(request, { ignoreSearch: true }).then((hit) =>
      hit || fetch(request))));
});

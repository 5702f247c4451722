// Keeps the page working offline once it has loaded: the page, the program
// and the sample are stored when the worker is installed; every answer from
// the server afterwards replaces the stored one, and without a server the
// stored one is given.
'use strict';
const Store = 'quarven';
const Site = ['./', 'index.html', 'page.js', 'page.css', 'quarven.js', 'quarven.wasm',
              'QUARVEN.NFO', 'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(Store).then(function (store) {
    return store.addAll(Site);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(Store).then(function (store) {
        return store.put(request, copy);
      }));
    }
    return response;
  }, function (error) {
    // A page's address may ask for a file (?file=NAME): the page is the same.
    return caches.match(request, {ignoreSearch: request.mode === 'navigate'}).then(
        function (stored) {
          if (stored) return stored;
          throw error;
        });
  }));
});

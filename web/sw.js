// Keeps the page's files for playing offline. Each version of the site has a cache of its own,
// filled whole when this worker installs; the old ones go when it takes over. Files named with
// their version (?v=) never change, so they come from the cache; the page itself and the files
// without a version come from the network whenever it answers, so nothing stale is served.
'use strict';

const VERSION = '@KORVANTH_SITE_VERSION@';
const FILES = @KORVANTH_SITE_FILES@;
const VERSIONED = @KORVANTH_VERSIONED_FILES@;
const CACHE = 'korvanth-' + VERSION;

self.addEventListener('install', (event) => {
  const wanted = ['./', ...FILES, ...VERSIONED.map((name) => name + '?v=' + VERSION)];
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(wanted.map((url) => new Request(url, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('korvanth-') &&
                                                        name !== CACHE)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) {
    return;  // the browser's own way
  }
  if (url.searchParams.has('v')) {
    event.respondWith(caches.match(request, { cacheName: CACHE })
      .then((kept) => kept || fetch(request)));
    return;
  }
  // The page and the unversioned files: the network's copy, or the kept one without it. Every
  // address of the page is the same page.
  const fresh = request.mode === 'navigate' ? request.url : request;  // a navigation takes no options
  event.respondWith(fetch(fresh, { cache: 'no-cache' }).catch(() =>
    caches.match(request.mode === 'navigate' ? './' : request,
                 { cacheName: CACHE, ignoreSearch: true })
      .then((kept) => kept || Response.error())));
});

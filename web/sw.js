// The page's files for use without a network: one build's files, kept under that build's
// name. The build writes the name (a hash of the files) and the list; a new build is a new
// worker, which keeps its own files and drops the old ones when it takes over.
'use strict';

const kCache = 'orrerix-@ORX_BUILD@';
// The names, blank-separated, so that the source is a script as it stands.
const kFiles = '@ORX_FILES@'.split(' ');

self.addEventListener('install', (event) => {
  // Revalidated, not taken from the HTTP cache unasked: a file of the last build must not
  // be kept under this build's name.
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== kCache)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page is one document whatever its query (the query is the command line), at the
// folder's address or as index.html; the rest are the files as they are named.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL('./', self.location.href);
  if (url.origin !== scope.origin) return;
  const page = request.mode === 'navigate' &&
               (url.pathname === scope.pathname || url.pathname === `${scope.pathname}index.html`);
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(page ? scope.href : request, { ignoreVary: true }))
    .then((kept) => kept || fetch(request)));
});

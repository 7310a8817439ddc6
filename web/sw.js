// The page's service worker: the page's files of one build, kept for offline play and a
// quick start. The build writes its version (a hash of those files) into VERSION, so a
// new build installs beside the old one and is what the next start loads.
const VERSION = '@VERSION@';
const FILES = @FILES@;
// The level studio's files, kept as they are first fetched: a player never downloads them.
const STUDIO = @STUDIO@;
const CACHE = `tessora-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('tessora-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the address line aside), everything else (the
// configuration server, the event collector) from the network as if no worker were here.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope).pathname;
  let name = url.pathname.startsWith(scope) ? url.pathname.slice(scope.length) : null;
  if (name === '') name = 'tessora.html';
  if (STUDIO.includes(name)) {
    event.respondWith(caches.open(CACHE).then((c) => c.match(name).then((hit) => hit || fetch(event.request).then((r) => {
      if (r.ok) c.put(name, r.clone());
      return r;
    }))));
    return;
  }
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE).then((c) => c.match(name)).then((hit) => hit || fetch(event.request)));
});

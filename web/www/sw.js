// Offline play: every file of the build is cached on the first visit. Pages
// are served from the network when it answers (so a new build shows at once)
// and from the cache when it does not.
'use strict';
const CACHE = 'clutch-club-v1';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const core = ['./', 'index.html', 'assets.json'];
    let files = [];
    try {
      const r = await fetch('assets.json', { cache: 'no-cache' });
      files = (await r.clone().json()).files || [];
      await cache.put('assets.json', r);
    } catch (e) { /* offline at install: the core list still goes in */ }
    await Promise.all([...core, ...files].map((f) => cache.add(f).catch(() => {})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const fresh = await fetch(req);
      if (fresh.ok) cache.put(req, fresh.clone()).catch(() => {});
      return fresh;
    } catch (e) {
      const hit = await cache.match(req, { ignoreSearch: true });
      if (hit) return hit;
      throw e;
    }
  })());
});

// A tapped reminder brings the game forward: the open tab if there is one,
// else a new one.
self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil((async () => {
    const scope = self.registration.scope;
    const open = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    for (const client of open) {
      if (client.url.startsWith(scope) && 'focus' in client) return client.focus();
    }
    let target = scope;
    try {
      const wanted = new URL(event.notification.data && event.notification.data.url, scope);
      if (wanted.origin === self.location.origin) target = wanted.href;
    } catch (e) { /* the game's own address then */ }
    return self.clients.openWindow ? self.clients.openWindow(target) : undefined;
  })());
});

// Offline play: every file the game needs is kept in a cache named by the
// build's version (written in at build time), listed by assets.json. Pages
// are served from the network when it answers (so a new build shows at once)
// and from the cache when it does not.
'use strict';
const CACHE = 'clutch-club-__BUILD_VERSION__';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const older = (await caches.keys()).some((name) => name.startsWith('clutch-club-') && name !== CACHE);
    // On a first visit the page registers this worker after it has loaded
    // what it draws, so those files are in the browser's own cache: take
    // them from there rather than download the build twice. An update asks
    // the server again, and an unchanged file costs an empty answer.
    const mode = older ? 'no-cache' : 'force-cache';
    const cache = await caches.open(CACHE);
    let files = [];
    try {
      const r = await fetch('assets.json', { cache: 'no-cache' });
      files = (await r.clone().json()).files || [];
      await cache.put('assets.json', r);
    } catch (e) { /* offline at install: the pages fill the cache as they load */ }
    await Promise.all(files.map(async (f) => {
      if (await cache.match(f)) return;
      try {
        const r = await fetch(f, { cache: mode });
        if (!r.ok) return;
        // The page by its folder's address is also the page by its name.
        if (f === './') await cache.put('index.html', r.clone());
        await cache.put(f, r);
      } catch (e) { /* that file is fetched again when it is next asked for */ }
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith('clutch-club-') && key !== CACHE) await caches.delete(key);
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

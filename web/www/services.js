// The page's side of the outside services (web/web_network.cpp): fetch() for
// HTTPS, the Notification API for the permission and the page's own
// reminders, and the settings.json served beside the page.
'use strict';
(() => {
  const REQUEST_TIMEOUT_MS = 20000;
  const REMINDER_TAG = 'clutch-club-tournament';
  let module = null;
  let reminderTimer = 0;

  const services = {
    settingsText: '',
    // Notifications this page has shown (for the test hook): {title, body}.
    shown: [],
    attach(m) { module = m; },
  };

  // Resolves once settings.json has been read (or found missing).
  services.ready = fetch('settings.json', { cache: 'no-cache' })
    .then((r) => (r.ok ? r.text() : ''))
    .catch(() => '')
    .then((text) => { services.settingsText = text; });

  function done(id, status, headers, body, error) {
    if (!module) return;
    module.ccall('clutch_http_done', null, ['number', 'number', 'string', 'string', 'string'],
      [id, status, JSON.stringify(headers), body, error]);
  }

  services.httpSend = (id, method, url, headersJson, body) => {
    let headers = [];
    try { headers = JSON.parse(headersJson); } catch (e) { /* none */ }
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), REQUEST_TIMEOUT_MS);
    const init = { method, headers, redirect: 'follow', credentials: 'omit', cache: 'no-store', signal: controller.signal };
    if (body) init.body = body;
    fetch(url, init).then(async (r) => {
      clearTimeout(timer);
      // A redirect may never leave https.
      if (!r.url.startsWith('https:')) { done(id, 0, [], '', 'the answer came from a plain-http address'); return; }
      const text = await r.text();
      const hs = [];
      r.headers.forEach((v, k) => hs.push([k, v]));
      done(id, r.status, hs, text, '');
    }).catch((e) => {
      clearTimeout(timer);
      // The browser's reasons carry no address; say only what kind it was.
      done(id, 0, [], '', e && e.name === 'AbortError' ? 'no answer in time' : 'the request failed (network or certificate)');
    });
  };

  // The browser's word on notifications, kept: each read of
  // Notification.permission asks the browser, and the settings popup's
  // switch looks every frame. Read again when the browser says it changed,
  // when the page shows again and after a request.
  let permission = 'default';
  const readPermission = () => {
    permission = typeof Notification !== 'undefined' ? Notification.permission : 'denied';
  };
  readPermission();
  if (navigator.permissions && navigator.permissions.query) {
    navigator.permissions.query({ name: 'notifications' })
      .then((status) => { status.addEventListener('change', readPermission); })
      .catch(() => {});
  }
  document.addEventListener('visibilitychange', readPermission);

  services.permissionGranted = () => permission === 'granted';

  services.requestPermission = (id) => {
    const answer = (granted) => {
      readPermission();
      if (module) module.ccall('clutch_permission_done', null, ['number', 'number'], [id, granted ? 1 : 0]);
    };
    if (typeof Notification === 'undefined' || !Notification.requestPermission) { answer(false); return; }
    if (Notification.permission !== 'default') { answer(Notification.permission === 'granted'); return; }
    Promise.resolve(Notification.requestPermission()).then((p) => answer(p === 'granted'), () => answer(false));
  };

  services.uuid = () => {
    if (crypto.randomUUID) return crypto.randomUUID();
    const b = crypto.getRandomValues(new Uint8Array(16));
    b[6] = (b[6] & 0x0f) | 0x40;
    b[8] = (b[8] & 0x3f) | 0x80;
    const h = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
    return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
  };

  // The service worker's registration, or null (none, or no answer soon).
  async function workerRegistration() {
    if (!navigator.serviceWorker) return null;
    return Promise.race([
      navigator.serviceWorker.getRegistration(),
      new Promise((resolve) => setTimeout(() => resolve(null), 1000)),
    ]);
  }

  // Shown by the page itself where there is no service worker.
  const pageNotifications = new Set();

  async function show(title, body) {
    // Reminders are for a player who is away: never over the game itself.
    if (!document.hidden || !services.permissionGranted()) return;
    const options = { body, tag: REMINDER_TAG, icon: 'icons/icon-192.png', data: { url: location.href } };
    services.shown.push({ title, body });
    try {
      const registration = await workerRegistration();
      if (registration && registration.showNotification) {
        await registration.showNotification(title, options);  // a tap focuses the game (sw.js)
        return;
      }
      const n = new Notification(title, options);
      pageNotifications.add(n);
      n.onclick = () => { window.focus(); n.close(); pageNotifications.delete(n); };
      n.onclose = () => pageNotifications.delete(n);
    } catch (e) {
      console.info('[clutch] the reminder could not be shown');
    }
  }

  // Every notification of the game still in the tray is closed: it told of
  // a tournament the player is back for.
  services.clearTray = async () => {
    for (const n of pageNotifications) n.close();
    pageNotifications.clear();
    try {
      const registration = await workerRegistration();
      if (!registration || !registration.getNotifications) return;
      for (const n of await registration.getNotifications()) n.close();
    } catch (e) {
      console.info('[clutch] the shown reminders could not be cleared');
    }
  };

  // The tournament ends in `seconds`: shown then if the page is still
  // hidden. A hidden tab's timers may run up to a minute late.
  services.localReminder = (seconds, title, body) => {
    clearTimeout(reminderTimer);
    reminderTimer = setTimeout(() => { reminderTimer = 0; show(title, body); }, Math.max(0, seconds) * 1000);
  };

  // Back in the game: the reminder is not needed any more.
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden && reminderTimer) {
      clearTimeout(reminderTimer);
      reminderTimer = 0;
    }
  });

  globalThis.clutchServices = services;
})();

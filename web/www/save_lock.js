// The save in localStorage, and the lock that lets only one tab play it: Web
// Locks where the browser has them, else a heartbeat key in storage.
import { hideMessage, showMessage, warn } from './messages.js';

const LOCK = 'clutch-club-save';
const HEARTBEAT_KEY = 'clutch-club-tab';
const HEARTBEAT_MS = 1500;
const HEARTBEAT_STALE_MS = 4000;
const POLL_MS = 2000;

export function storageError(e) {
  if (!e) return 'refused';
  const name = e.name || 'Error';
  return name === 'QuotaExceededError' ? 'the storage is full (QuotaExceededError)' : `${name}: ${e.message || 'refused'}`;
}

// What the C++ store calls (web/web_services.cpp): read all, write, remove;
// a refusal comes back as its reason, success as ''.
export const storage = {
  readAll(prefix) {
    const out = {};
    try {
      for (let i = 0; i < localStorage.length; i++) {
        const k = localStorage.key(i);
        if (k && k.startsWith(prefix)) out[k] = localStorage.getItem(k);
      }
    } catch (e) {
      warn(`the save could not be read: ${storageError(e)}`);
    }
    return JSON.stringify(out);
  },
  write(name, value) {
    try { localStorage.setItem(name, value); return ''; } catch (e) { return storageError(e); }
  },
  remove(name) {
    try { localStorage.removeItem(name); return ''; } catch (e) { return storageError(e); }
  },
  // Whether this page may touch storage at all (some privacy modes refuse).
  usable() {
    try { localStorage.getItem('clutch-club:probe'); return true; } catch (e) { return false; }
  },
};

function showSecondTab(onSecondTab) {
  onSecondTab();
  showMessage('Already playing in another tab',
    'Clutch Club is open in another tab or window, and only one can play your save at a time. Close the other one and this tab takes over.');
}

// Resolves once this tab may play the save; until then a notice says why.
// `onSecondTab` hears that another tab holds it.
export function holdSave(onSecondTab) {
  if (!navigator.locks || !navigator.locks.request) return holdSaveByHeartbeat(onSecondTab);
  return new Promise((resolve) => {
    let waiting = false;
    const hold = (lock) => {
      if (!lock) return null;
      if (waiting) hideMessage();
      resolve('locked');
      return new Promise(() => {});  // kept for the life of the page
    };
    navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
      if (lock) return hold(lock);
      waiting = true;
      showSecondTab(onSecondTab);
      navigator.locks.request(LOCK, hold);
      return null;
    });
  });
}

// Where Web Locks are missing: the playing tab stamps a key every second
// or so; a fresh stamp from another tab means that tab plays.
function holdSaveByHeartbeat(onSecondTab) {
  const me = `${Date.now()}-${Math.random()}`;
  const other = () => {
    try {
      const v = JSON.parse(localStorage.getItem(HEARTBEAT_KEY) || 'null');
      return v && v.id !== me && Date.now() - v.t < HEARTBEAT_STALE_MS;
    } catch (e) { return false; }
  };
  const beat = () => {
    try { localStorage.setItem(HEARTBEAT_KEY, JSON.stringify({ id: me, t: Date.now() })); } catch (e) { /* storage refused */ }
  };
  return new Promise((resolve) => {
    const take = () => {
      beat();
      setInterval(beat, HEARTBEAT_MS);
      window.addEventListener('pagehide', () => { try { localStorage.removeItem(HEARTBEAT_KEY); } catch (e) { /* gone */ } });
      resolve('heartbeat');
    };
    if (!other()) { take(); return; }
    showSecondTab(onSecondTab);
    const poll = setInterval(() => {
      if (other()) return;
      clearInterval(poll);
      hideMessage();
      take();
    }, POLL_MS);
  });
}

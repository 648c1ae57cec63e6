// The save as a code to copy or download, and back from a paste or a file:
// what the settings popup's buttons call. Each import answers { ok, message }
// with the sentence to show the player.
const MAX_FILE_BYTES = 8 * 1024 * 1024;

// `call(name, ret, types, args)` reaches the module (null before it loads).
export function saveCodeFor(call, loaded) {
  const saveCode = {
    exportText() { return loaded() ? call('clutch_export_code', 'string', [], []) : ''; },
    async copyToClipboard() {
      const text = saveCode.exportText();
      if (navigator.clipboard && navigator.clipboard.writeText) {
        try { await navigator.clipboard.writeText(text); return true; } catch (e) { /* try the old way */ }
      }
      const area = document.createElement('textarea');
      area.value = text;
      area.setAttribute('readonly', '');
      area.style.position = 'fixed';
      area.style.opacity = '0';
      document.body.appendChild(area);
      area.select();
      let ok = false;
      try { ok = document.execCommand('copy'); } catch (e) { ok = false; }
      area.remove();
      return ok;
    },
    download() {
      const blob = new Blob([saveCode.exportText() + '\n'], { type: 'text/plain' });
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `clutch-club-save-${new Date().toISOString().slice(0, 10)}.txt`;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    },
    importText(text) {
      if (!loaded()) return { ok: false, message: 'The game has not loaded yet.' };
      return JSON.parse(call('clutch_import_code', 'string', ['string'], [String(text)]));
    },
    async pasteFromClipboard() {
      let text = '';
      try { text = await navigator.clipboard.readText(); } catch (e) {
        return { ok: false, message: 'The browser did not let the game read the clipboard; paste the code into the box instead.' };
      }
      return saveCode.importText(text);
    },
    async importFile(file) {
      if (!file) return { ok: false, message: 'No file was chosen.' };
      if (file.size > MAX_FILE_BYTES) return { ok: false, message: 'This file is far too large to be a save code.' };
      return saveCode.importText(await file.text());
    },
  };
  return saveCode;
}

// Persistent settings live in the web view's local storage as JSON texts.
// Reads that fail for any reason give null so callers fall back to their
// defaults; writes that fail are dropped, because the in-memory state has
// already changed and there is nobody to tell.

export const KEY_PREFIX = 'talvek:pet:';

// Every key the page stores. Each owning module validates its own value.
export const KEYS = Object.freeze({
  skin: 'talvek:pet:skin',
  theme: 'talvek:pet:theme',
  focus: 'talvek:pet:focus',
  lapPace: 'talvek:pet:lappace',
  opacity: 'talvek:pet:opacity',
  rec: 'talvek:pet:rec',
  prevRec: 'talvek:pet:prevRec',
  frozen: 'talvek:pet:frozen',
  size: 'talvek:pet:size',
  teachChat: 'talvek:pet:teachchat',
  teachOpen: 'talvek:pet:teachopen',
  chatLocal: 'talvek:pet:chatlocal',
});

// `getStorage` returns a Storage-like object ({getItem, setItem}). It is a
// function because merely touching window.localStorage throws when storage
// is disabled, and that must count as a failed read, not a crash.
export function createStorage(getStorage) {
  return {
    get(key) {
      try {
        const text = getStorage().getItem(key);
        return text === null || text === undefined ? null : JSON.parse(text);
      } catch {
        return null;
      }
    },
    set(key, value) {
      try {
        getStorage().setItem(key, JSON.stringify(value));
      } catch {
        // storage full or disabled: keep running on the in-memory state
      }
    },
  };
}

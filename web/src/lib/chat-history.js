// The conversation as it is stored: a list of { role, content } entries,
// oldest first. It is capped so that the stored value and the feed rebuilt
// from it stay small.

export const HISTORY_CAP = 40;

// Whatever storage gave back: only a list counts; entries are kept as they are.
export function historyFrom(stored) {
  return Array.isArray(stored) ? stored : [];
}

// A new list with `entry` appended and cut to the last HISTORY_CAP entries.
export function appendCapped(history, entry) {
  return [...history, entry].slice(-HISTORY_CAP);
}

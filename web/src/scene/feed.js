// Outside data and Pemi's unprompted nudges (seams until the feed exists).

// Nudges and the stroll are muted until this time on the page's clock.
export let nudgesPausedUntil = 0;

export function scheduleReminder() {}

// Seam: fed wearable data, calendar, gestures, ambient nudges and the
// public page object.
export function initFeed() {}
export function scheduleReminder() {}
export function createPublicApi() { return {}; }

// Seam: brief state, the brief request and the start greeting.
export function initBrief() {}
export function fetchBrief(reason) {}
export function scheduleFetch() {}
export function armGreetFallback() {}

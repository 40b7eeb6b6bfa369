// The one way the page reaches an outside service (the brief, the cloud chat,
// the local model server). Every request has a time limit that covers the
// whole answer, body included, so a service that never answers, or stops
// halfway through, ends in the caller's failure path instead of holding it.
//
// Resolves { ok, status, isJson, json } whatever the status; rejects when no
// whole response arrived in time, or none at all.

export const TIME_LIMIT_MS = {
  brief: 15000,
  cloudChat: 60000,
  // The local server answers its model list at once, without loading a model.
  localModels: 15000,
  // A local model may first have to load from disk and then runs on the
  // user's own processor: slow is normal there, and a failure switches the
  // on-device brain off for the rest of the page's life.
  localChat: 180000,
};

// `credentials` as fetch takes it; the chat sends none.
export async function requestJson(url, { method = 'GET', body, timeLimitMs, credentials = 'omit' }) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeLimitMs);
  const init = { method, credentials, signal: controller.signal };
  if (body !== undefined) {
    init.headers = { 'Content-Type': 'application/json' };
    init.body = JSON.stringify(body);
  }
  try {
    const res = await fetch(url, init);
    let json = null;
    let isJson = true;
    try {
      json = await res.json();
    } catch (err) {
      if (controller.signal.aborted) throw err;
      isJson = false;
    }
    return { ok: res.ok, status: res.status, isJson, json };
  } finally {
    clearTimeout(timer);
  }
}

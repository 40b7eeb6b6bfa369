// The one way the chat reaches a service, so that every outside request is
// made (and could be limited in time) in one place. Resolves
// { ok, status, isJson, json } whatever the status; rejects only when no
// response arrived at all.

export async function requestJson(url, { method = 'GET', body } = {}) {
  const init = { method, credentials: 'omit' };
  if (body !== undefined) {
    init.headers = { 'Content-Type': 'application/json' };
    init.body = JSON.stringify(body);
  }
  const res = await fetch(url, init);
  let json = null;
  let isJson = true;
  try {
    json = await res.json();
  } catch {
    isJson = false;
  }
  return { ok: res.ok, status: res.status, isJson, json };
}

// The e-mail rule of the desktop download offer: something, one at sign,
// something, a dot, something, with no white space anywhere. It is a sanity
// check on what was typed, not an address validator.

export const EMAIL_RE = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

// The address without its surrounding white space, or null when it fails the rule.
export function acceptedEmail(value) {
  const address = String(value ?? '').trim();
  return EMAIL_RE.test(address) ? address : null;
}

// The desktop download offer inside the browser's chat panel (hidden in pet
// mode): a button reveals an e-mail field, and an acceptable address swaps
// the form for the download link. It only ever moves forward, and nothing of
// it is stored. A site serving the page may log the address through its own
// `window.talvekLogEmail`; the page never defines it.

import { acceptedEmail } from '../lib/email.js';

const FOCUS_DELAY_MS = 40;
const LOG_EVENT = 'pet_desktop_download';
const HIDE = 't-dl-hide';

export function installDownloadOffer() {
  const $ = (id) => document.getElementById(id);
  const reveal = $('teachDlReveal');
  const form = $('teachDlForm');
  const field = $('teachDlEmail');
  const link = $('teachDlLink');

  $('teachDlOpen').addEventListener('click', () => {
    reveal.classList.add(HIDE);
    form.classList.remove(HIDE);
    setTimeout(() => field.focus(), FOCUS_DELAY_MS);
  });

  // A refused address leaves the form open with an amber border, and says nothing.
  function grantDownload() {
    const address = acceptedEmail(field.value);
    if (address === null) {
      field.focus();
      field.style.borderColor = 'var(--amber)';
      return;
    }
    logEmail(address);
    form.classList.add(HIDE);
    link.classList.remove(HIDE);
    link.focus();
  }

  $('teachDlSave').addEventListener('click', grantDownload);
  field.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.isComposing) return;
    e.preventDefault();
    grantDownload();
  });
}

// The site's hook may throw or reject; the link shows either way.
function logEmail(address) {
  const hook = window.talvekLogEmail;
  if (typeof hook !== 'function') return;
  try {
    Promise.resolve(hook(address, LOG_EVENT)).catch(() => {});
  } catch {
    // the site's logging failed; the visitor still gets the link
  }
}

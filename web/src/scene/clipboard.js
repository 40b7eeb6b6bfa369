// Hands a text to the system clipboard: the asynchronous clipboard first, the
// document's copy command when that refuses. A failed copy stays silent.

export function copyToClipboard(text) {
  try {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(() => copyByCommand(text));
      return;
    }
  } catch {
    // fall through to the copy command
  }
  copyByCommand(text);
}

function copyByCommand(text) {
  try {
    const ta = document.createElement('textarea');
    ta.value = text;
    ta.readOnly = true;
    ta.style.position = 'fixed';
    ta.style.top = '-1000px';
    ta.style.opacity = '0';
    document.body.appendChild(ta);
    ta.focus();
    ta.select();
    document.execCommand('copy');
    ta.remove();
  } catch {
    // a failed copy stays silent
  }
}

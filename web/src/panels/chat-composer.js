// The chat's composer: the text field, which grows with its text up to its
// maximum height and then scrolls, and the send button, disabled while a
// reply is on its way.

let input = null;
let sendBtn = null;

export function initComposer() {
  input = document.getElementById('teachInput');
  sendBtn = document.getElementById('teachSend');
}

// Enter sends, Shift+Enter breaks the line; typing also counts as use.
export function installComposerListeners({ send, typed }) {
  sendBtn.addEventListener('click', send);
  input.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.shiftKey || e.isComposing) return;
    e.preventDefault();
    send();
  });
  input.addEventListener('input', () => {
    fitInput();
    typed();
  });
}

export function typedText() {
  return input.value.trim();
}

export function clearInput() {
  input.value = '';
  fitInput();
}

export function focusInput() {
  input.focus();
}

export function disableSend(on) {
  sendBtn.disabled = on;
}

export function fitInput() {
  input.style.height = '';
  if (input.scrollHeight > input.clientHeight) {
    input.style.height = input.scrollHeight + input.offsetHeight - input.clientHeight + 'px';
  }
}

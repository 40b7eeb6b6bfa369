// Every line Pemi says, told once and politely to a screen reader through the
// visually hidden live region #announce, without moving the focus. While the
// chat is open its feed speaks for itself (a polite live region), so the
// announcer keeps quiet then and nothing is heard twice. The region's text is
// always the last line told, for a shell that reads it out by other means.

let region = null;

export function announce(text) {
  region ??= document.getElementById('announce');
  if (!region || chatSpeaks()) return;
  // Replaced, not edited: a line said twice is told twice.
  region.replaceChildren(document.createTextNode(String(text)));
}

function chatSpeaks() {
  const chat = document.getElementById('teach');
  return Boolean(chat) && !chat.classList.contains('closed');
}

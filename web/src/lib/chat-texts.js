// Everything the chat says in its own words, apart from the replies.

export const SEED =
  "Hey — I'm Pemi. Drop this morning's recovery screen here, or just tell me your number, and I'll read it " +
  "against your own par — not some stranger's baseline. No scrutiny, I promise. What'd your wearable hand you today?";

// Stored in place of a screenshot, which is never kept.
export const SHOT_PLACEHOLDER = "(shared a screenshot of this morning's score)";

export const WAITING = Object.freeze({
  shot: "Pemi's looking at your screen…",
  local: "Pemi's thinking on-device…",
  cloud: "Pemi's reading…",
});

export const SOURCE = Object.freeze({
  cloud: 'cloud',
  cloudAfterLocal: 'cloud · on-device was unreachable',
  local: (model) => 'on-device · ' + model,
});

export const ERRORS = Object.freeze({
  notConfigured:
    "My cloud brain isn't switched on in this build yet — but poke the orb or hand me a screen and I'll still read your morning.",
  vision: "I couldn't open that screenshot — type the number instead and I'll give you the same read.",
  other: "That one didn't get through. Give it another go in a moment.",
  noConnection: 'No connection just now — your message is still here, try again in a moment.',
  notAnImage: "That file didn't open as an image — try a plain screenshot (PNG or JPG).",
});

export function modeChip(local, serviceDomain) {
  return local
    ? {
      text: '🔒 On-device',
      title: 'On-device: answered by a local Ollama model, nothing leaves your machine. Click for cloud.',
    }
    : { text: '☁ Cloud', title: 'Cloud: answered by ' + serviceDomain + '. Click to try 100% on-device.' };
}

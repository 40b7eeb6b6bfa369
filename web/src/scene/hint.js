// The browser page's first-visit hint: faded out once, by the first use of the
// orb or the demo controls, or by itself after a while; it never returns.

const HINT_FADE_AFTER = 9000;

export let hintGone = false;

export function hideHint() {
  if (hintGone) return;
  hintGone = true;
  const hint = document.getElementById('hint');
  if (hint) hint.style.opacity = '0';
}

export function armHintFade() {
  setTimeout(hideHint, HINT_FADE_AFTER);
}

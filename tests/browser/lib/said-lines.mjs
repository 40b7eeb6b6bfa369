// Init scripts for a page whose lines a test follows; each runs in the page
// before its own scripts.

// Every Math.random() in the page reads 0: the nudge timer waits exactly 42
// minutes and every pick takes the first line.
export function randomZero() {
  Math.random = () => 0;
}

// Records every line the bubble shows, in order, as window.__said.
export function recordLines() {
  window.__said = [];
  document.addEventListener('DOMContentLoaded', () => {
    const txt = document.querySelector('#bubble .txt');
    new MutationObserver(() => window.__said.push(txt.textContent)).observe(txt, { childList: true, characterData: true, subtree: true });
  });
}

export const said = (page) => page.evaluate(() => window.__said);

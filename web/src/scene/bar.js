// The browser page's control bar: the recovery slider, the poke and greeting
// buttons, and the sample wearable screens. The bar is hidden in pet mode.
// The samples go in through the public feed, the same door an outside
// wearable bridge uses, looked up at the click because the door is published
// after the listeners are installed.

import { PET } from './modes.js';
import { setRecovery } from './mood.js';
import { scheduleFetch } from './brief.js';
import { triggerPoke } from './poke.js';
import { sayHi } from './reactions.js';
import { hideHint } from './hint.js';

export function installBarListeners() {
  const rec = document.getElementById('rec');
  rec?.addEventListener('input', () => {
    setRecovery(parseInt(rec.value, 10));
    scheduleFetch();
  });
  document.getElementById('poke')?.addEventListener('click', () => {
    triggerPoke();
    hideHint();
  });
  document.getElementById('hi')?.addEventListener('click', sayHi);
  for (const sample of document.querySelectorAll('#feedRow [data-dev]')) {
    sample.addEventListener('click', () => feedSample(sample.dataset));
  }
  publishBarRoom();
}

// The bar wraps into more rows in a narrow page. The hint and the panels sit
// above it, so the room it takes from the bottom of the page goes to the
// stylesheet as --bar-room, kept current as the bar or the page changes size.
function publishBarRoom() {
  const bar = document.querySelector('.bar');
  if (PET || !bar) return;
  const publish = () => {
    const room = Math.ceil(window.innerHeight - bar.getBoundingClientRect().top);
    document.documentElement.style.setProperty('--bar-room', room + 'px');
  };
  new ResizeObserver(publish).observe(bar);
  window.addEventListener('resize', publish);
}

function feedSample({ dev, rec }) {
  hideHint();
  const pemi = window.Pemi;
  if (pemi && typeof pemi.feed === 'function') pemi.feed({ recovery: parseInt(rec, 10), source: dev });
}

// Everything Pemi says that does not come from the brief service.

export const LINES = {
  rested: [
    'Slept deep. Body\'s got range today.',
    'Green off your own line. Go use the room.',
    'Recovered clean — you can afford to push.',
  ],
  steady: [
    'Middle of your range. Ease in, then decide.',
    'Not your ceiling, not your floor. Keep it honest.',
    'Amber. Warm up longer than feels necessary.',
  ],
  low: [
    'Running low. Rest counts as training.',
    'Red day. No hero sets — I\'ve got you.',
    'Depleted. Let\'s go gentle. Breathe with me?',
  ],
  poke: [
    'Hey, that tickles.',
    'Boop. Still here.',
    'Careful, I\'m soft.',
    'Poke all you want, I\'m not leaving.',
  ],
  greet: [
    'Hey you. Good to see you check in.',
    'I\'m Pemi. I sit here and watch your baseline.',
    'Whenever you\'re ready. No rush, ever.',
  ],
  up: [
    'Big climb off your own baseline today.',
    'Real jump. The rest paid off.',
    'Up and to the right. Go spend it.',
  ],
  remind: [
    'Water first. You\'re probably behind already.',
    'Screens down soon — protect tonight\'s sleep.',
    'Stand up. Look out a window for a minute.',
    'One slow breath with me? That\'s the whole ask.',
    'Wind-down window\'s open. Ease off when you can.',
    'You\'ve been strained a while. Okay to stop here.',
    'Hydrate now. 6am-you says thanks.',
  ],
};

export function pick(list, random = Math.random) {
  return list[Math.floor(random() * list.length)];
}

const READS = [
  { from: 85, line: 'Sleep ran deep and your heart settled early — full tank today.' },
  { from: 72, line: 'Recovery\'s above your line. Room to push if you want it.' },
  { from: 58, line: 'Short on deep sleep, so you\'re a half-step down. Pace it.' },
  { from: 45, line: 'Your heart was still working overnight. Steady beats hard today.' },
  { from: -Infinity, line: 'You didn\'t reset last night. Today\'s a keep-the-lights-on day.' },
];

// The one-sentence read spoken when real metrics are fed in.
export function synthLine(r) {
  return READS.find((row) => r >= row.from).line;
}

// A mouse for KWin: its fake-input protocol (org_kde_kwin_fake_input), which
// KWin offers to a test client when started with its permission checks off.

import { WaylandWire, stringWords, fixed } from './wayland-wire.mjs';

const BTN_LEFT = 0x110;
const AUTHENTICATE = 0;
const BUTTON = 2;
const MOTION_ABSOLUTE = 9;

export class FakeInput {
  #wire;
  #input;

  constructor(wire, input) {
    this.#wire = wire;
    this.#input = input;
  }

  static async connect(socketPath) {
    const wire = await WaylandWire.connect(socketPath);
    const input = wire.bind('org_kde_kwin_fake_input', 4);
    wire.send(input, AUTHENTICATE, [...stringWords('pemi-tests'), ...stringWords('driving the test desktop')]);
    await wire.roundTrip();
    return new FakeInput(wire, input);
  }

  async moveTo(x, y) {
    this.#wire.send(this.#input, MOTION_ABSOLUTE, [fixed(x), fixed(y)]);
    await this.#wire.roundTrip();
  }

  async button(pressed, button = BTN_LEFT) {
    this.#wire.send(this.#input, BUTTON, [button, pressed ? 1 : 0]);
    await this.#wire.roundTrip();
  }

  close() {
    this.#wire.close();
  }
}

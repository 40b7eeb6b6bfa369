// A mouse for wlroots compositors: the virtual-pointer protocol
// (zwlr_virtual_pointer_manager_v1) adds a pointer device to the seat, moves
// it to absolute layout coordinates and presses its buttons.

import { WaylandWire, now } from './wayland-wire.mjs';

const BTN_LEFT = 0x110;

export class VirtualPointer {
  #wire;
  #pointer;
  #size;

  constructor(wire, pointer, size) {
    this.#wire = wire;
    this.#pointer = pointer;
    this.#size = size;
  }

  // socketPath: the compositor's Wayland socket; size: { width, height } of
  // the output layout the absolute coordinates span.
  static async connect(socketPath, size) {
    const wire = await WaylandWire.connect(socketPath);
    const manager = wire.bind('zwlr_virtual_pointer_manager_v1', 1);
    const pointer = wire.newId();
    wire.send(manager, 0, [0, pointer]); // on the default seat
    await wire.roundTrip();
    return new VirtualPointer(wire, pointer, size);
  }

  async moveTo(x, y) {
    const { width, height } = this.#size;
    const cx = Math.max(0, Math.min(width - 1, Math.round(x)));
    const cy = Math.max(0, Math.min(height - 1, Math.round(y)));
    this.#wire.send(this.#pointer, 1, [now(), cx, cy, width, height]);
    this.#wire.send(this.#pointer, 4, []); // frame
    await this.#wire.roundTrip();
  }

  async button(pressed, button = BTN_LEFT) {
    this.#wire.send(this.#pointer, 2, [now(), button, pressed ? 1 : 0]);
    this.#wire.send(this.#pointer, 4, []);
    await this.#wire.roundTrip();
  }

  close() {
    this.#wire.close();
  }
}

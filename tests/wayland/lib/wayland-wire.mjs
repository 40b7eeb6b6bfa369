// A Wayland client spoken straight over the wire, for the few input
// protocols the rigs need, whose requests carry only integers and strings
// (no package here ships a client for them). Binds a global by interface
// name and sends requests on the objects it made.

import net from 'node:net';
import { once } from 'node:events';

const DISPLAY_ID = 1;
const LIMIT_MS = 5000;

// A word list for a string argument: its length with the NUL, then the bytes
// padded to whole words.
export function stringWords(text) {
  const bytes = Buffer.from(`${text}\0`);
  const padded = Buffer.alloc(Math.ceil(bytes.length / 4) * 4);
  bytes.copy(padded);
  const words = [bytes.length];
  for (let i = 0; i < padded.length; i += 4) words.push(padded.readUInt32LE(i));
  return words;
}

// A 24.8 fixed-point argument.
export const fixed = (value) => Math.round(value * 256);

export class WaylandWire {
  #socket;
  #nextId = 2;
  #registry = 0;
  #pending = new Map();
  #globals = [];
  #failure = null;
  #buffered = Buffer.alloc(0);

  constructor(socket) {
    this.#socket = socket;
    socket.on('data', (chunk) => this.#read(chunk));
    socket.on('error', (error) => (this.#failure = error));
  }

  static async connect(socketPath) {
    const socket = net.createConnection(socketPath);
    await once(socket, 'connect');
    const wire = new WaylandWire(socket);
    wire.#registry = wire.newId();
    wire.send(DISPLAY_ID, 1, [wire.#registry]);
    await wire.roundTrip();
    return wire;
  }

  newId() {
    return this.#nextId++;
  }

  #read(chunk) {
    this.#buffered = Buffer.concat([this.#buffered, chunk]);
    while (this.#buffered.length >= 8) {
      const size = this.#buffered.readUInt32LE(4) >>> 16;
      if (this.#buffered.length < size) return;
      this.#event(this.#buffered.readUInt32LE(0), this.#buffered.readUInt32LE(4) & 0xffff, this.#buffered.subarray(8, size));
      this.#buffered = this.#buffered.subarray(size);
    }
  }

  #event(objectId, opcode, body) {
    if (objectId === DISPLAY_ID && opcode === 0) {
      const length = body.readUInt32LE(8);
      this.#failure = new Error(`Wayland error ${body.readUInt32LE(4)}: ${body.subarray(12, 12 + length - 1)}`);
    } else if (objectId === this.#registry && opcode === 0) {
      const length = body.readUInt32LE(4);
      this.#globals.push({
        name: body.readUInt32LE(0),
        iface: body.subarray(8, 8 + length - 1).toString(),
        version: body.readUInt32LE(8 + Math.ceil(length / 4) * 4),
      });
    } else if (this.#pending.has(objectId) && opcode === 0) {
      this.#pending.get(objectId)();
      this.#pending.delete(objectId);
    }
  }

  send(objectId, opcode, words) {
    const buffer = Buffer.alloc(8 + words.length * 4);
    buffer.writeUInt32LE(objectId, 0);
    buffer.writeUInt32LE(((8 + words.length * 4) << 16) | opcode, 4);
    words.forEach((word, i) => buffer.writeUInt32LE(word >>> 0, 8 + i * 4));
    this.#socket.write(buffer);
  }

  // Binds the global named `iface` at `version` (at most what it offers).
  bind(iface, version) {
    const global = this.#globals.find((g) => g.iface === iface);
    if (!global) throw new Error(`this compositor offers no ${iface}`);
    const id = this.newId();
    this.send(this.#registry, 0, [global.name, ...stringWords(iface), Math.min(version, global.version), id]);
    return id;
  }

  // Waits until the compositor has handled everything sent so far.
  async roundTrip() {
    const callback = this.newId();
    const done = new Promise((resolve) => this.#pending.set(callback, resolve));
    this.send(DISPLAY_ID, 0, [callback]);
    let timer;
    await Promise.race([done, new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error('the compositor did not answer')), LIMIT_MS);
    })]).finally(() => clearTimeout(timer));
    if (this.#failure) throw this.#failure;
  }

  close() {
    this.#socket.destroy();
  }
}

export const now = () => Number(process.hrtime.bigint() / 1000000n) >>> 0;

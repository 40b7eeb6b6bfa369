import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { Buffer } from 'node:buffer';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { LOOPBACK_BINARY, PET_BINARY, REPO_DIR, sleep } from './lib/xsession.mjs';
import { XSession, storageHome, waitFor } from './lib/pet.mjs';
import { startPet } from './lib/pet-on-desktop.mjs';
import { runDoor, startLoopbackBriefService } from './lib/door.mjs';
import { linesOf } from './lib/child-lines.mjs';
import { centreOf, petWindowId, restingGeometry } from './lib/pet-window.mjs';

// Owns the X clipboard with the offers it is given; says "ready", and "asked TYPE" for a type it hangs on.
const OWNER = path.join(REPO_DIR, 'tests', 'fixtures', 'clipboard-owner.py');
// Long enough for a paste the page acts on to reach the stand-in service.
const NOTHING_SENT_MS = 2500;

// A clipboard owner on the session's display, once it owns the clipboard.
async function offerClipboard(xsession, offers) {
  const owner = xsession.spawn('/usr/bin/python3', [OWNER, ...offers], { stdio: ['ignore', 'pipe', 'inherit'] });
  const said = linesOf(owner.stdout);
  await waitFor('the clipboard owner', () => said.includes('ready'));
  return { owner, said };
}

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; bit++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// A small file whose header declares width × height: decoding it would cost gigabytes.
function pngDeclaring(width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from('89504e470d0a1a0a', 'hex'),
    pngChunk('IHDR', header),
    pngChunk('IDAT', Buffer.from('789c63000000010001', 'hex')),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

async function memoryKiB(pid, field = 'VmRSS') {
  const status = await readFile(`/proc/${pid}/status`, 'utf8');
  return Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(status)[1]);
}

describe('pasting into the chat in the real shell', () => {
  let started;
  let xsession;
  let session;
  let service;
  let files;
  let id;
  let petPid;

  before(async () => {
    service = await startLoopbackBriefService();
    files = await mkdtemp(path.join(os.tmpdir(), 'pemi-paste-'));
    started = await startPet({ binary: LOOPBACK_BINARY, compositor: false });
    ({ xsession, pet: session, id } = started);
    const { stdout } = await xsession.run('xprop', ['-id', String(id), '_NET_WM_PID']);
    petPid = Number(/= (\d+)/.exec(stdout)[1]);
    // What each paste carried, for a failure to show.
    await session.execute(`
      window.__pastes = [];
      document.addEventListener('paste', (e) => {
        window.__pastes.push(Array.from(e.clipboardData ? e.clipboardData.items : [], (item) => item.type));
      }, true);
    `);
    await session.execute("document.getElementById('teachTab').click()");
    await waitFor('the chat to open', () => session.execute("return !document.getElementById('teach').classList.contains('closed')"));
    await waitFor('the chat-size window', async () => (await xsession.geometry(id)).height === 560);
    await restingGeometry(xsession, id);
  });

  after(async () => {
    await started?.close();
    await service?.close();
    if (files) await rm(files, { recursive: true, force: true });
  });

  const field = () => session.execute("return document.getElementById('teachInput').value");

  // Empties the message field, then pastes into it with the keyboard.
  async function pasteIntoField() {
    await session.execute("document.getElementById('teachInput').value = ''");
    const g = await xsession.geometry(id);
    const r = await session.execute(
      "const r = document.getElementById('teachInput').getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 };",
    );
    await waitFor('the keyboard in the field', async () => {
      await xsession.clickAt(Math.round(g.x + r.x), Math.round(g.y + r.y), 300);
      return session.execute("return document.hasFocus() && document.activeElement === document.getElementById('teachInput')");
    }, { limitMs: 10000, everyMs: 500 });
    await xsession.xdotool('key', 'ctrl+v');
  }

  async function file(name, bytes) {
    const where = path.join(files, name);
    await writeFile(where, bytes);
    return where;
  }

  test('text offered together with an image pastes as text into the field, and nothing is sent', async () => {
    service.chat.reset();
    await xsession.run('convert', ['-size', '800x600', 'gradient:#2a6-#135', path.join(files, 'cells.png')]);
    const { owner } = await offerClipboard(xsession, [
      'UTF8_STRING=text:recovery 72', 'text/plain=text:recovery 72', `image/png=${path.join(files, 'cells.png')}`,
    ]);
    try {
      await pasteIntoField();
      await waitFor('the text in the field', async () => (await field()) === 'recovery 72').catch(async (error) => {
        throw new Error(`${error.message}; the pastes carried ${JSON.stringify(await session.execute('return window.__pastes'))}`);
      });
      await sleep(NOTHING_SENT_MS);
      const pastes = await session.execute('return window.__pastes');
      assert.equal(service.chat.requests.length, 0, `no image went out; the pastes carried ${JSON.stringify(pastes)}`);
    } finally {
      owner.kill();
    }
  });

  // A noisy photo is about 2 MB: past the X server's request size, so its
  // owner hands it over in increments.
  test('a 2 MB JPEG offered alone goes out as the screenshot, decoded by the page', async () => {
    service.chat.reset();
    const jpeg = path.join(files, 'score.jpg');
    await xsession.run('convert', ['-size', '1170x2532', 'gradient:#2a6-#135', '-attenuate', '0.5', '+noise', 'Gaussian', jpeg]);
    const { owner } = await offerClipboard(xsession, [`image/jpeg=${jpeg}`]);
    try {
      await pasteIntoField();
      const request = await waitFor('the screenshot request', () => service.chat.requests[0]);
      assert.match(request.body.image, /^data:image\/jpeg;base64,/);
      const size = await session.imageSize(request.body.image);
      assert.deepEqual(size, [591, 1280]);
    } finally {
      owner.kill();
    }
  });

  test('a page script that asks for the clipboard image with no paste key pressed is refused; after Ctrl+V it is served', async () => {
    const jpeg = path.join(files, 'private.jpg');
    await xsession.run('convert', ['-size', '64x64', 'xc:#2a6', jpeg]);
    const { owner } = await offerClipboard(xsession, [`image/jpeg=${jpeg}`]);
    const askShell = () => session.execute(
      "return window.__PEMI_INTERNALS__.call('window.clipboard_image', {}).then((url) => url ? 'served' : 'none', (error) => String(error.message ?? error))",
    );
    try {
      // Past the second in which the last test's paste key lets the clipboard be read.
      await sleep(1500);
      assert.equal(await askShell(), 'the clipboard is read only for a paste in Pemi');
      service.chat.reset();
      await pasteIntoField();
      const request = await waitFor('the pasted image to go out', () => service.chat.requests[0]);
      assert.match(request.body.image, /^data:image\/jpeg;base64,/);
    } finally {
      owner.kill();
    }
  });

  test('an icon or a picture declaring 20000 × 20000 offered as PNG is refused, and the pet does not grow', async () => {
    const ico = path.join(files, 'icon.ico');
    await xsession.run('convert', ['-size', '32x32', 'xc:#2a6', `ico:${ico}`]);
    const offers = [
      ['ICO bytes', ico],
      ['20000 × 20000', await file('huge.png', pngDeclaring(20000, 20000))],
    ];
    for (const [what, bytes] of offers) {
      service.chat.reset();
      const before = await memoryKiB(petPid);
      const { owner } = await offerClipboard(xsession, [`image/png=${bytes}`]);
      try {
        await pasteIntoField();
        await sleep(NOTHING_SENT_MS);
        assert.deepEqual(service.chat.requests, [], `${what}: nothing went out`);
        const grown = (await memoryKiB(petPid)) - before;
        assert.ok(grown < 8 * 1024, `${what}: the pet grew by ${grown} KiB`);
      } finally {
        owner.kill();
      }
    }
  });

  // Past the X server's request size an owner sends in increments (INCR), as
  // many as it likes: the pet stops taking them at the image cap.
  test('an owner streaming 64 MiB as PNG increments is stopped at the cap: nothing is sent and the pet never holds the stream', async () => {
    service.chat.reset();
    const stream = await file('stream.png', Buffer.concat([pngDeclaring(640, 480), Buffer.alloc(64 * 1024 * 1024)]));
    const peakBefore = await memoryKiB(petPid, 'VmHWM');
    const { owner } = await offerClipboard(xsession, [`image/png=${stream}`]);
    try {
      await pasteIntoField();
      await sleep(NOTHING_SENT_MS + 2000);
      assert.deepEqual(service.chat.requests, [], 'nothing went out');
      const grown = (await memoryKiB(petPid, 'VmHWM')) - peakBefore;
      assert.ok(grown < 32 * 1024, `the pet's peak memory grew by ${Math.round(grown / 1024)} MiB`);
    } finally {
      owner.kill();
      await rm(stream, { force: true });
    }
  });
});

test('quit during a paste whose clipboard owner never answers ends the pet with status 0, and the door then finds no pet', async () => {
  const xsession = await XSession.start({ compositor: false });
  const home = await storageHome();
  let owner = null;
  try {
    const pet = xsession.spawn(PET_BINARY, [], { env: home.env, stdio: ['ignore', 'ignore', 'pipe'] });
    let complaints = '';
    pet.stderr.setEncoding('utf8').on('data', (text) => (complaints += text));
    const exited = once(pet, 'exit');
    const door = (args) => runDoor(xsession, args, { binary: PET_BINARY });
    await waitFor('the pet to answer', async () => (await door(['look'])).code === 0);
    const png = path.join(os.tmpdir(), `pemi-hung-${process.pid}.png`);
    await xsession.run('convert', ['-size', '64x64', 'xc:#2a6', png]);
    const offered = await offerClipboard(xsession, [`image/png=${png}`, '--hang', 'image/png']);
    owner = offered.owner;
    await rm(png);

    // A click on the orb gives the pet the keyboard; the paste asks the shell for the image.
    // On a busy machine the first click may land before the pet takes the focus: paste again.
    const id = await petWindowId(xsession);
    await waitFor('the pet to ask for the image', async () => {
      const centre = centreOf(await restingGeometry(xsession, id));
      await xsession.clickAt(Math.round(centre.x), Math.round(centre.y), 300);
      await xsession.xdotool('key', 'ctrl+v');
      return waitFor('the ask for the image', () => offered.said.includes('asked image/png'), { limitMs: 1500 }).catch(() => false);
    }, { limitMs: 30000, everyMs: 0 });

    assert.deepEqual(await door(['quit']), { code: 0, stdout: '', stderr: '' });
    const [code, signal] = await exited;
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, complaints);
    assert.doesNotMatch(complaints, /AddressSanitizer|runtime error/);
    const after = await door(['look']);
    assert.equal(after.code, 1, after.stderr);
  } finally {
    owner?.kill('SIGKILL');
    await xsession.close();
    await home.remove();
  }
});

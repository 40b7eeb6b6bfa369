// The pet under test is built on Debian 12. Inside the Debian 13 root its
// calendar library is missing (Debian 13 has libecal-2.0.so.3, not .so.2), so
// it is given Debian 12's copies of exactly the libraries that library needs
// and Debian 13 lacks or carries in a later build (those with the same name
// are Debian 12's too, so the set fits together), and nothing else: the
// system's own libraries stay Debian 13's.

import { copyFile, chmod, mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';

export const DEBIAN12_LIBRARY_DIR = '/usr/lib/x86_64-linux-gnu';
export const DEBIAN12_LIBRARIES = [
  'libecal-2.0.so.2', 'libedataserver-1.2.so.27', 'libcamel-1.2.so.64',
  'libicui18n.so.72', 'libicuuc.so.72', 'libicudata.so.72',
];

// A start script for `binary` on `rig` (in a directory of the rig's own under
// /tmp, which the root shares): the pet alone finds those copies first, by
// LD_LIBRARY_PATH; the rig's other programs never see them. Without a root,
// the binary itself. Made once per rig and binary.
const made = new WeakMap();
export function petBinaryOn(rig, binary) {
  if (!rig.root) return Promise.resolve(binary);
  const scripts = made.get(rig) ?? new Map();
  made.set(rig, scripts);
  if (!scripts.has(binary)) scripts.set(binary, startScript(rig, binary));
  return scripts.get(binary);
}

async function startScript(rig, binary) {
  const dir = await rig.tempDir('pemi-debian12-libs-');
  await chmod(dir, 0o755);
  const libraries = path.join(dir, 'lib');
  await mkdir(libraries);
  for (const name of DEBIAN12_LIBRARIES) await copyFile(path.join(DEBIAN12_LIBRARY_DIR, name), path.join(libraries, name));
  const script = path.join(dir, path.basename(binary));
  await writeFile(script, `#!/bin/sh\nLD_LIBRARY_PATH='${libraries}'\nexport LD_LIBRARY_PATH\nexec '${binary}' "$@"\n`, { mode: 0o755 });
  return script;
}

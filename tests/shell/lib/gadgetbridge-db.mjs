// A small Gadgetbridge export, its Garmin tables laid out as Gadgetbridge's
// DAO generator makes them (the fixture the unit tests read too), written
// with Debian's Python and its sqlite3 module (the one earlier on the PATH
// may lack it).

import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';

const PYTHON = '/usr/bin/python3';

const GARMIN_TABLES = readFileSync(new URL('../../fixtures/gadgetbridge-garmin.sql', import.meta.url), 'utf8');

const MINUTE = 60 * 1000;

// Creates the tables, fills them and renames the new file over `file`, as an
// export or a sync does. Reads a JSON request on standard input.
const WRITER = `
import json, os, sqlite3, sys
request = json.load(sys.stdin)
temporary = request["file"] + ".pemi-tmp"
if os.path.exists(temporary):
    os.remove(temporary)
database = sqlite3.connect(temporary)
database.executescript(request["tables"])
scale = request["scale"]
database.executemany(
    "INSERT INTO GARMIN_HRV_SUMMARY_SAMPLE (TIMESTAMP, DEVICE_ID, USER_ID, LAST_NIGHT_AVERAGE) VALUES (?, 1, 1, ?)",
    [(sample["at"] // scale, sample["value"]) for sample in request["hrv"]])
database.executemany(
    "INSERT INTO GARMIN_HEART_RATE_RESTING_SAMPLE VALUES (?, 1, 1, ?)",
    [(sample["at"] // scale, sample["value"]) for sample in request["rhr"]])
database.executemany(
    "INSERT INTO GARMIN_SLEEP_STAGE_SAMPLE VALUES (?, 1, 1, ?)",
    [(sample["at"] // scale, sample["stage"]) for sample in request["stages"]])
database.commit()
database.close()
os.replace(temporary, request["file"])
`;

const milliseconds = (at) => (at instanceof Date ? at.getTime() : at);

// Garmin's stage samples for `hours` of light sleep that end at `wakeAt` (a
// Date or milliseconds): each sample closes the stretch it names, one every
// ten minutes, the first (awake) marking where sleep began.
export function nightOfSleep(wakeAt, hours) {
  const end = milliseconds(wakeAt);
  const start = end - Math.round(hours * 60) * MINUTE;
  const stages = [{ at: start, stage: 1 }];
  for (let at = start + 10 * MINUTE; at < end; at += 10 * MINUTE) stages.push({ at, stage: 2 });
  stages.push({ at: end, stage: 2 });
  return stages;
}

// Writes a Gadgetbridge database at `file`, replacing what is there:
// hrv and rhr [{ at, value }] (last night's average HRV, resting heart rate),
// stages [{ at, stage }] (1 awake, 2 light, 3 deep, 4 REM), each `at` a Date
// or milliseconds; TIMESTAMP in milliseconds, or in seconds with
// `{ seconds: true }`.
export function writeGadgetbridgeDb(file, { hrv = [], rhr = [], stages = [] } = {}, { seconds = false } = {}) {
  const times = (samples) => samples.map((sample) => ({ ...sample, at: milliseconds(sample.at) }));
  const request = { file, tables: GARMIN_TABLES, scale: seconds ? 1000 : 1, hrv: times(hrv), rhr: times(rhr), stages: times(stages) };
  return new Promise((resolve, reject) => {
    const child = execFile(PYTHON, ['-c', WRITER], { timeout: 30000 }, (error, _stdout, stderr) => {
      if (error) reject(new Error(`writing the Gadgetbridge database failed: ${stderr || error.message}`));
      else resolve();
    });
    child.stdin.end(JSON.stringify(request));
  });
}

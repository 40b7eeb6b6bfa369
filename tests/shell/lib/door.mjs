// The command door as a script on the desktop uses it: `pemi-pet COMMAND ...`
// run in the X session (and so on its session bus), with what it printed and
// its exit status.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { LOOPBACK_BINARY, LOOPBACK_PORT, waitFor } from './xsession.mjs';
import { startBriefService } from '../../fixtures/brief-service.mjs';

const LIMIT_MS = 30000;

// input: what the command reads on standard input; env: extra environment.
export async function runDoor(xsession, args, { binary = LOOPBACK_BINARY, input = '', env = {} } = {}) {
  const child = spawn(binary, args, { env: xsession.env(env), stdio: ['pipe', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.setEncoding('utf8').on('data', (text) => (stdout += text));
  child.stderr.setEncoding('utf8').on('data', (text) => (stderr += text));
  child.stdin.on('error', () => {}); // a command that refuses its input early closes the pipe
  child.stdin.end(input);
  const timer = setTimeout(() => child.kill('SIGKILL'), LIMIT_MS);
  const [code, signal] = await once(child, 'exit');
  clearTimeout(timer);
  if (signal) throw new Error(`pemi-pet ${args.join(' ')} did not finish within ${LIMIT_MS} ms`);
  return { code, stdout, stderr };
}

// The brief stand-in on the loopback build's fixed origin. The port is shared
// by every checkout on the machine: wait for it to be free.
export function startLoopbackBriefService(options = {}) {
  return waitFor('the loopback port to be free', () => startBriefService({ ...options, port: LOOPBACK_PORT }), {
    limitMs: 180000,
    everyMs: 500,
  });
}

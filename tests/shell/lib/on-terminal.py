#!/usr/bin/env python3
"""Runs a command on a terminal of its own (a pseudo-terminal) and types on
it as a user would: each time the terminal shows the next prompt, the answer
to it. Prints {"transcript", "status"} as JSON: everything the terminal
showed, typed echoes included, and the exit status (null if it had to be
stopped). Usage: on-terminal.py LIMIT_SECONDS COMMAND ARGS... with
[[prompt, answer], ...] as JSON on standard input. An answer given as a list
of pieces is typed a piece at a time, with a stop (Ctrl+Z) and a continue
(`fg`) between pieces."""

import json
import os
import pty
import select
import signal
import sys
import time

limit = float(sys.argv[1])
command = sys.argv[2:]
steps = json.load(sys.stdin)

pid, terminal = pty.fork()
if pid == 0:
    os.execvp(command[0], command)

shown = b""
# Where the next prompt is looked for: after the last one answered.
looked_from = 0
deadline = time.monotonic() + limit
status = None
while True:
    if steps and steps[0][0].encode() in shown[looked_from:]:
        answer = steps.pop(0)[1]
        pieces = answer if isinstance(answer, list) else [answer]
        for at, piece in enumerate(pieces):
            if at:
                os.kill(pid, signal.SIGTSTP)
                time.sleep(0.3)
                os.kill(pid, signal.SIGCONT)
                time.sleep(0.3)
            os.write(terminal, piece.encode())
            time.sleep(0.1)
        os.write(terminal, b"\n")
        looked_from = len(shown)
    left = deadline - time.monotonic()
    if left <= 0:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        break
    ready, _, _ = select.select([terminal], [], [], min(left, 0.1))
    if ready:
        try:
            chunk = os.read(terminal, 4096)
        except OSError:
            chunk = b""
        if chunk:
            shown += chunk
            continue
    done, code = os.waitpid(pid, os.WNOHANG)
    if done:
        status = os.waitstatus_to_exitcode(code)
        break

print(json.dumps({"transcript": shown.decode(errors="replace"), "status": status}))

#!/usr/bin/python3
"""Runs a C test program against the local calculation service, whose log address answers every
calculation with LOG below: NUL bytes and a byte that is not UTF-8 among its lines. The program
gets the client's environment and, as its one argument, a file holding LOG's bytes; the exit
status is the program's.

With --ranges, every calculation created has LINES below as its log and is done at its first
status poll, and the log's requests after the first (the solve's own) are answered as a gateway
or cache might: the second with a 206 from byte 6,400, whatever it asked for; the third with a
206 of the log's first 1,000 bytes; every later one with 1,000 bytes of the range it asks for.
The program's arguments are then a file holding LINES and "ranges".

Usage: run_with_served_log.py [--ranges] PROGRAM
"""
import base64
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from calc_service.testing import running_service, serve_log_rule  # noqa: E402

LOG = b"line 1 before a NUL: a\0b ...\nline 2\0\0 after two\nbad byte \xff\n\0"
LINES = "".join(f"строка {k:06d}: {'ж' * 29}\n" for k in range(1, 281))  # 22,400 bytes
PROGRAM_SECONDS = 120


def main():
    arguments = sys.argv[1:]
    ranges = arguments[:1] == ["--ranges"]
    if ranges:
        arguments = arguments[1:]
    if len(arguments) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program = arguments[0]
    with tempfile.TemporaryDirectory(prefix="velorium-c-log-") as folder:
        expected = os.path.join(folder, "served.log")
        with open(expected, "wb") as target:
            target.write(LINES.encode("utf-8") if ranges else LOG)
        with running_service(os.path.join(folder, "service")) as service:
            control = service.control_client
            if ranges:
                control.status_script([{"status": "done", "log_full": True}])
                control.log_script([LINES])
                control.faults([serve_log_rule({"start": 6400}, attempts=[2]),
                                serve_log_rule({"start": 0, "slice": 1000}, attempts=[3]),
                                serve_log_rule({"slice": 1000})])
            else:
                control.faults([{"endpoint": "log", "action": "status", "code": 200,
                                 "body_base64": base64.b64encode(LOG).decode()}])
            environment = service.client_env()
            environment.pop("VELORIUM_HTTP_PROXY", None)
            try:
                return subprocess.run([program, expected] + (["ranges"] if ranges else []), env=environment, stdin=subprocess.DEVNULL,
                                      timeout=PROGRAM_SECONDS).returncode
            except subprocess.TimeoutExpired:
                print(f"FAILED: {program} did not end within {PROGRAM_SECONDS} s")
                return 1


if __name__ == "__main__":
    sys.exit(main())

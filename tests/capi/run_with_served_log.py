#!/usr/bin/python3
"""Runs a C test program against the local calculation service, whose log address answers every
calculation with LOG below: NUL bytes and a byte that is not UTF-8 among its lines. The program
gets the client's environment and, as its one argument, a file holding LOG's bytes; the exit
status is the program's.

Usage: run_with_served_log.py PROGRAM
"""
import base64
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from calc_service.testing import running_service  # noqa: E402

LOG = b"line 1 before a NUL: a\0b ...\nline 2\0\0 after two\nbad byte \xff\n\0"
PROGRAM_SECONDS = 120


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="velorium-c-log-") as folder:
        expected = os.path.join(folder, "served.log")
        with open(expected, "wb") as target:
            target.write(LOG)
        with running_service(os.path.join(folder, "service")) as service:
            service.control_client.faults([{"endpoint": "log", "action": "status", "code": 200,
                                            "body_base64": base64.b64encode(LOG).decode()}])
            environment = service.client_env()
            environment.pop("VELORIUM_HTTP_PROXY", None)
            try:
                return subprocess.run([sys.argv[1], expected], env=environment, stdin=subprocess.DEVNULL,
                                      timeout=PROGRAM_SECONDS).returncode
            except subprocess.TimeoutExpired:
                print(f"FAILED: {sys.argv[1]} did not end within {PROGRAM_SECONDS} s")
                return 1


if __name__ == "__main__":
    sys.exit(main())

"""A solve's log served at a set rate (a gateway's rate limit on the log route): each log request
ends within its 10 s, and what a request so ended brought is shown, the next piece asked for
from after it. So the log is shown whole, each line once and in order, wherever the link
carries more than the log gains, and the result waits on the log no longer than a log request's
bound. The cases run at once, each against a local service of its own, in a process of its own
(a process runs one remote operation at a time, and the client log file is the first one a
process names)."""
import concurrent.futures
import contextlib
import os
import subprocess
import sys

import pytest

from calc_service_fixture import SOURCE_DIR

sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
from calc_service.testing import running_service  # noqa: E402

# Optimum x = 3, y = 0.5, objective 3.5.
MODEL = """Maximize
 obj: x + y
Subject To
 c: x + 2 y <= 4
Bounds
 x <= 3
End
"""

SOLVE = """
import sys
import veloriumpy as v
model = v.Model()
model.set_bool_param("log_to_console", False)
model.set_string_param("log_file", sys.argv[2])
model.read(sys.argv[1])
result = model.solve_remote("")
print(result.get_objective_value(), result.get_variable_value("x"))
"""

RATE = 16 << 10  # bytes a second: about 2,000 lines in a log request's 10 s
LOG_REQUEST_BOUND = 10


def numbered_lines(first, count):
    """Lines of 80 bytes, letters of two bytes among them, so that a cut falls inside a
    character as well as inside a line."""
    return "".join(f"строка {k:06d}: {'ж' * 29}\n" for k in range(first, first + count))


def log_lines_in(text):
    return [line for line in text.split("\n") if "строка " in line]


# Lines added at each poll from the first, the calculation done at the poll that adds the last;
# log requests failing at once before the rate.
CASES = {
    "a first piece larger than 10 s of the link": ([2400, 1, 1, 1], []),
    "a burst at the third poll": ([1, 1, 2400, 1, 1], []),
    "a backlog after the log route failed for a while": (
        [800, 800, 800, 1, 1, 1],
        [{"endpoint": "log", "action": "status", "code": 503, "attempts": [1, 2, 3, 4, 5, 6]}]),
}


def run_case(folder, service, added, faults):
    control = service.control_client
    control.faults(faults + [{"endpoint": "log", "action": "padded", "size": 0, "rate": RATE}])
    pieces, lines = [], 0
    for count in added:
        pieces.append(numbered_lines(lines + 1, count))
        lines += count
    control.log_script(pieces)
    control.status_script(["calculating"] * (len(added) - 1) + [{"status": "done", "log_full": True}] * 5)
    model_file, client_log = folder / "model.lp", folder / "client.log"
    model_file.write_text(MODEL)
    finished = subprocess.run([sys.executable, "-c", SOLVE, str(model_file), str(client_log)],
                              capture_output=True, text=True, timeout=240, env=service.client_env())
    return finished, "".join(pieces), client_log.read_text(encoding="utf-8") if client_log.exists() else "", \
        control.journal()


def test_a_log_request_ended_at_its_bound_keeps_what_it_brought(tmp_path):
    if os.environ.get("VELORIUM_TEST_TRUST") != "1":
        pytest.skip("this build does not trust the local service's certificate authority (VELORIUM_TEST_TRUST)")
    with contextlib.ExitStack() as services, concurrent.futures.ThreadPoolExecutor(len(CASES)) as pool:
        runs = {}
        for number, (what, case) in enumerate(CASES.items()):
            folder = tmp_path / f"case{number}"
            service = services.enter_context(running_service(folder / "service"))
            runs[what] = pool.submit(run_case, folder, service, *case)
        for what, run in runs.items():
            finished, whole_log, shown, journal = run.result()
            assert finished.returncode == 0, (what, finished.stdout + finished.stderr)
            assert finished.stdout.split() == ["3.5", "3.0"], (what, finished.stdout)
            # Each line once, whole, in order; the log never given up.
            assert log_lines_in(shown) == log_lines_in(whole_log), (what, shown[-2000:])
            assert "Лог расчета больше не запрашивается" not in shown, what
            # The result waits on the last piece's request at most, from the poll that saw the end.
            times = {endpoint: [entry["time"] for entry in journal if entry["endpoint"] == endpoint]
                     for endpoint in ("status", "details")}
            assert times["details"][0] - times["status"][-1] <= LOG_REQUEST_BOUND + 5, what

"""A solve's log served at a set rate (a gateway's rate limit on the log route): each log request
ends within its 10 s, and what a request so ended brought is shown, the next piece asked for
from after it. So the log is shown whole, each line once and in order, wherever the link
carries more than the log gains, and the result waits on the log no longer than a log request's
bound. So is a log whose replies are slices of what is left, each stating the log's length: it
is followed to that length; a stale reply of the log's start as its last piece gives the log up,
saying why. The cases run at once, each against a local service of its own, in a process of its
own (a process runs one remote operation at a time, and the client log file is the first one a
process names)."""
import concurrent.futures
import contextlib
import os
import subprocess
import sys

import pytest

from calc_service_fixture import SOURCE_DIR

sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
from calc_service.testing import running_service, serve_log_rule  # noqa: E402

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


def run_case(folder, service, added, faults, rate=RATE):
    """Solves in a process of its own while the log gains `added` lines at each poll, the log
    route served at `rate` (None: at once) after `faults`."""
    control = service.control_client
    control.faults(faults + ([{"endpoint": "log", "action": "padded", "size": 0, "rate": rate}] if rate else []))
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


def run_cases(tmp_path, cases, rate=RATE):
    """Each case at once, against a service of its own: {what: run_case's outcome}."""
    if os.environ.get("VELORIUM_TEST_TRUST") != "1":
        pytest.skip("this build does not trust the local service's certificate authority (VELORIUM_TEST_TRUST)")
    with contextlib.ExitStack() as services, concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
        runs = {}
        for number, (what, case) in enumerate(cases.items()):
            folder = tmp_path / f"case{number}"
            service = services.enter_context(running_service(folder / "service"))
            runs[what] = pool.submit(run_case, folder, service, *case, rate=rate)
        return {what: run.result() for what, run in runs.items()}


def test_a_log_request_ended_at_its_bound_keeps_what_it_brought(tmp_path):
    for what, (finished, whole_log, shown, journal) in run_cases(tmp_path, CASES).items():
        assert finished.returncode == 0, (what, finished.stdout + finished.stderr)
        assert finished.stdout.split() == ["3.5", "3.0"], (what, finished.stdout)
        # Each line once, whole, in order; the log never given up.
        assert log_lines_in(shown) == log_lines_in(whole_log), (what, shown[-2000:])
        assert "Лог расчета больше не запрашивается" not in shown, what
        # The result waits on the last piece's request at most, from the poll that saw the end.
        times = {endpoint: [entry["time"] for entry in journal if entry["endpoint"] == endpoint]
                 for endpoint in ("status", "details")}
        assert times["details"][0] - times["status"][-1] <= LOG_REQUEST_BOUND + 5, what


# A gateway's slice of what is left, stating the log's length: followed to that length once the
# calculation ended. A stale 206 of the log's start as the last piece: a failed request that gives
# the log up, naming why and the identifier (20 lines of 80 bytes held then).
RANGE_CASES = {
    "a slice of 1,000 bytes stating the log's length": ([20, 40, 40], [serve_log_rule({"slice": 1000})]),
    "a stale 206 of the log's first 100 bytes as the last piece": (
        [10, 10, 10], [serve_log_rule({"start": 0, "slice": 100, "length": 100}, attempts=[2])]),
}
GIVEN_UP = {
    "a stale 206 of the log's first 100 bytes as the last piece":
        "Лог расчета больше не запрашивается: запрос его последней части не удался (the log's reply ends at "
        "byte 100, before the 1600 bytes held). Расчет завершен; лог можно получить позже по идентификатору ",
}


def test_a_log_is_read_to_the_length_its_replies_state(tmp_path):
    for what, (finished, whole_log, shown, _) in run_cases(tmp_path, RANGE_CASES, rate=None).items():
        assert finished.returncode == 0, (what, finished.stdout + finished.stderr)
        assert finished.stdout.split() == ["3.5", "3.0"], (what, finished.stdout)
        expected, lines = log_lines_in(whole_log), log_lines_in(shown)
        if what not in GIVEN_UP:
            # Each line once, whole, in order; the log never given up.
            assert lines == expected, (what, shown[-2000:])
            assert "Лог расчета больше не запрашивается" not in shown, what
            continue
        # The lines that came, each once, whole, in order; then the line that says why no more came.
        assert 0 < len(lines) < len(expected) and lines == expected[:len(lines)], (what, shown[-2000:])
        assert "\n" + GIVEN_UP[what] in shown, (what, shown[-2000:])

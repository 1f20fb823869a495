"""Ctrl-C during numpy's reductions of object arrays of variables and Python's sum. Their
additions are calls into the module from C loops, in which the interpreter never looks for a
signal itself. A child interpreter builds the model and runs each form; this process sends it
SIGINT, as a notebook's Ctrl-C comes, from outside, while the form runs."""
import os
import queue
import signal
import subprocess
import sys
import threading

import pytest

N = 100_000

CHILD = """
import sys, time
import numpy as np
import veloriumpy as v

m = v.Model("m")
m.set_bool_param("log_to_console", False)
N = {n}
xs = [m.add_variable(var_name=f"x{{i}}") for i in range(N)]
X = np.array(xs, dtype=object)
c = np.arange(1.0, N + 1)
cX = c * X
forms = {{
    "X @ c": lambda: X @ c,
    "np.sum(X)": lambda: np.sum(X),
    "X.sum()": lambda: X.sum(),
    "(c * X).sum()": lambda: cX.sum(),
    "np.dot(c, X)": lambda: np.dot(c, X),
    "sum(xs)": lambda: sum(xs),
}}
for name in sys.argv[1:]:
    print("running", name, flush=True)
    try:
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:  # the signal lands in one of the runs
            forms[name]()
        print("never interrupted", name, flush=True)
    except KeyboardInterrupt:
        unchanged = (m.get_variables_count() == N and m.get_constraints_count() == 0
                     and m.get_objective().get_terms_count() == 0
                     and all(X[i] is xs[i] for i in (0, N - 1)) and X[N - 1].get_name() == f"x{{N - 1}}"
                     and c[N - 1] == N and cX[N - 1].get_terms_count() == 1
                     and cX[N - 1].get_term_coeff(0) == N)
        print("interrupted", name, "unchanged" if unchanged else "CHANGED", flush=True)
"""

FORMS = ["X @ c", "np.sum(X)", "X.sum()", "(c * X).sum()", "np.dot(c, X)", "sum(xs)"]


def lines_of(stream, into):
    for line in stream:
        into.put(line.rstrip("\n"))
    into.put(None)


def test_sigint_from_another_process_stops_each_reduction_with_the_model_unchanged(tmp_path):
    child = subprocess.Popen([sys.executable, "-c", CHILD.format(n=N), *FORMS], cwd=tmp_path,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    lines = queue.Queue()
    threading.Thread(target=lines_of, args=(child.stdout, lines), daemon=True).start()
    outcomes = []
    try:
        for form in FORMS:
            assert lines.get(timeout=300) == f"running {form}"  # the model is built once, first
            # Well inside the run: each form takes minutes over 10^5 variables.
            try:
                lines.get(timeout=0.5)
                pytest.fail(f"{form} ended before the signal")
            except queue.Empty:
                pass
            child.send_signal(signal.SIGINT)
            # A hang is caught here; the figure is no measure.
            outcomes.append(lines.get(timeout=30))
        assert child.wait(timeout=30) == 0, child.stderr.read()
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    assert outcomes == [f"interrupted {form} unchanged" for form in FORMS]

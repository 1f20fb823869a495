"""Ctrl-C in every remote call: fetching an earlier result (SolveResult, MatrixSolveResult),
fetching a log, the asynchronous start, and two solves on two threads. Each case runs in a
child interpreter of its own that interrupts itself while the service holds the call."""
import os
import subprocess
import sys
import time

import pytest

from calc_service_fixture import SOURCE_DIR, calc_service  # noqa: F401 (a fixture)
from test_remote_solve import LP_LP

PRELUDE = """
import os, signal, sys, threading, time
sys.path.insert(0, {tools!r})
import veloriumpy as v
from calc_service.testing import ControlClient, read_control_token

control = ControlClient({control!r}, read_control_token({state!r}))

def new_model():
    model = v.Model()
    model.set_bool_param("log_to_console", False)
    model.read({model!r})
    return model

def calculation(uid):
    return [c for c in control.calculations() if c["calc_uid"] == uid][0]

def called(endpoint):
    return any(e["endpoint"] == endpoint for e in control.journal())
"""

# One call, interrupted once the service has its request: it must raise KeyboardInterrupt soon
# after the interrupt (counted from it, not from the call's start: how long the request took to
# reach the service is no part of it).
ONE_CALL = PRELUDE + """
model = new_model()
control.clear_journal()
control.faults({faults!r})
sent = []

def interrupt_when_called():
    for _ in range(300):
        if called({endpoint!r}):
            time.sleep(0.5)  # well inside the call's wait
            sent.append(time.monotonic())
            os.kill(os.getpid(), signal.SIGINT)
            return
        time.sleep(0.1)

threading.Thread(target=interrupt_when_called, daemon=True).start()
try:
    {call}
    print("| returned")
except KeyboardInterrupt:
    print("| KeyboardInterrupt", "soon" if sent and time.monotonic() - sent[0] < 10 else "late")
control.faults([])
uid = model.get_calc_uid()
if uid:
    calc = calculation(uid)
    print("| state", calc["state"], calc["minor"], "cancel requests", calc["cancel_requests"])
"""

# Two solves on two threads; the second waits for the first. Each is interrupted while the
# service holds it calculating: each must cancel its own calculation.
TWO_THREADS = PRELUDE + """
control.clear_journal()
control.hold(60)  # a calculation stays "calculating" until it is cancelled
models = [new_model(), new_model()]
caught = 0

def safely(call):
    global caught
    while True:
        try:
            return call()
        except KeyboardInterrupt:  # the host's own, raised again after each operation
            caught += 1

threads = [threading.Thread(target=model.solve_remote, args=("",)) for model in models]
for thread in threads:
    thread.start()
for _ in range(2):
    def polled_and_running():
        return any(c["state"] == "calculating" and c["status_requests"] and not c["cancel_requests"]
                   for c in control.calculations())
    deadline = time.monotonic() + 60
    while not safely(polled_and_running) and time.monotonic() < deadline:
        safely(lambda: time.sleep(0.1))
    os.kill(os.getpid(), signal.SIGINT)
    safely(lambda: time.sleep(0.5))
for thread in threads:
    deadline = time.monotonic() + 60
    while thread.is_alive() and time.monotonic() < deadline:
        safely(lambda: thread.join(0.1))
safely(lambda: time.sleep(0.5))
control.hold(0)
print("| threads ended", not any(thread.is_alive() for thread in threads))
for model in models:
    calc = calculation(model.get_calc_uid())
    print("| state", calc["state"], calc["minor"], "cancel requests", calc["cancel_requests"])
print("| KeyboardInterrupt" if caught else "| no KeyboardInterrupt")
"""


@pytest.fixture(scope="module")
def finished_uid(calc_service, tmp_path_factory):
    """An earlier calculation that the service has finished."""
    import veloriumpy as v
    path = tmp_path_factory.mktemp("finished") / "model.lp"
    path.write_text(LP_LP)
    model = v.Model()
    model.set_bool_param("log_to_console", False)
    model.read(str(path))
    model.solve_remote_async("")
    uid = model.get_calc_uid()
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if any(c["calc_uid"] == uid and c["state"] == "done" for c in calc_service.control_client.calculations()):
            return uid
        time.sleep(0.1)
    pytest.fail("the service did not finish the calculation")


def run_script(calc_service, tmp_path, template, **fields):
    model_file = tmp_path / "model.lp"
    model_file.write_text(LP_LP)
    script = template.format(tools=os.path.join(SOURCE_DIR, "tools"), control=calc_service.control,
                             state=calc_service.state, model=str(model_file), **fields)
    finished = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=150,
                              env=dict(os.environ))
    assert finished.returncode == 0, finished.stderr
    # The script's own lines; the client's log (on the console for a fetch) is left out.
    return [line[2:] for line in finished.stdout.splitlines() if line.startswith("| ")], finished.stdout


# A reply of 500 kB dripped at 9 KiB/s (about 54 s): within every bound of a fetch, so only the
# interrupt ends the wait soon.
def dripped(endpoint):
    return [{"endpoint": endpoint, "action": "padded", "size": 500000, "rate": 9216}]


@pytest.mark.parametrize("call, endpoint", [
    ("v.SolveResult(UID, '')", "status"),
    ("v.MatrixSolveResult(UID, '')", "status"),
    ("model.get_remote_solve_log(UID)", "log"),
])
def test_ctrl_c_ends_the_fetch_of_an_earlier_calculation(calc_service, tmp_path, finished_uid, call, endpoint):
    lines, output = run_script(calc_service, tmp_path, ONE_CALL, faults=dripped(endpoint), endpoint=endpoint,
                               call=call.replace("UID", repr(finished_uid)))
    assert lines == ["KeyboardInterrupt soon"], output


def test_ctrl_c_during_an_asynchronous_start_cancels_its_calculation(calc_service, tmp_path):
    # The service would hold the upload 60 s: the interrupt after the create cancels the
    # calculation and ends the start.
    lines, output = run_script(calc_service, tmp_path, ONE_CALL,
                               faults=[{"endpoint": "upload", "action": "delay", "delay": 60}], endpoint="upload",
                               call="model.solve_remote_async('')")
    assert lines == ["KeyboardInterrupt soon", "state error CANCELLED cancel requests 1"], output


def test_a_solve_waiting_on_another_thread_handles_its_own_interrupt(calc_service, tmp_path):
    lines, output = run_script(calc_service, tmp_path, TWO_THREADS)
    assert lines == [
        "threads ended True",
        "state error CANCELLED cancel requests 1",
        "state error CANCELLED cancel requests 1",
        "KeyboardInterrupt",
    ], output


# The cancel's answer held a minute by the service: a second Ctrl-C once the cancel is sent
# ends the call at once, without waiting for that answer (or for the 30 s it would be given).
SECOND_CTRL_C = PRELUDE + """
model = new_model()
control.clear_journal()
control.hold(60)  # a calculation stays "calculating" until it is cancelled
control.faults([{{"endpoint": "cancel", "action": "delay", "delay": 60}}])
second = []

def interrupt_twice():
    for endpoint in ("status", "cancel"):
        for _ in range(600):
            if called(endpoint):
                break
            time.sleep(0.1)
        time.sleep(0.5)
        if endpoint == "cancel":
            second.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

threading.Thread(target=interrupt_twice, daemon=True).start()
try:
    model.solve_remote("")
    print("| returned")
except KeyboardInterrupt:
    print("| KeyboardInterrupt", "soon" if second and time.monotonic() - second[0] < 10 else "late")
control.faults([])
control.hold(0)
"""


def test_a_second_ctrl_c_ends_the_solve_though_the_cancels_answer_is_slow(calc_service, tmp_path):
    lines, output = run_script(calc_service, tmp_path, SECOND_CTRL_C)
    assert lines == ["KeyboardInterrupt soon"], output


# Ctrl-C once the calculation ended "done", while its result is refused for a moment (503, asked
# again within remote_timeout): nothing is left to cancel, so no cancel is sent and the call ends
# at once, naming the calculation and how to fetch its result later: in the client log under
# Python's own handler, which raises KeyboardInterrupt, and in the result's text under a handler
# of the program's own.
ENDED_CALL = PRELUDE + """
model = new_model()
model.set_bool_param("log_to_console", True)
control.clear_journal()
control.faults([{{"endpoint": "result", "action": "status", "code": 503, "retry_after": "1"}}])
caught = []
if {own_handler}:
    signal.signal(signal.SIGINT, lambda number, frame: caught.append(number))
sent = []

def interrupt_once_asked_again():
    for _ in range(1200):
        if sum(e["endpoint"] == "result" for e in control.journal()) > 3:  # past the quick attempts
            sent.append(time.monotonic())
            os.kill(os.getpid(), signal.SIGINT)
            return
        time.sleep(0.05)

threading.Thread(target=interrupt_once_asked_again, daemon=True).start()
try:
    result = {call}
    print("| returned", "soon" if sent and time.monotonic() - sent[0] < 10 else "late", "handler", len(caught))
    print("| text", str(result))
except KeyboardInterrupt:
    print("| KeyboardInterrupt", "soon" if sent and time.monotonic() - sent[0] < 10 else "late")
control.faults([])
print("| cancel requests", sum(e["endpoint"] == "cancel" for e in control.journal()))
print("| uid", {uid})
"""


@pytest.mark.parametrize("call, own_handler", [
    ("model.solve_remote('')", False),
    ("model.solve_remote('')", True),
    ("v.SolveResult(UID, '')", False),
], ids=["solve", "solve-own-handler", "fetch"])
def test_ctrl_c_once_the_calculation_ended_ends_the_wait_for_its_result_without_a_cancel(calc_service, tmp_path,
                                                                                      finished_uid, call, own_handler):
    fetch = "UID" in call
    lines, output = run_script(calc_service, tmp_path, ENDED_CALL, own_handler=own_handler,
                               call=call.replace("UID", repr(finished_uid)),
                               uid=repr(finished_uid) if fetch else "model.get_calc_uid()")
    assert lines[-1].startswith("uid "), output
    uid = lines[-1][len("uid "):]
    ended = (f"Расчет {uid} завершен, но его результат не получен; его можно получить позже по идентификатору "
             f'{uid}: CreateSolveResult("{uid}", name_map), в Python SolveResult("{uid}", name_map).')
    assert lines[-2] == "cancel requests 0", output
    assert ended in output, output  # the client log, on the console
    if own_handler:
        assert lines[:2] == ["returned soon handler 1",
                             "text Solve is not successful. Reason: Ошибка: the operation was interrupted. " + ended], output
    else:
        assert lines[0] == "KeyboardInterrupt soon", output

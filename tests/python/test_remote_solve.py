"""Solving against the local calculation service: a MIP and an LP through Model, an LP through
MatrixModel, the asynchronous start, results fetched by identifier, the remote log, replies that
are no result, a missing API key, and Ctrl-C during a solve. Each synchronous solve waits at
least one 3-second poll."""
import base64
import os
import re
import subprocess
import sys
import time

import numpy as np
import pytest

import veloriumpy as v
from calc_service_fixture import SOURCE_DIR, calc_service  # noqa: F401 (a fixture)
from calc_service.testing import serve_log_rule  # noqa: E402 (calc_service_fixture puts tools/ on the path)
from hostile_names import HOSTILE_NAMES

# Integer optimum x = 4, y = 0, objective 20 (the relaxation's is 21).
MIP_LP = """Maximize
 obj: 5 x + 4 y
Subject To
 c1: 6 x + 4 y <= 24
 c2: x + 2 y <= 6
Generals
 x y
End
"""

# Optimum x = 3, y = 1, objective 11: c1 binds (dual 2), c2 does not, x's upper bound binds
# (reduced cost 1).
LP_LP = """Maximize
 obj: 3 x + 2 y
Subject To
 c1: x + y <= 4
 c2: x + 3 y <= 9
Bounds
 x <= 3
End
"""


def read_model(tmp_path, text):
    path = tmp_path / "model.lp"
    path.write_text(text)
    model = v.Model()
    model.set_bool_param("log_to_console", False)
    model.read(str(path))
    return model


def test_a_mip_with_a_name_map_and_start_values(calc_service, tmp_path):
    model = read_model(tmp_path, MIP_LP)
    x = model.get_variable("x")
    model.add_mip_start_values({"x": 3, "y": 1.0})
    name_map = str(tmp_path / "names.map")
    assert model.get_calc_uid() == ""
    result = model.solve_remote(name_map)

    assert result.get_solve_result() == v.solve_result.success
    assert result.get_solution_status() == v.solution_status.optimal
    assert (result.get_objective_value(), result.get_best_bound(), result.get_relative_gap()) == (20.0, 20.0, 0.0)
    assert result.get_variable_value(x) == result.get_variable_value("x") == 4.0
    assert result.get_variable_value("y") == 0.0
    assert result.get_expression_value(model.get_objective()) == 20.0
    assert result.get_expression_value(x * x + 1.0) == 17.0
    assert isinstance(result.get_nodes_count(), int) and isinstance(result.get_iterations_count(), int)
    assert result.get_solve_time() >= 0.0
    assert repr(result) == "Solve is successful.\nGap: 0 %.\nSolution is optimal\nObjective value: 20\nBest bound: 20"
    # A MIP's result has neither dual values nor reduced costs: it says so.
    with pytest.raises(v.VeloriumException, match="^Dual values недоступны для данной модели$"):
        result.get_dual_value("c1")
    with pytest.raises(v.VeloriumException, match="^Reduced costs недоступны для данной модели$"):
        result.get_reduced_cost(x)

    calc_uid = model.get_calc_uid()
    assert calc_uid and "x x0" in open(name_map).read()
    # The start values went up with the model, under the names the name map gave.
    bodies = [base64.b64decode(entry["body_base64"] or "") for entry in calc_service.control_client.journal()
              if entry["endpoint"] == "upload" and entry["calc_uid"] == calc_uid]
    assert any(b'filename="start.sol"' in body and b"\nx0 3\nx1 1\n" in body for body in bodies)
    solution_file = str(tmp_path / "result.sol")
    result.write_solution(solution_file)
    assert "x 4" in " ".join(open(solution_file).read().split())

    # The same calculation fetched by its identifier, named back through the map.
    fetched = v.SolveResult(calc_uid, name_map)
    assert (fetched.get_objective_value(), fetched.get_variable_value("x")) == (20.0, 4.0)
    assert repr(fetched) == repr(result)
    matrix_fetched = v.MatrixSolveResult(calc_uid, name_map)
    assert matrix_fetched.get_objective_value() == 20.0 and matrix_fetched.get_solution_vector().shape == (0,)
    assert model.get_remote_solve_log(calc_uid)


def test_start_values_keyed_by_variables_go_up_under_their_names(calc_service, tmp_path):
    model = read_model(tmp_path, MIP_LP)
    model.add_mip_start_values([(model.get_variable("x"), 3), (model.get_variable("y"), 1.0)])
    result = model.solve_remote("")
    assert result.get_objective_value() == 20.0
    bodies = [base64.b64decode(entry["body_base64"] or "") for entry in calc_service.control_client.journal()
              if entry["endpoint"] == "upload" and entry["calc_uid"] == model.get_calc_uid()]
    assert any(b'filename="start.sol"' in body and b"\nx 3\n" in body and b"\ny 1\n" in body for body in bodies)


def test_an_lp_gives_dual_values_and_reduced_costs(calc_service, tmp_path):
    model = read_model(tmp_path, LP_LP)
    result = model.solve_remote("")
    assert (result.get_objective_value(), result.get_variable_value("x"), result.get_variable_value("y")) == (11, 3, 1)
    c1 = model.get_constraint("c1")
    assert result.get_dual_value(c1) == result.get_dual_value("c1") == pytest.approx(2.0)
    assert result.get_dual_value("c2") == pytest.approx(0.0)
    assert result.get_reduced_cost("x") == result.get_reduced_cost(model.get_variable("x")) == pytest.approx(1.0)
    assert os.listdir(tmp_path) == ["model.lp"], "no name map for an empty path"
    # A name the result does not hold is refused, never read as 0.
    with pytest.raises(v.VeloriumException, match=r"^Переменная с именем \[X\] отсутствует$"):
        result.get_variable_value("X")
    with pytest.raises(v.VeloriumException, match=r"^Ограничение с именем \[c9\] отсутствует$"):
        result.get_dual_value("c9")
    # Quoted as every failure quotes a name: one line, bounded, nothing a terminal acts on.
    for name, shown in HOSTILE_NAMES.values():
        for query, text in [(result.get_variable_value, "Переменная с именем [{}] отсутствует"),
                            (result.get_reduced_cost, "Переменная с именем [{}] отсутствует"),
                            (result.get_dual_value, "Ограничение с именем [{}] отсутствует")]:
            with pytest.raises(v.VeloriumException) as caught:
                query(name)
            assert str(caught.value) == text.format(shown)


# An LP ranged row reads as two rows named r. Once the one the name finds is removed, the other
# is still found by name, in the model and in the result of a solve, with or without a name map:
# x = 3, y = 1, objective 11 either way; r's dual is 2 when it is the upper side (x + y <= 4).
RANGED_LP = """Maximize
 obj: 3 x + 2 y
Subject To
 r: x + y <= 4
 r: x + y >= 1
 c2: x + 3 y <= 9
Bounds
 x <= 3
End
"""


@pytest.mark.parametrize("with_name_map", [False, True], ids=["own names", "name map"])
def test_a_row_of_a_shared_name_has_its_values_by_name_once_the_other_goes(calc_service, tmp_path, with_name_map):
    model = read_model(tmp_path, RANGED_LP)
    model.remove(model.get_constraint("r"))
    r = model.get_constraint("r")
    dual = 2.0 if r.get_upper_bound() == 4.0 else 0.0
    result = model.solve_remote(str(tmp_path / "names.map") if with_name_map else "")
    assert result.get_solve_result() == v.solve_result.success
    assert (result.get_objective_value(), result.get_variable_value("x"), result.get_variable_value("y")) == (11, 3, 1)
    assert result.get_dual_value("r") == result.get_dual_value(r) == pytest.approx(dual)
    assert result.get_dual_value(model.get_constraint("r")) == pytest.approx(dual)
    assert result.get_dual_value("c2") == pytest.approx(0.0)


@pytest.mark.parametrize("with_name_map", [False, True], ids=["own names", "name map"])
def test_two_live_rows_of_a_shared_name_have_each_its_own_dual_value(calc_service, tmp_path, with_name_map):
    model = read_model(tmp_path, RANGED_LP)
    result = model.solve_remote(str(tmp_path / "names.map") if with_name_map else "")
    assert result.get_solve_result() == v.solve_result.success
    rows = [model.get_constraint(k) for k in range(model.get_constraints_count())]
    assert [row.get_name() for row in rows] == ["r", "r", "c2"]
    expected = [2.0 if row.get_upper_bound() == 4.0 else 0.0 for row in rows]
    assert sorted(expected) == [0.0, 0.0, 2.0]
    assert [result.get_dual_value(row) for row in rows] == pytest.approx(expected)
    assert result.get_dual_value("r") in (pytest.approx(0.0), pytest.approx(2.0))


def test_a_matrix_model_gives_the_services_solution_as_vectors(calc_service):
    model = v.MatrixModel()
    model.set_bool_param("log_to_console", False)
    model.add_variables(upper_bounds=[3.0, v.kVeloriumInf], obj_values=[3.0, 2.0], count=2)
    model.set_objective(q=[3.0, 2.0], sense=v.objective_sense.maximize)
    model.add_constraints(np.array([[1.0, 1.0], [1.0, 3.0]]), v.constraint_sense.less_equal, [4.0, 9.0])
    result = model.solve_remote()
    assert result.get_solve_result() == v.solve_result.success
    assert result.get_objective_value() == 11.0
    np.testing.assert_allclose(result.get_solution_vector(), [3.0, 1.0])
    np.testing.assert_allclose(result.get_dual_values_vector(), [2.0, 0.0], atol=1e-9)
    np.testing.assert_allclose(result.get_reduced_costs_vector(), [1.0, 0.0], atol=1e-9)
    first, second = result.get_solution_vector(), result.get_solution_vector()
    first[0] = -1.0
    assert second[0] == 3.0 and result.get_solution_vector()[0] == 3.0


def wait_until_ended(service, calc_uid):
    """Waits (bounded) until the service has ended the calculation."""
    for _ in range(600):
        if any(calc["calc_uid"] == calc_uid and calc["state"] in ("done", "error")
               for calc in service.control_client.calculations()):
            return
        time.sleep(0.05)
    pytest.fail(f"the calculation {calc_uid} did not end")


def test_an_asynchronous_start_returns_at_once_and_writes_its_name_map(calc_service, tmp_path):
    model = read_model(tmp_path, LP_LP)
    name_map = str(tmp_path / "later.map")
    assert model.solve_remote_async(name_map) is None
    calc_uid = model.get_calc_uid()
    assert calc_uid and "x x0" in open(name_map).read()
    assert any(calc["calc_uid"] == calc_uid for calc in calc_service.control_client.calculations())
    with pytest.raises(TypeError):
        model.get_remote_solve_log(calc_uid=calc_uid)
    with pytest.raises(v.VeloriumException, match="^Ошибка получения лога удаленных расчетов: "):
        model.get_remote_solve_log("no-such-calculation")
    with pytest.raises(v.VeloriumException, match=r"^Ошибка получения лога удаленных расчетов: the calculation "
                                                  r"identifier \[\.\./x\] is not valid: "):
        model.get_remote_solve_log("../x")
    # An identifier is data: one that would write a request of its own is refused, nothing sent.
    calc_service.control_client.clear_journal()
    hostile = v.SolveResult("X/status HTTP/1.1\r\nHost: h\r\n\r\nPATCH /api/v1/calculations/VICTIM HTTP/1.1\r\nX-Pad: ", "")
    refused = r"^Ошибка: the calculation identifier \[X/status HTTP/1\.1\?\?Host: h\?\?\?\?PATCH "
    with pytest.raises(v.VeloriumException, match=refused):
        hostile.get_solve_result()
    assert calc_service.control_client.journal() == []

    # Fetched later with the same map, every member reads under the model's own name; without
    # it, under the uploaded file's; and a name neither holds is refused, never 0.
    wait_until_ended(calc_service, calc_uid)
    fetched = v.SolveResult(calc_uid, name_map)
    assert (fetched.get_variable_value("x"), fetched.get_variable_value(model.get_variable("y"))) == (3, 1)
    assert v.SolveResult(calc_uid, "").get_variable_value("x0") == 3
    with pytest.raises(v.VeloriumException, match=r"^Переменная с именем \[x0\] отсутствует$"):
        fetched.get_variable_value("x0")
    missing = str(tmp_path / "missing.map")
    unread = v.SolveResult(calc_uid, missing)
    reason = re.escape(f"Невозможно прочитать файл [{missing}]: No such file or directory")
    with pytest.raises(v.VeloriumException, match=f"^{reason}$"):
        unread.get_solve_result()
    assert re.fullmatch("Solve is not successful. Reason: " + reason, repr(unread))


def test_a_log_fetched_by_its_identifier_is_whole_or_fails(calc_service, tmp_path):
    """The whole log, in as many requests as its replies' ranges ask for, or a failure that says
    why: never a part of it given as all of it (behind a cache keyed without the range, the fetch
    right after a solve gets the 206 of the solve's last piece, "bytes 6400-22399/22400")."""
    control = calc_service.control_client
    whole = "".join(f"строка {k:06d}: {'ж' * 29}\n" for k in range(1, 281))  # 22,400 bytes
    control.status_script([{"status": "done", "log_full": True}])
    control.log_script([whole])
    try:
        model = read_model(tmp_path, LP_LP)
        assert model.solve_remote("").get_objective_value() == 11
    finally:
        control.status_script([])
        control.log_script([])
    uid = model.get_calc_uid()

    try:
        control.faults([serve_log_rule({"start": 6400})])
        with pytest.raises(v.VeloriumException, match="^Ошибка получения лога удаленных расчетов: the log did not come "
                                                      "whole: the log's reply starts at byte 6400, after the 0 bytes "
                                                      "held\n$"):
            model.get_remote_solve_log(uid)
        # A 206 of the log's first 1,000 bytes, then slices of what is left: followed to its end.
        control.faults([serve_log_rule({"start": 0, "slice": 1000}, attempts=[1]), serve_log_rule({"slice": 1000})])
        assert model.get_remote_solve_log(uid) == whole
    finally:
        control.faults([])


@pytest.mark.parametrize("faults, is_the_result", [
    # Interim replies come before the real one and are skipped.
    ([{"endpoint": "result", "action": "interim", "codes": [100, 103]},
      {"endpoint": "details", "action": "interim"}], True),
    # Neither a 307's body nor a second redirect is a result, however it looks.
    ([{"endpoint": "result", "action": "status", "code": 307,
       "body": "# Velorium Solution File Version 1.1\n\n# Objective Value 99\n# Columns 2\nx 9\ny 9\n"}], False),
    ([{"endpoint": "result", "action": "redirect"}, {"endpoint": "storage_result", "action": "redirect"}], False),
])
def test_only_the_real_reply_is_read_as_the_result(calc_service, tmp_path, faults, is_the_result):
    model = read_model(tmp_path, LP_LP)
    calc_service.control_client.faults(faults)
    try:
        result = model.solve_remote("")
    finally:
        calc_service.control_client.faults([])
    if is_the_result:
        assert result.get_solve_result() == v.solve_result.success
        assert (result.get_objective_value(), result.get_variable_value("x"), result.get_variable_value("y")) == (11, 3, 1)
    else:
        try:
            outcome = result.get_solve_result()
        except v.VeloriumException:
            outcome = None
        assert outcome != v.solve_result.success
        assert result.get_objective_value() != 99


def test_without_an_api_key_the_result_says_so(calc_service, tmp_path, monkeypatch):
    monkeypatch.delenv("X_API_KEY")
    model = read_model(tmp_path, LP_LP)
    result = model.solve_remote("")
    assert result.get_solve_result() == v.solve_result.remote_api_key_not_set
    assert repr(result) == "Solve is not successful. Reason: X_API_KEY not set"


CTRL_C_SCRIPT = """
import os, signal, sys, threading, time
sys.path.insert(0, {tools!r})
import veloriumpy as v
from calc_service.testing import ControlClient, read_control_token

control = ControlClient({control!r}, read_control_token({state!r}))
control.clear_journal()
control.faults({faults!r})
control.hold(30)  # the calculation stays "calculating" until it is cancelled
model = v.Model()
model.set_bool_param("log_to_console", False)
model.set_string_param("temp_folder_path", {temp!r})
model.read({model!r})

def interrupt_when_ready():
    for _ in range(300):
        if {ready}:
            os.kill(os.getpid(), signal.SIGINT)
            return
        time.sleep(0.1)

threading.Thread(target=interrupt_when_ready, daemon=True).start()
start = time.monotonic()
try:
    model.solve_remote("")
    print("solve_remote returned")
except KeyboardInterrupt:
    print("KeyboardInterrupt from solve_remote", "at once" if time.monotonic() - start < 25 else "late")
calc = [c for c in control.calculations() if c["calc_uid"] == model.get_calc_uid()][0]
print("state", calc["state"], calc["minor"], "cancel requests", calc["cancel_requests"])
print("files left", os.listdir({temp!r}))
control.hold(0)
control.faults([])
try:
    os.kill(os.getpid(), signal.SIGINT)
    time.sleep(5)
    print("no KeyboardInterrupt")
except KeyboardInterrupt:
    print("KeyboardInterrupt")
"""


@pytest.mark.parametrize("moment, faults, ready", [
    # From the first poll on: the calculation is cancelled and the wait ends with it.
    ("waiting", [], 'any(c["state"] == "calculating" and c["status_requests"] for c in control.calculations())'),
    # The upload stops at once (the service would hold it 60 s) and the calculation is cancelled.
    ("uploading", [{"endpoint": "upload", "action": "delay", "delay": 60}],
     'any(e["endpoint"] == "upload" for e in control.journal())'),
])
def test_ctrl_c_during_a_solve_cancels_the_calculation_and_raises_keyboard_interrupt(calc_service, tmp_path, moment,
                                                                                     faults, ready):
    model_file = tmp_path / "model.lp"
    model_file.write_text(LP_LP)
    temp = tmp_path / "temp"
    temp.mkdir()
    script = CTRL_C_SCRIPT.format(tools=os.path.join(SOURCE_DIR, "tools"), control=calc_service.control,
                                  state=calc_service.state, faults=faults, temp=str(temp), model=str(model_file), ready=ready)
    finished = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120,
                              env=dict(os.environ))
    assert finished.returncode == 0, finished.stderr
    # Python's own handler is back after the call, and got the interrupt the solve caught.
    assert finished.stdout.splitlines() == [
        "KeyboardInterrupt from solve_remote at once",
        "state error CANCELLED cancel requests 1",
        "files left []",
        "KeyboardInterrupt",
    ], moment


# A failed remote solve says why where the program looks: in the result's text (catalogue text
# first, then the reason the client logged), which repr() shows and get_solve_result() raises.
@pytest.mark.parametrize("failure, reason", [
    ("nobody listens", "connecting: Connection refused"),
    ("an untrusted certificate", "certificate verify failed"),
    ("404", "Http result : 404"),
])
def test_a_failed_solve_says_why_and_repr_never_raises(calc_service, tmp_path, monkeypatch, failure, reason):
    if failure == "nobody listens":
        monkeypatch.setenv("NIMBROVA_TEST_SERVER_ADDRESS", "https://127.0.0.1:1/api/v1/calculations/")
    elif failure == "an untrusted certificate":
        monkeypatch.delenv("VELORIUM_TEST_ROOTS")
    else:
        calc_service.control_client.faults([{"endpoint": "create", "action": "status", "code": 404}])
    try:
        result = read_model(tmp_path, LP_LP).solve_remote("")
    finally:
        calc_service.control_client.faults([])
    text = repr(result)
    assert text.startswith("Solve is not successful. Reason: Ошибка: ") and reason in text, text
    assert str(result) == text
    with pytest.raises(v.VeloriumException, match=re.escape(reason)) as raised:
        result.get_solve_result()
    assert text == "Solve is not successful. Reason: " + str(raised.value)
    with pytest.raises(v.VeloriumException, match="^Результат не содержит решения: Ошибка: "):
        result.get_variable_value("x")


def test_a_calculation_the_service_cancelled_says_so_without_an_exception(calc_service, tmp_path):
    # The service ends the calculation as cancelled though the client asked for nothing.
    calc_service.control_client.status_script([{"status": "error", "minor": "CANCELLED"}])
    try:
        result = read_model(tmp_path, LP_LP).solve_remote("")
    finally:
        calc_service.control_client.status_script([])
    assert result.get_solve_result() == v.solve_result.fail
    assert repr(result) == ("Solve is not successful. Reason: Вычисления отменены вычислительным сервисом: "
                            "вызывающая программа отмену не запрашивала.")
    with pytest.raises(v.VeloriumException, match="^Результат не содержит решения: Вычисления отменены вычислительным"):
        result.get_variable_value("x")


def test_an_infeasible_model_has_no_values_to_read(calc_service, tmp_path):
    model = read_model(tmp_path, LP_LP)
    model.add_constraint(model.get_variable("x") >= 4, "x_at_least_4")  # its bound is 3
    result = model.solve_remote("")
    assert result.get_solve_result() == v.solve_result.success
    assert result.get_solution_status() == v.solution_status.infeasible
    no_solution = "^Результат не содержит решения: вычисления завершены со статусом решения infeasible$"
    with pytest.raises(v.VeloriumException, match=no_solution):
        result.get_variable_value("x")
    with pytest.raises(v.VeloriumException, match=no_solution):
        result.get_expression_value(model.get_objective())
    # Neither a constant's value nor a file of no values passes for a solution.
    for constant in (v.LinearExpression() + 5.0, v.QuadExpression() + 5.0):
        with pytest.raises(v.VeloriumException, match=no_solution):
            result.get_expression_value(constant)
    with pytest.raises(v.VeloriumException, match=no_solution):
        result.write_solution(str(tmp_path / "solution.sol"))
    assert not (tmp_path / "solution.sol").exists()


# A reply that is no result text (an expired storage address's page, a text cut short, NaN)
# is a failed result with its reason: for a result fetched by its identifier too.
@pytest.mark.parametrize("reply, reason", [
    ({"action": "empty"}, "the calculation's result text is empty"),
    ({"action": "status", "code": 200, "body": "<html><body>Request has expired</body></html>"},
     'the calculation\'s result text does not begin with "# Velorium Solution File Version 1.1"'),
    ({"action": "status", "code": 200, "body": "# Velorium Solution File Version 1.1\n\n# Columns  2\nx0 nan\nx1 1\n"},
     'the calculation\'s result text has NaN for "x0" (line 4)'),
    ({"action": "status", "code": 200, "body": "# Velorium Solution File Version 1.1\n\n# Columns  3\nx 99\nx 3\ny 1\n"},
     "the calculation's result text names the column [x] twice"),
    ({"action": "status", "code": 200, "body": "# Velorium Solution File Version 1.1\n\n# Columns  2\nx 3\n 1\n"},
     'the calculation\'s result text holds a value without a name (line 5: "1")'),
    ({"action": "status", "code": 200, "body": "# Velorium Solution File Version 1.1\n\n# Columns  2\nx 3\ny -Infinity\n"},
     'the calculation\'s result text has a value that is not finite for "y" (line 5: "-Infinity")'),
    # A compressed reply: its bytes are quoted escaped, so the text (and repr) is valid UTF-8.
    ({"action": "status", "code": 200, "body_base64": base64.b64encode(b"\x1f\x8b\x08\x00\xff\xfe\n").decode()},
     'the calculation\'s result text does not begin with "# Velorium Solution File Version 1.1" but with '
     '"?\\x8B??\\xFF\\xFE"'),
], ids=["empty", "html", "nan", "twice", "no-name", "infinite", "not-utf-8"])
def test_a_result_text_that_is_none_is_a_failed_result(calc_service, tmp_path, reply, reason):
    model = read_model(tmp_path, LP_LP)
    model.solve_remote_async("")
    calc_uid = model.get_calc_uid()
    wait_until_ended(calc_service, calc_uid)
    calc_service.control_client.faults([dict(reply, endpoint="result")])
    try:
        fetched = v.SolveResult(calc_uid, "")
        matrix_fetched = v.MatrixSolveResult(calc_uid, "")
    finally:
        calc_service.control_client.faults([])
    for result in (fetched, matrix_fetched):
        assert repr(result).startswith("Solve is not successful. Reason: Ошибка: " + reason), repr(result)
        with pytest.raises(v.VeloriumException, match="^Ошибка: " + re.escape(reason)):
            result.get_solve_result()
    with pytest.raises(v.VeloriumException, match="^Результат не содержит решения: Ошибка: "):
        fetched.get_variable_value("x")
    with pytest.raises(v.VeloriumException, match="^Результат не содержит решения: Ошибка: "):
        matrix_fetched.get_solution_vector()


def test_a_solution_that_names_a_column_the_model_lacks_is_a_failed_result(calc_service, tmp_path):
    model = read_model(tmp_path, LP_LP)
    calc_service.control_client.faults([{"endpoint": "result", "action": "status", "code": 200,
                                         "body": "# Velorium Solution File Version 1.1\n\n# Columns  2\nx 3\nz 7\n"}])
    try:
        result = model.solve_remote("")
    finally:
        calc_service.control_client.faults([])
    uid = model.get_calc_uid()
    # The calculation ended all the same: the text says how to fetch its result later.
    reason = ("Ошибка: the calculation's result text names the column [z], which the uploaded model lacks. "
              f"Расчет {uid} завершен, но его результат не получен; его можно получить позже по идентификатору "
              f'{uid}: CreateSolveResult("{uid}", name_map), в Python SolveResult("{uid}", name_map).')
    assert repr(result) == "Solve is not successful. Reason: " + reason
    with pytest.raises(v.VeloriumException, match="^Результат не содержит решения: " + re.escape(reason) + "$"):
        result.get_variable_value("x")


GONE = "которую получил расчет, удалена из модели"


def test_a_matrix_results_vectors_hold_the_members_the_calculation_was_given(calc_service):
    model = v.MatrixModel()
    model.set_bool_param("log_to_console", False)

    def fill():
        model.add_variables(lower_bounds=0.0, upper_bounds=np.array([3.0, 4.0]), obj_values=0.0, count=2)
        model.set_objective(q=np.array([1.0, 1.0]), sense=v.objective_sense.maximize)
        model.add_constraints(np.array([[1.0, 1.0]]), v.constraint_sense.less_equal, [10.0])

    fill()
    result = model.solve_remote()
    assert result.get_objective_value() == 7.0
    duals = result.get_dual_values_vector()  # asked before the changes, the others only after
    model.add_variables(lower_bounds=5.0, upper_bounds=9.0, obj_values=0.0, count=3)
    model.add_constraints(np.array([[1.0, 0.0, 1.0, 0.0, 0.0]]), v.constraint_sense.greater_equal, [5.0])
    np.testing.assert_allclose(result.get_solution_vector(), [3.0, 4.0])
    assert len(result.get_reduced_costs_vector()) == 2
    np.testing.assert_array_equal(result.get_dual_values_vector(), duals)
    assert len(duals) == 1
    model.clear()
    fill()  # the same members again, but not those the calculation was given
    for vector in (result.get_solution_vector, result.get_reduced_costs_vector):
        with pytest.raises(v.VeloriumException, match=GONE):
            vector()
    with pytest.raises(v.VeloriumException, match="которое получил расчет, удалено из модели"):
        result.get_dual_values_vector()


# A writer may leave out zero entries: a row or column that a section of dual values or reduced
# costs lacks is 0.0 there; a row the model lacks refuses the vector, naming it.
@pytest.mark.parametrize("duals, dual_values", [("C#0 2\n", [2.0, 0.0]), ("C#9 2\n", "C#9")],
                         ids=["a row lacking", "only rows the model lacks"])
def test_a_matrix_results_vector_of_a_section_that_lacks_a_member_has_0_there(calc_service, duals, dual_values):
    model = v.MatrixModel()
    model.set_bool_param("log_to_console", False)
    model.add_variables(upper_bounds=[3.0, v.kVeloriumInf], obj_values=[3.0, 2.0], count=2)
    model.add_constraints(np.array([[1.0, 1.0], [1.0, 3.0]]), v.constraint_sense.less_equal, [4.0, 9.0])
    body = ("# Velorium Solution File Version 1.1\n\n# Objective Value 11\n# Dual Solution\n" + duals +
            "# Reduced Costs\nx#0 1\n# Columns  2\nx#0 3\nx#1 1\n")
    calc_service.control_client.faults([{"endpoint": "result", "action": "status", "code": 200, "body": body}])
    try:
        result = model.solve_remote()
    finally:
        calc_service.control_client.faults([])
    np.testing.assert_allclose(result.get_solution_vector(), [3.0, 1.0])
    if isinstance(dual_values, str):
        with pytest.raises(v.VeloriumException, match=r"^Ограничение с именем \[" + re.escape(dual_values) + r"\] отсутствует$"):
            result.get_dual_values_vector()
    else:
        np.testing.assert_array_equal(result.get_dual_values_vector(), dual_values)
    np.testing.assert_array_equal(result.get_reduced_costs_vector(), [1.0, 0.0])


# A calculation's log is the service's text, whole: NUL bytes stay (a str holds them), and bytes
# that are not UTF-8 come back as replacement characters, after a NUL as before it, as in every
# other text the module turns into a str, instead of UnicodeDecodeError.
@pytest.mark.parametrize("log", [
    b"Solving\n\tbad byte \xff, cut \xe4\xb8\nok \xd0\xb6\n",
    b"line 1 before a NUL: a\0b ...\nline 2\0\0 after two\n\0",
    b"before a NUL\0 bad byte \xff, cut \xe4\xb8\nok \xd0\xb6\0",
], ids=["not UTF-8", "NUL bytes", "not UTF-8 after a NUL"])
def test_a_log_is_returned_whole_with_replacement_characters(calc_service, tmp_path, log):
    model = read_model(tmp_path, LP_LP)
    calc_service.control_client.faults([{"endpoint": "log", "action": "status", "code": 200,
                                         "body_base64": base64.b64encode(log).decode()}])
    try:
        text = model.get_remote_solve_log("calculation")
    finally:
        calc_service.control_client.faults([])
    assert text == log.decode("utf-8", "replace")


# Once the calculation ended, its result never waits on its log, however the log's last request
# fails: at once (a gateway answering every log request 503 or 429), slowly (a gateway's 504
# after its read timeout), never (held without a reply) or a byte at a time: each solve has the
# right numbers within 20 s of the poll that saw the calculation end (a log request's bound of
# 10 s, and seconds to spare), at the default remote_timeout too. Counted on the service's
# clock from that poll: how long the service took to solve, which a loaded machine makes
# longer, is not the client's wait on the log.
@pytest.mark.parametrize("rule, remote_timeout, bound", [
    ({"endpoint": "log", "action": "status", "code": 503}, 60, 20),
    ({"endpoint": "log", "action": "status", "code": 429, "retry_after": "100000"}, 60, 20),
    ({"endpoint": "log", "action": "status", "code": 504, "delay": 15}, 60, 20),
    ({"endpoint": "log", "action": "hold"}, 300, 20),
    ({"endpoint": "log", "action": "drip", "every": 2}, 300, 20),
])
def test_a_log_that_cannot_be_had_never_holds_the_result(calc_service, tmp_path, rule, remote_timeout, bound):
    model = read_model(tmp_path, LP_LP)
    model.set_int_param("remote_timeout", remote_timeout)
    control = calc_service.control_client
    control.faults([rule])
    control.clear_journal()
    try:
        result = model.solve_remote("")
        journal = control.journal()
    finally:
        control.faults([])
    assert result.get_solve_result() == v.solve_result.success, repr(result)
    assert (result.get_objective_value(), result.get_variable_value("x")) == (11, 3)
    times = {endpoint: [entry["time"] for entry in journal if entry["endpoint"] == endpoint]
             for endpoint in ("status", "details")}
    assert times["details"][0] - times["status"][-1] < bound, times


# A gateway that refuses the result or the log address answers 401 or 403 to a request sent
# with the key that the status polls pass with: the refusal is told by its status and address,
# never as a wrong key, and a result of a calculation that ended says how to fetch it later.
def test_a_refused_result_or_log_address_is_told_by_its_status_never_as_a_wrong_key(calc_service, tmp_path):
    control = calc_service.control_client
    model = read_model(tmp_path, LP_LP)
    name_map = str(tmp_path / "refused.map")
    control.faults([{"endpoint": "result", "action": "status", "code": 403}])
    try:
        solved = model.solve_remote(name_map)
        calc_uid = model.get_calc_uid()
        fetched = v.SolveResult(calc_uid, name_map)
        control.faults([{"endpoint": "log", "action": "status", "code": 401}])
        with pytest.raises(v.VeloriumException) as refused_log:
            model.get_remote_solve_log(calc_uid)
    finally:
        control.faults([])
    address = calc_service.base + calc_uid
    for result in (solved, fetched):
        text = repr(result)
        assert f"Http result : 403 (Forbidden) from {address}/result" in text, text
        assert f'SolveResult("{calc_uid}", name_map)' in text, text
        assert "X_API_KEY" not in text, text
        with pytest.raises(v.VeloriumException, match=re.escape("Http result : 403 (Forbidden)")):
            result.get_solve_result()
    assert f"Http result : 401 (Unauthorized) from {address}/log" in str(refused_log.value)
    assert "X_API_KEY" not in str(refused_log.value)
    assert v.SolveResult(calc_uid, name_map).get_variable_value("x") == 3  # the refusal was the gateway's

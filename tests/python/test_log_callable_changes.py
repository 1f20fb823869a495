"""A log callable that acts on the model while an addition warns about a name given again:
the warning comes between the name's look-up and the change, so the callable may not use the
model there, and the addition completes or fails as a whole whatever the callable does."""
import signal
import sys

import pytest

import veloriumpy as v
from background import in_background

MID_CHANGE = ("Модель передаёт строку лога из середины своего изменения; модель и её объекты нельзя "
              "использовать в функции лога, пока изменение не закончится")


def base_model():
    """Variables x, y and x_0, the row c: x + y <= 1. The test keeps no handle to them."""
    m = v.Model()
    m.set_bool_param("log_to_console", False)
    for name in ("x", "y", "x_0"):
        m.add_variable(0.0, 1.0, 1.0, v.variable_type.continuous, name)
    m.add_constraint(m.get_variable("x") + m.get_variable("y") <= 1.0, "c")
    return m


def var(m, name):
    return m.get_variable(name)


# Each addition warns once or more; the counts (variables, rows, general constraints) and names
# that the model holds afterwards, and a check of what the call returned against the model.
WARNINGS = {
    "variable name given again": (
        lambda m: m.add_variable(0.0, 2.0, 0.0, v.variable_type.continuous, "x"),
        (3, 1, 0), lambda m, out: out.get_name() == "x" and var(m, "x").get_upper_bound() == 2.0),
    "row name given again": (
        lambda m: m.add_constraint(var(m, "x") - var(m, "y"), v.constraint_sense.greater_equal, 0.5, "c"),
        (3, 2, 0), lambda m, out: out.get_name() == "c#1" and m.get_constraint("c#1").get_lower_bound() == 0.5),
    "constraint object given a row's name": (
        lambda m: m.add_constraint(var(m, "x") - var(m, "y") >= 0.5, "c"),
        (3, 2, 0), lambda m, out: out.get_name() == "c#1" and m.get_constraint(1).get_name() == "c#1"),
    "general constraint named like a row": (
        lambda m: m.add_general_constraint(var(m, "x") + 1.0, var(m, "y"), "c"),
        (3, 1, 1), lambda m, out: out.get_name() == "c#1" and m.get_general_constraint(0).get_name() == "c#1"),
    "add_constraints": (
        lambda m: m.add_constraints({"c": var(m, "x") + var(m, "x_0") <= 1.5}),
        (3, 2, 0), lambda m, out: out is None and m.get_constraint("c#1").get_upper_bound() == 1.5),
    "variable list": (
        lambda m: m.continuous_var_list([0, 1], 0.0, 3.0, "x"),
        (4, 1, 0), lambda m, out: [x.get_name() for x in out] == ["x_0", "x_1"] and
        [var(m, n).get_upper_bound() for n in ("x_0", "x_1")] == [3.0, 3.0]),
}


def add_many(m):
    for i in range(200):
        m.add_variable(var_name=f"late{i}")


# What the callable tries on the first warning; none of it may happen in the middle of the change.
ACTIONS = {
    "clear": lambda m, lp: m.clear(),
    "read": lambda m, lp: m.read(lp),
    "remove the variable replaced": lambda m, lp: m.remove(m.get_variable("x")),
    "remove the row": lambda m, lp: m.remove(m.get_constraint("c")),
    "add many members": lambda m, lp: add_many(m),
    "count the variables": lambda m, lp: m.get_variables_count(),
    "raise": None,
}


def written_and_read_back(m, path):
    """The model written to LP and read into a new one: its counts and names."""
    m.write_lp(str(path))
    again = v.Model()
    again.set_bool_param("log_to_console", False)
    again.read(str(path))
    variables = sorted(again.get_variable(i).get_name() for i in range(again.get_variables_count()))
    rows = sorted(again.get_constraint(i).get_name() for i in range(again.get_constraints_count()))
    return variables, rows


@pytest.mark.parametrize("action", ACTIONS)
@pytest.mark.parametrize("warning", WARNINGS)
def test_a_callable_that_acts_on_the_model_leaves_the_addition_whole(tmp_path, monkeypatch, warning, action):
    add, counts, returned_matches = WARNINGS[warning]
    other = tmp_path / "other.lp"
    other.write_text("Minimize\n obj: z\nSubject To\n r: z >= 1\nEnd\n")
    m = base_model()
    refusals, unraisable = [], []
    monkeypatch.setattr(sys, "unraisablehook", unraisable.append)

    def on_log(line):
        if not line or refusals:
            return
        if ACTIONS[action] is None:
            refusals.append("raised")
            raise ValueError("the callable fails")
        try:
            ACTIONS[action](m, str(other))
            refusals.append("done")
        except v.VeloriumException as error:
            refusals.append(str(error))

    m.set_log_callback(on_log)
    out = add(m)
    m.set_log_callback(None)

    if ACTIONS[action] is None:
        assert refusals == ["raised"]
        assert len(unraisable) == 1 and type(unraisable[0].exc_value) is ValueError
    else:
        assert refusals == [MID_CHANGE]
        assert unraisable == []
    assert (m.get_variables_count(), m.get_constraints_count(), m.get_general_constraints_count()) == counts
    assert returned_matches(m, out)
    variables, rows = written_and_read_back(m, tmp_path / "model.lp")
    assert len(variables) == counts[0]
    assert rows == sorted(m.get_constraint(i).get_name() for i in range(counts[1]))


def test_a_refused_call_inside_the_callable_changes_nothing_and_the_model_serves_afterwards(quiet_model):
    m = quiet_model
    m.add_variable(var_name="x")
    outcome = []

    def on_log(line):
        if line:
            with pytest.raises(v.VeloriumException, match="середины своего изменения"):
                m.add_variable(var_name="inside")
            outcome.append(m.get_variables_count)  # a bound method only: no call in the middle

    m.set_log_callback(on_log)
    m.add_variable(var_name="x")
    m.set_log_callback(None)
    assert len(outcome) == 1 and outcome[0]() == 1
    assert m.add_variable(var_name="after").get_name() == "after" and m.get_variables_count() == 2


def test_lines_of_an_operation_that_changes_nothing_still_let_the_callable_add(quiet_model):
    m = quiet_model
    added = []

    def on_log(line):
        if line and not added:
            added.append(m.add_variable(var_name="from_the_log").get_name())

    m.set_log_callback(on_log)
    with pytest.raises(v.VeloriumException):
        m.set_int_param("remote_timeout", 5)  # refused, with one log line
    assert added == ["from_the_log"] and m.get_variables_count() == 1


def test_ctrl_c_in_the_callable_during_a_completed_addition_reaches_the_program():
    m = v.Model()
    m.set_bool_param("log_to_console", False)
    m.add_variable(0.0, 1.0, 1.0, v.variable_type.continuous, "x0")

    def on_log(line):
        if line:
            raise KeyboardInterrupt

    m.set_log_callback(on_log)
    interrupted = False
    try:
        m.add_variable(0.0, 2.0, 1.0, v.variable_type.continuous, "x0")
        for _ in range(1000):  # the interrupt is taken at the next check of the interpreter
            pass
    except KeyboardInterrupt:
        interrupted = True
    assert interrupted
    # The addition itself completed: the variable was replaced.
    assert m.get_variables_count() == 1
    assert m.get_variable("x0").get_upper_bound() == 2.0


def raise_on_warnings(*failures):
    """A log callable that raises the given exceptions on the first warnings, one each."""
    pending = list(failures)

    def on_log(line):
        if line and pending:
            raise pending.pop(0)

    return on_log


def with_sigint_handler(handler, work):
    previous = signal.signal(signal.SIGINT, handler)
    try:
        return work()
    finally:
        signal.signal(signal.SIGINT, previous)


def in_worker_thread(work):
    thread, outcome = in_background(work)
    thread.join()
    return outcome["result"]


def raised_by(work):
    try:
        work()
    except BaseException as error:  # the test looks at it
        return error
    return None


# Where the addition runs: the main thread under the default SIGINT handler, one that ignores
# SIGINT, a handler of the program's own, or a worker thread.
PLACES = {
    "default handler": lambda work: work(),
    "SIGINT ignored": lambda work: with_sigint_handler(signal.SIG_IGN, work),
    "own handler": lambda work: with_sigint_handler(lambda *_: pytest.fail("the SIGINT handler was called"), work),
    "worker thread": in_worker_thread,
}


@pytest.mark.parametrize("place", PLACES)
@pytest.mark.parametrize("interrupt, check", [
    (KeyboardInterrupt, lambda error: type(error) is KeyboardInterrupt),
    (SystemExit(3), lambda error: type(error) is SystemExit and error.code == 3),
], ids=["KeyboardInterrupt", "SystemExit(3)"])
def test_an_interrupt_in_the_callable_mid_addition_is_raised_by_the_call_in_its_thread(monkeypatch, place,
                                                                                        interrupt, check):
    unraisable = []
    monkeypatch.setattr(sys, "unraisablehook", unraisable.append)
    m = base_model()
    m.set_log_callback(raise_on_warnings(interrupt))
    main_interrupted = False
    try:
        raised = PLACES[place](lambda: raised_by(lambda: m.add_variable(0.0, 2.0, 0.0, v.variable_type.continuous, "x")))
        for _ in range(1000):  # a simulated SIGINT would be taken here
            pass
    except KeyboardInterrupt:
        main_interrupted = True
    m.set_log_callback(None)
    assert check(raised) and not main_interrupted and unraisable == []
    # The addition itself completed: the variable was replaced.
    assert m.get_variables_count() == 3 and var(m, "x").get_upper_bound() == 2.0


@pytest.mark.parametrize("interrupt", [KeyboardInterrupt, SystemExit])
def test_an_interrupt_wins_over_an_exception_raised_earlier_in_the_same_call(monkeypatch, interrupt):
    unraisable = []
    monkeypatch.setattr(sys, "unraisablehook", unraisable.append)
    m = base_model()
    m.add_constraint(var(m, "x") <= 1.0, "d")
    m.set_log_callback(raise_on_warnings(RuntimeError("first warning"), interrupt))
    with pytest.raises(interrupt):
        m.add_constraints({"c": var(m, "x") >= 0.5, "d": var(m, "y") >= 0.5})
    m.set_log_callback(None)
    # The earlier failure is reported, not lost; both rows were added.
    assert [type(report.exc_value) for report in unraisable] == [RuntimeError]
    assert m.get_constraints_count() == 4

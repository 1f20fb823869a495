"""A constraint has no truth value. Taken as true, a chained comparison would keep its second
constraint alone and every look-up by == would take a variable for any other; each form raises
TypeError with a hint instead."""
import warnings

import numpy as np
import pytest

import veloriumpy as v

HINT = "a constraint has no truth value: for a range write add_constraint(expr, lower, upper) or two constraints"


@pytest.fixture
def names():
    m = v.Model()
    m.set_bool_param("log_to_console", False)
    x, y, a, b, c, z = (m.add_variable(var_name=name) for name in "xyabcz")
    return {"v": v, "np": np, "m": m, "x": x, "y": y, "a": a, "b": b, "c": c, "z": z,
            "g": v.MathFunc.exp(x)}


FORMS = [
    "1 <= x + y <= 3",
    "x + y <= 3 <= 4",
    "bool(x <= 1)",
    "bool(x >= 1)",
    "bool(x == 1)",
    "bool(x + y == x)",
    "bool(x * y <= 1)",
    "not (x <= 1)",
    "(x <= 1) and (y <= 1)",
    "(x <= 1) or (y <= 1)",
    "a != b",
    "c in [a]",
    "c in [a, b, c]",
    "[a, b, c].index(c)",
    "[a, b, c].remove(c)",
    "[a, b, c].count(c)",
    "bool(z == g)",
    "(z == g) and True",
]


@pytest.mark.parametrize("form", FORMS)
def test_every_form_that_asks_a_constraint_for_its_truth_raises(names, form):
    with pytest.raises(TypeError) as raised:
        exec(form, names)
    assert str(raised.value) == HINT
    assert names["m"].get_constraints_count() == 0


def test_np_isin_reports_the_refusal_rather_than_finding_every_variable(names):
    # numpy turns an elementwise == that raises into its DeprecationWarning (and False).
    haystack = np.array([names["a"]], dtype=object)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(DeprecationWarning) as raised:
            np.isin(np.array([names["c"]], dtype=object), haystack)
    assert str(raised.value.__cause__) == HINT


def test_identity_still_answers_first(names):
    x, a, b, c = names["x"], names["a"], names["b"], names["c"]
    assert x in [x]
    assert [a, b, c].index(a) == 0
    assert (x <= 1) is not None
    # A range and two constraints, as the hint says.
    m = names["m"]
    m.add_constraint(x + a, 1.0, 3.0, "range")
    assert m.get_constraints_count() == 1

"""Model's solving and start values without a calculation service: what is refused before any
request, and what the start values take."""
import fractions

import numpy as np
import pytest

import veloriumpy as v

LOCAL_SOLVE = "Локальное решение моделей не предусмотрено в данной версии."


def test_a_local_solve_is_refused(quiet_model):
    with pytest.raises(v.VeloriumException) as caught:
        quiet_model.solve()
    assert str(caught.value) == LOCAL_SOLVE
    assert quiet_model.get_calc_uid() == ""


@pytest.mark.parametrize("call", [
    lambda m: m.solve_remote(),
    lambda m: m.solve_remote_async(None),
    lambda m: m.get_remote_solve_log(None),
    lambda m: m.get_remote_solve_log(calc_uid="x"),
    lambda m: m.add_mip_start_values(None),
    lambda m: m.add_mip_start_values(5),
    lambda m: v.SolveResult(),
    lambda m: v.SolveResult(None, ""),
    lambda m: v.SolveResult("", "").get_variable_value(None),
    lambda m: v.SolveResult("", "").get_variable_value(1.0),
    lambda m: v.SolveResult("", "").get_reduced_cost(None),
    lambda m: v.SolveResult("", "").get_dual_value(None),
    lambda m: v.SolveResult("", "").write_solution(None),
    lambda m: v.SolveResult("", "").get_expression_value(m.get_variable(0)),
    lambda m: v.SolveResult("", "").get_expression_value(expr=m.get_objective()),
])
def test_arguments_that_match_no_overload(quiet_model, call):
    quiet_model.add_variable(var_name="x")
    with pytest.raises(TypeError):
        call(quiet_model)


@pytest.mark.parametrize("values", [
    {}, {"x": 1, "y": 2.5}, {"x": True}, {"x": 3000000000}, {"y": -2 ** 70},
    {"x": np.float32(2.5), "y": np.int64(3), "z": fractions.Fraction(1, 4)}, {b"x": 1.0}])
def test_start_values_of_every_accepted_kind(quiet_model, values):
    quiet_model.add_mip_start_values(values)
    quiet_model.clear_mip_start_values()


# A key that is no name or variable, a value that is no real number: a program that wrote
# {index: value} or {"y": "7"} hears of it rather than losing the start value.
WRONG_START_VALUES = {
    "int key": ({5: 1.0}, TypeError, r"^add_mip_start_values\(\) takes names or variables as keys, not 'int'$"),
    "tuple key": ({(1, 2): 4.0}, TypeError, "not 'tuple'"),
    "None key": ({None: 1.0}, TypeError, "not 'NoneType'"),
    "text value": ({"y": "seven"}, TypeError, r"^add_mip_start_values\(\) takes real numbers as values, not 'str'$"),
    "None value": ({"y": None}, TypeError, "not 'NoneType'"),
    "complex value": ({"y": 2 + 1j}, TypeError, "not 'complex'"),
    "numpy complex value": ({"y": np.complex128(2)}, TypeError, "not 'complex128'"),
    "several wrong items": ({"x": 2.0, 5: 1.0, "y": "seven", (1, 2): 4.0}, TypeError, "not 'int'"),
    "value beyond a float": ({"y": 10 ** 400}, ValueError, "this number does not fit a float$"),
    "key without UTF-8": ({"\udcff": 1.0}, UnicodeEncodeError, "surrogates not allowed"),
}


@pytest.mark.parametrize("items, error, text", WRONG_START_VALUES.values(), ids=WRONG_START_VALUES.keys())
def test_a_wrong_start_value_item_is_refused_before_any_value_is_recorded(quiet_model, items, error, text):
    # The library refuses a NaN when it is recorded: the first item shows that none was.
    with pytest.raises(error, match=text):
        quiet_model.add_mip_start_values({"z": float("nan"), **items})


# A Variable cannot be a dictionary's key (it is unhashable): start values keyed by variables
# come as (variable or name, value) pairs, in a list or any other iterable.
@pytest.mark.parametrize("pairs", [
    lambda x, y: [(x, 3), ("y", 1.5)],
    lambda x, y: ((x, 3.0), [y, np.int64(1)]),
    lambda x, y: ((var, k) for k, var in enumerate([x, y])),
    lambda x, y: {"x": 3, "y": 1}.items(),
    lambda x, y: [],
], ids=["list", "tuple of a tuple and a list", "generator", "dict items", "empty"])
def test_start_values_as_pairs_of_a_variable_or_name_and_a_value(quiet_model, pairs):
    x, y = quiet_model.add_variable(var_name="x"), quiet_model.add_variable(var_name="y")
    quiet_model.add_mip_start_values(pairs(x, y))
    quiet_model.clear_mip_start_values()


WRONG_START_PAIRS = {
    "no pair": (["x"], TypeError, r"^add_mip_start_values\(\) takes \(name or variable, value\) pairs, not 'str'$"),
    "one item": ([("x",)], TypeError, r"takes \(name or variable, value\) pairs, not a sequence of 1$"),
    "three items": ([("x", 1.0, 2.0)], TypeError, "not a sequence of 3$"),
    "a number": ([5], TypeError, "pairs, not 'int'$"),
    "int key": ([(5, 1.0)], TypeError, r"^add_mip_start_values\(\) takes names or variables as keys, not 'int'$"),
    "text value": ([("x", "7")], TypeError, r"^add_mip_start_values\(\) takes real numbers as values, not 'str'$"),
    "complex value": ([("x", 1j)], TypeError, "not 'complex'$"),
}


@pytest.mark.parametrize("items, error, text", WRONG_START_PAIRS.values(), ids=WRONG_START_PAIRS.keys())
def test_a_wrong_start_value_pair_is_refused_before_any_value_is_recorded(quiet_model, items, error, text):
    # The library refuses a NaN when it is recorded: the first pair shows that none was.
    with pytest.raises(error, match=text):
        quiet_model.add_mip_start_values([("z", float("nan"))] + items)


def test_start_values_refused(quiet_model, tmp_path):
    missing = str(tmp_path / "missing.sol")
    with pytest.raises(v.VeloriumException, match=r"^Невозможно прочитать файл \[" + missing):
        quiet_model.add_mip_start_values(missing)
    with pytest.raises(v.VeloriumException, match="^Неконечное значение$"):
        quiet_model.add_mip_start_values({"x": float("nan")})
    with pytest.raises(UnicodeEncodeError, match="surrogates not allowed"):
        quiet_model.add_mip_start_values({"\udcff": 1.0})


def test_a_result_without_a_calculation(quiet_model):
    result = v.SolveResult("", "")
    assert result.get_solution_status() == v.solution_status.invalid_solution
    assert result.get_objective_value() != result.get_objective_value()  # NaN
    # It holds no solution, so it gives no value (never a 0 that could pass for one).
    no_solution = "^Результат не содержит решения: Ошибка: no calculation identifier was given$"
    with pytest.raises(v.VeloriumException, match=no_solution):
        result.get_variable_value("x")
    with pytest.raises(v.VeloriumException, match=no_solution):
        result.get_variable_value(quiet_model.add_variable(var_name="x"))
    assert repr(result) == "Solve is not successful. Reason: Ошибка: no calculation identifier was given"

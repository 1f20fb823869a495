"""A text with an embedded NUL would reach the library cut at the NUL (it reads C strings), and
the call would go on with another name or path: every text argument refuses it with ValueError,
as open() does, before anything is named or written."""
import os

import pytest

import veloriumpy as v

NUL = "\0"


def model_with_x():
    m = v.Model()
    m.set_bool_param("log_to_console", False)
    m.add_variable(0.0, 1.0, 1.0, v.variable_type.continuous, "x")
    return m


def x(m):
    return m.get_variable("x")


# Each call is given a text that holds a NUL; `folder` is the test's own folder.
CALLS = {
    "Model(name)": lambda m, folder: v.Model("model" + NUL + "other"),
    "MatrixModel(name)": lambda m, folder: v.MatrixModel("model" + NUL + "other"),
    "set_name": lambda m, folder: m.set_name("model" + NUL + "other"),
    "add_variable by position": lambda m, folder: m.add_variable(0.0, 1.0, 1.0, v.variable_type.continuous,
                                                                 "y" + NUL + "-second-part"),
    "add_variable by keyword": lambda m, folder: m.add_variable(var_name="y" + NUL + "-second-part"),
    "add_constraint of a constraint": lambda m, folder: m.add_constraint(x(m) <= 1.0, "c" + NUL + "d"),
    "add_constraint of an expression": lambda m, folder: m.add_constraint(
        x(m) + 0.0, v.constraint_sense.less_equal, 1.0, "c" + NUL + "d"),
    "add_constraints": lambda m, folder: m.add_constraints({"c" + NUL + "d": x(m) <= 1.0}),
    "add_general_constraint": lambda m, folder: m.add_general_constraint(x(m) * x(m), x(m), "g" + NUL),
    "get_variable": lambda m, folder: m.get_variable("x" + NUL + "anything"),
    "get_constraint": lambda m, folder: m.get_constraint("c" + NUL),
    "add_mip_start_values of a dict": lambda m, folder: m.add_mip_start_values({"x" + NUL + " is not x": 1.0}),
    "add_mip_start_values of a file": lambda m, folder: m.add_mip_start_values(str(folder / "s.sol") + NUL),
    "continuous_var_list prefix": lambda m, folder: m.continuous_var_list([1, 2], name="p" + NUL),
    "binary_var_list prefix": lambda m, folder: m.binary_var_list([1, 2], "p" + NUL),
    "write_lp": lambda m, folder: m.write_lp(str(folder / "model.lp") + NUL + ".txt"),
    "write_mps": lambda m, folder: m.write_mps(str(folder / "model.mps") + NUL + ".txt"),
    "write": lambda m, folder: m.write(str(folder / "model.lp") + NUL + ".txt"),
    "write_lp name map": lambda m, folder: m.write_lp(str(folder / "model.lp"), str(folder / "map") + NUL),
    "read": lambda m, folder: m.read(str(folder / "model.lp") + NUL),
    "read_lp": lambda m, folder: m.read_lp(str(folder / "model.lp") + NUL),
    "read_mps": lambda m, folder: m.read_mps(str(folder / "model.mps") + NUL),
    "set_log_file": lambda m, folder: m.set_log_file(str(folder / "log.txt") + NUL),
    "set_string_param name": lambda m, folder: m.set_string_param("presolve" + NUL, "off"),
    "set_string_param value": lambda m, folder: m.set_string_param("presolve", "off" + NUL + "-and-more"),
    "get_remote_solve_log": lambda m, folder: m.get_remote_solve_log("calculation" + NUL),
    "SolveResult": lambda m, folder: v.SolveResult("calculation" + NUL, ""),
    "MatrixModel.write_lp": lambda m, folder: v.MatrixModel().write_lp(str(folder / "model.lp") + NUL),
}


@pytest.mark.parametrize("call", CALLS)
def test_a_text_with_a_nul_is_refused_before_anything_is_named_or_written(tmp_path, call):
    m = model_with_x()
    before = (m.get_name(), m.get_variables_count(), m.get_constraints_count(), m.get_general_constraints_count(),
              m.get_string_param("presolve"))
    with pytest.raises(ValueError, match="^embedded null character$"):
        CALLS[call](m, tmp_path)
    assert (m.get_name(), m.get_variables_count(), m.get_constraints_count(), m.get_general_constraints_count(),
            m.get_string_param("presolve")) == before
    assert os.listdir(tmp_path) == []

"""A term of a removed variable is refused, with its reason, by every path that makes a new row,
objective or sum: each would otherwise leave the term out of every file without a word. The
expression keeps the term; the model is unchanged. A general constraint of a variable removed
later is left out of a file, with a warning."""
import pytest

import veloriumpy as v

REMOVED_FROM_EXPRESSION = "Переменная удалена из выражения"


class Removed:
    """s of model m; e = 3r + s + 2, q = r*s + s*s, lq = s*s + r, and c = e <= 10, made before r
    was removed."""

    def __init__(self):
        self.m = v.Model("m")
        self.m.set_bool_param("log_to_console", False)
        r = self.r = self.m.add_variable(var_name="r")
        s = self.s = self.m.add_variable(var_name="s")
        self.e = 3 * r + s + 2
        self.q = r * s + s * s
        self.lq = s * s + r
        self.c = self.e <= 10
        self.m.set_objective(s, v.objective_sense.minimize)
        self.m.remove(r)


PATHS = [
    "e <= 1", "e >= 1", "e == 1", "e <= s", "s >= e", "e == s", "e <= 2 * s", "q <= 1", "q >= s", "lq <= 1",
    "v.sum([e, s])", "v.sum([s, e])", "v.sum([q, s])", "v.sum([lq])", "s + 2 * s - (e - 1) + 0 * s",
    "(2 * s) + e", "(2 * s) - e", "s * s + q", "s * s + lq", "(s * s) - e",
    "m.set_objective(e, v.objective_sense.maximize)",
    "m.set_objective(q, v.objective_sense.maximize)",
    "m.add_constraint(e, v.constraint_sense.less_equal, 1.0, 'k')",
    "m.add_constraint(q, v.constraint_sense.less_equal, 1.0, 'k')",
    "m.add_constraint(lq, v.constraint_sense.less_equal, 1.0, 'k')",
    "m.add_constraint(e, 0.0, 1.0, 'k')",
    "m.add_constraint(q, 0.0, 1.0, 'k')",
    "m.add_constraint(2 * s, v.constraint_sense.less_equal, e, 'k')",
    "m.add_constraint(e, v.constraint_sense.less_equal, 2 * s, 'k')",
    "m.add_constraint(c, 'k')",
    "m.add_constraint(c, None)",
    "m.add_constraints({'k': c})",
]


@pytest.mark.parametrize("path", PATHS)
def test_a_term_of_a_removed_variable_is_refused_on_every_path_to_a_row_objective_or_sum(path):
    case = Removed()
    names = {"v": v, **vars(case)}
    with pytest.raises(v.VeloriumException) as raised:
        eval(path, names)
    assert str(raised.value) == REMOVED_FROM_EXPRESSION
    assert case.m.get_constraints_count() == 0
    objective = case.m.get_objective()
    assert (objective.get_terms_count(), objective.get_term_variable(0).get_name()) == (1, "s")
    assert case.e.get_terms_count() == 2 and case.q.get_terms_count() == 2
    assert case.c.get_upper_bound() == 10


CLEARED_PATHS = [
    "e3 <= 1", "v.sum([e3])", "m.add_constraint(c3, 'a')", "m.add_constraint(e3, 0.0, 1.0, 'a')",
    "m.set_objective(e3, v.objective_sense.maximize)",
]


@pytest.mark.parametrize("path", CLEARED_PATHS)
def test_a_term_of_a_cleared_model_is_refused_as_a_deleted_object(path):
    m = v.Model("m")
    m.set_bool_param("log_to_console", False)
    x = m.add_variable(var_name="x")
    e3 = 3 * x
    c3 = e3 <= 1
    m.clear()
    m.add_variable(var_name="x")
    with pytest.raises(v.VeloriumException) as raised:
        eval(path, {"v": v, "m": m, "e3": e3, "c3": c3})
    assert str(raised.value) == "Объект с индексом [0] удален"
    assert m.get_constraints_count() == 0
    assert m.get_objective().get_terms_count() == 0


# A bare variable that is gone, set as the objective, is refused as it is in every expression:
# the objective would otherwise be set without its term.
@pytest.mark.parametrize("cleared", [False, True], ids=["removed", "of a cleared model"])
def test_a_variable_that_is_gone_is_refused_as_the_objective_which_stays(cleared):
    case = Removed()
    gone = case.r
    if cleared:
        gone = case.s
        case.m.clear()
        case.m.set_objective(case.m.add_variable(var_name="t"), v.objective_sense.minimize)
    with pytest.raises(v.VeloriumException, match="^Невозможно добавить удаленную переменную$"):
        case.m.set_objective(gone, v.objective_sense.maximize)
    objective = case.m.get_objective()
    assert (objective.get_terms_count(), objective.get_term_variable(0).get_name()) == (1, "t" if cleared else "s")
    assert case.m.get_objective_sense() == v.objective_sense.minimize


# After clear() the other forms say what went wrong first (docs/python.md lists them): an old
# variable that a new expression starts from, an old expression's text, an old object joined to
# the new model's, an old member given to the model.
CLEARED_FORMS = {
    "x + 1": "Невозможно добавить удаленную переменную",
    "x <= 1": "Невозможно добавить удаленную переменную",
    "x * b": "Невозможно добавить удаленную переменную",
    "v.MathFunc.exp(x)": "Невозможно добавить удаленную переменную",
    "v.sum([x, b])": "Невозможно добавить удаленную переменную",
    "m.set_objective(x, v.objective_sense.maximize)": "Невозможно добавить удаленную переменную",
    "repr(e3)": REMOVED_FROM_EXPRESSION,
    "b + x": "Невозможно добавить выражение из другой модели",
    "e3 + b": "Невозможно добавить выражение из другой модели",
    "v.sum([b, x])": "Невозможно добавить выражение из другой модели",
    "m.add_general_constraint(v.MathFunc.exp(b), x, 'g')": "Невозможно добавить выражение из другой модели",
    "m.remove(x)": "Переменная не принадлежит модели",
    "m.remove(row)": "Ограничение не принадлежит модели",
    "m.add_constraint(row, 'a')": "Невалидный объект ограничения",
}


@pytest.mark.parametrize("path, text", CLEARED_FORMS.items(), ids=CLEARED_FORMS.keys())
def test_every_other_form_of_a_cleared_models_object_is_refused_with_its_reason(path, text):
    m = v.Model("m")
    m.set_bool_param("log_to_console", False)
    x = m.add_variable(var_name="x")
    e3 = 3 * x
    row = m.add_constraint(x <= 1, "r")
    m.clear()
    b = m.add_variable(var_name="b")
    with pytest.raises(v.VeloriumException) as raised:
        eval(path, {"v": v, "m": m, "x": x, "e3": e3, "row": row, "b": b})
    assert str(raised.value) == text
    assert (m.get_variables_count(), m.get_constraints_count(), m.get_general_constraints_count()) == (1, 0, 0)


# The warning quotes the name as a failure does: control characters as "?", cut to its first
# 60 bytes with "...", one line.
def test_a_general_constraint_of_a_removed_variable_is_left_out_of_a_file_with_its_name_quoted(tmp_path):
    m = v.Model("m")
    m.set_bool_param("log_to_console", False)
    r = m.add_variable(var_name="r")
    s = m.add_variable(var_name="s")
    m.add_general_constraint(v.MathFunc.exp(r), s, "g\x1b[31m" + "n" * 5000)
    m.remove(r)
    lines = []
    m.set_log_callback(lines.append)
    for file in ("model.lp", "model.mps"):
        del lines[:]
        m.write(str(tmp_path / file))
        assert lines == [
            "ПРЕДУПРЕЖДЕНИЕ: Общее ограничение [g?[31m" + "n" * 54 + "...] не передано в модель: его переменная удалена\n"
        ]
        assert "\x1b" not in (tmp_path / file).read_text()
    assert m.get_general_constraints_count() == 1

"""Objects made by __new__ without __init__: a class without a constructor refuses __new__;
an object of any other class holds no value and raises TypeError wherever it is used, every
time, instead of reading memory."""
import pytest

import veloriumpy as v

NO_VALUE = "^Объект создан без вызова __init__ и не имеет значения$"


@pytest.fixture
def members():
    m = v.Model()
    m.set_bool_param("log_to_console", False)
    x = m.add_variable(0.0, 1.0, 1.0, v.variable_type.continuous, "x")
    return m, x


# Each class and the uses tried on one object of it made by __new__; m is a model and x one of
# its variables.
USES = {
    "Constraint": [
        lambda o, m, x: o.get_name(), lambda o, m, x: repr(o), lambda o, m, x: o.get_lower_bound(),
        lambda o, m, x: m.add_constraint(o, "c"), lambda o, m, x: m.add_constraints({"c": o}),
    ],
    "GeneralConstraint": [
        lambda o, m, x: o.get_name(), lambda o, m, x: o.get_expression(), lambda o, m, x: m.add_general_constraint(o),
    ],
    "LinearExpression": [
        lambda o, m, x: o + 1.0, lambda o, m, x: 1.0 + o, lambda o, m, x: x + o, lambda o, m, x: o * x,
        lambda o, m, x: o <= 1.0, lambda o, m, x: o == x, lambda o, m, x: x <= o, lambda o, m, x: repr(o),
        lambda o, m, x: o.get_terms_count(), lambda o, m, x: m.add_constraint(o, v.constraint_sense.less_equal, 1.0, "c"),
        lambda o, m, x: m.set_objective(o, v.objective_sense.minimize), lambda o, m, x: v.sum([x, o]),
        lambda o, m, x: v.MathFunc.sin(o),
    ],
    "QuadExpression": [
        lambda o, m, x: o * 2.0, lambda o, m, x: o + x, lambda o, m, x: x * x + o, lambda o, m, x: o >= 0.0,
        lambda o, m, x: repr(o), lambda o, m, x: m.add_constraint(o, 0.0, 1.0, "c"), lambda o, m, x: v.sum([o]),
    ],
    "GeneralExpression": [
        lambda o, m, x: o + 1.0, lambda o, m, x: o == x, lambda o, m, x: x / o, lambda o, m, x: repr(o),
        lambda o, m, x: o.get_type(), lambda o, m, x: m.add_general_constraint(o, x, "g"), lambda o, m, x: v.sum([o]),
    ],
    "Model": [
        lambda o, m, x: o.add_variable(), lambda o, m, x: o.get_variables_count(),
        lambda o, m, x: o.set_log_callback(print), lambda o, m, x: o.add_constraint(x <= 1.0, "c"),
        lambda o, m, x: o.write_lp("never-written.lp"),
    ],
    "MatrixModel": [
        lambda o, m, x: o.get_variables_count(), lambda o, m, x: o.add_variables(count=2), lambda o, m, x: o.solve(),
    ],
    "SolveResult": [
        lambda o, m, x: o.get_objective_value(), lambda o, m, x: o.get_solution_status(), lambda o, m, x: repr(o),
        lambda o, m, x: o.get_variable_value(x), lambda o, m, x: o.write_solution("never-written.sol"),
    ],
    "MatrixSolveResult": [
        lambda o, m, x: o.get_objective_value(), lambda o, m, x: o.get_solution_vector(),
    ],
}


def test_the_table_covers_every_class_of_the_module():
    classes = {name for name, item in vars(v).items()
               if isinstance(item, type) and not issubclass(item, BaseException) and not hasattr(item, "__members__")}
    # Variable has no constructor; MathFunc holds nothing its functions read.
    assert classes == set(USES) | {"Variable", "MathFunc"}


@pytest.mark.parametrize("class_name, use", [(name, use) for name, uses in USES.items() for use in uses])
def test_an_object_without_a_value_refuses_every_use_with_type_error(members, class_name, use):
    m, x = members
    cls = getattr(v, class_name)
    o = cls.__new__(cls)
    for _ in range(50):
        with pytest.raises(TypeError, match=NO_VALUE):
            use(o, m, x)
    # The model it was offered to is untouched.
    assert (m.get_variables_count(), m.get_constraints_count(), m.get_general_constraints_count()) == (1, 0, 0)


def test_a_class_without_a_constructor_refuses_new_as_it_refuses_a_call():
    for _ in range(50):
        with pytest.raises(TypeError, match=r"^veloriumpy\.Variable: No constructor defined!$"):
            v.Variable.__new__(v.Variable)


def test_init_after_new_gives_a_working_object(members):
    m, x = members
    e = v.LinearExpression.__new__(v.LinearExpression)
    e.__init__(2.0)
    assert repr(e + x) == repr(2.0 + x)
    model = v.Model.__new__(v.Model)
    model.__init__()
    model.set_bool_param("log_to_console", False)
    assert model.add_variable(var_name="y").get_name() == "y"


"""numpy numbers on the left of the module's operators act as Python numbers do: a comparison
gives a constraint (not numpy.True_), arithmetic an expression; arrays go on elementwise."""
import warnings

import numpy as np
import pytest

import veloriumpy as v
from csr_shaped import CsrShaped

# Every real scalar type of numpy, boolean and long double included.
DTYPES = [np.bool_, np.int8, np.int16, np.int32, np.int64, np.uint8, np.uint16, np.uint32, np.uint64,
          np.float16, np.float32, np.float64, np.longdouble]


@pytest.fixture
def operands():
    m = v.Model()
    m.set_bool_param("log_to_console", False)
    x = m.add_variable(0.0, 10.0, 0.0, v.variable_type.continuous, "x")
    y = m.add_variable(0.0, 10.0, 0.0, v.variable_type.continuous, "y")
    return {"x": x, "e": 2.0 * x + y, "q": x * y + x, "model": m}


# The comparison with the number on the left, and the one Python builds for a plain number.
COMPARISONS = [
    (lambda n, a: n <= a, lambda c, a: c <= a),
    (lambda n, a: n >= a, lambda c, a: c >= a),
    (lambda n, a: n == a, lambda c, a: c == a),
]


@pytest.mark.parametrize("operand", ["x", "e", "q"])
@pytest.mark.parametrize("dtype", DTYPES, ids=lambda t: t.__name__)
def test_a_numpy_number_on_the_left_of_a_comparison_makes_the_same_constraint(operands, dtype, operand):
    a = operands[operand]
    number = dtype(3)
    plain = float(number)
    for with_numpy, with_python in COMPARISONS:
        made = with_numpy(number, a)
        expected = with_python(plain, a)
        assert type(made) is type(expected), (dtype, operand, type(made))
        assert repr(made) == repr(expected)


@pytest.mark.parametrize("dtype", [np.int64, np.float32, np.float64, np.longdouble], ids=lambda t: t.__name__)
def test_a_numpy_number_on_the_left_of_arithmetic_gives_the_python_number_s_result(operands, dtype):
    x, e = operands["x"], operands["e"]
    n = dtype(3)
    assert repr(n * x) == repr(3.0 * x) and repr(n + e) == repr(3.0 + e) and repr(n - e) == repr(3.0 - e)


def test_a_coefficient_array_indexed_with_variables_makes_rows_a_model_takes(operands):
    m = v.Model()
    m.set_bool_param("log_to_console", False)
    xs = [m.add_variable(0.0, 10.0, 0.0, v.variable_type.continuous, f"x{i}") for i in range(3)]
    c = np.array([1.0, 2.0, 3.0])
    for i in range(3):
        m.add_constraint(c[i] <= xs[i], f"low{i}")
    assert [m.get_constraint(i).get_lower_bound() for i in range(3)] == [1.0, 2.0, 3.0]


def test_an_array_with_an_expression_goes_on_elementwise_and_comparisons_keep_the_constraints(operands):
    x = operands["x"]
    c = np.array([1.0, 2.0])
    products = c * x
    assert products.dtype == object and [repr(p) for p in products] == [repr(1.0 * x), repr(2.0 * x)]
    rows = c <= x
    assert rows.dtype == object and [repr(r) for r in rows] == [repr(1.0 <= x), repr(2.0 <= x)]


@pytest.mark.filterwarnings("ignore:elementwise comparison failed:DeprecationWarning")
def test_a_numpy_number_with_a_general_expression_follows_its_operators(operands):
    g = v.MathFunc.sin(operands["x"])
    assert repr(np.float64(2) * g) == repr(2.0 * g)
    with pytest.raises(TypeError):
        np.float64(1) == g  # no constraint equates a general expression with a number


# A complex number wherever the module takes a float: numpy's would otherwise give its real part
# with only numpy's ComplexWarning.
COMPLEX_NUMBERS = [np.complex64(2 + 3j), np.complex128(2 + 3j), np.clongdouble(2 + 3j), 2 + 3j]
COMPLEX_USES = {
    "coefficient": lambda o, n: o["x"] * n,
    "constant": lambda o, n: o["e"] + n,
    "right-hand side": lambda o, n: o["q"] <= n,
    "bound": lambda o, n: o["model"].add_variable(n, 10.0, 0.0, v.variable_type.continuous, "z"),
    "objective offset": lambda o, n: o["model"].set_objective_offset(n),
    "sum item": lambda o, n: v.sum([o["x"], n]),
    "CSR data": lambda o, n: o["matrix"].add_constraints(
        CsrShaped((1, 2), np.array([n, n]), [0, 1], [0, 2]), v.constraint_sense.less_equal, 1.0),
    # An exponent is an int: a complex one must not be cut to its whole real part.
    "power of a variable": lambda o, n: o["x"] ** n,
    "power of a linear expression": lambda o, n: (o["x"] + 1) ** n,
    "power of a quadratic expression": lambda o, n: (o["x"] * o["x"]) ** n,
    "power of a general expression": lambda o, n: v.MathFunc.sin(o["x"]) ** n,
    # The first value, which the library would refuse, shows that none is recorded before the check.
    "start value": lambda o, n: o["model"].add_mip_start_values({"y": float("nan"), "x": n}),
}


@pytest.mark.parametrize("use", COMPLEX_USES)
@pytest.mark.parametrize("number", COMPLEX_NUMBERS, ids=lambda n: type(n).__name__)
def test_a_complex_number_is_refused_wherever_a_float_is_taken(operands, use, number):
    matrix = v.MatrixModel()
    matrix.add_variables(count=2)
    operands["matrix"] = matrix
    with warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter("always")
        with pytest.raises(TypeError):
            COMPLEX_USES[use](operands, number)
    assert warned == []
    assert operands["model"].get_variables_count() == 2

// numpy operators with an object of the module's expression classes on the other side.
//
// numpy takes an operand it does not know as one element of an object array, and a comparison
// of object elements gives their truth: `np.float64(3) <= x` gave numpy.True_ instead of a
// constraint, so `c[i] <= x[i]` over a coefficient array could not be added. numpy asks such
// an operand's __array_ufunc__ first, and this one sends an operation with a numpy number (a
// scalar of any dtype, or an array of no dimensions) to the operand's own operator, reflected
// where the number is on the left, as a Python number would be. With an array the operation
// goes on elementwise as before, the operand standing as one object element, except that
// comparisons keep each element's result (a constraint) rather than its truth.
#include <string>
#include <utility>

#include "python/module_registration.hpp"

namespace veloriumpy {

namespace {

struct OperatorNames {
  const char* ufunc;
  const char* forward;    // the operand's method when it is on the left
  const char* reflected;  // and when it is on the right
  bool comparison;
};

constexpr OperatorNames kOperators[] = {
    {"add", "__add__", "__radd__", false},       {"subtract", "__sub__", "__rsub__", false},
    {"multiply", "__mul__", "__rmul__", false},  {"divide", "__truediv__", "__rtruediv__", false},
    {"true_divide", "__truediv__", "__rtruediv__", false}, {"power", "__pow__", "__rpow__", false},
    {"less", "__lt__", "__gt__", true},          {"less_equal", "__le__", "__ge__", true},
    {"greater", "__gt__", "__lt__", true},       {"greater_equal", "__ge__", "__le__", true},
    {"equal", "__eq__", "__eq__", true},         {"not_equal", "__ne__", "__ne__", true},
};

const OperatorNames* operator_of(const py::handle& ufunc) {
  const std::string name = py::str(ufunc.attr("__name__"));
  for (const OperatorNames& names : kOperators) {
    if (name == names.ufunc) return &names;
  }
  return nullptr;
}

// A numpy number as the Python number it stands for; None when `value` is not one.
py::object numpy_number(const py::module_& numpy, const py::handle& value) {
  const bool scalar = py::isinstance(value, numpy.attr("generic"));
  const bool no_dimensions = py::isinstance(value, numpy.attr("ndarray")) && value.attr("ndim").cast<int>() == 0;
  if (!scalar && !no_dimensions) return py::none();
  py::object number = value.attr("item")();
  // A long double has no Python number of its own.
  if (py::isinstance(number, numpy.attr("generic"))) number = py::float_(number);
  return number;
}

py::object array_ufunc(const py::object& self, const py::object& ufunc, const std::string& method, const py::args& inputs,
                       const py::kwargs& kwargs) {
  const py::module_ numpy = py::module_::import("numpy");
  const OperatorNames* names = method == "__call__" ? operator_of(ufunc) : nullptr;
  if (names && inputs.size() == 2 && kwargs.empty()) {
    const bool on_left = inputs[0].ptr() == self.ptr();
    const py::object number = numpy_number(numpy, inputs[on_left ? 1 : 0]);
    if (!number.is_none()) {
      const py::object operation = py::getattr(self, on_left ? names->forward : names->reflected, py::none());
      return operation.is_none() ? py::reinterpret_borrow<py::object>(Py_NotImplemented) : operation(number);
    }
  }
  py::list operands;
  for (const py::handle& input : inputs) {
    if (input.is(self)) {
      py::object element = numpy.attr("empty")(py::tuple(), py::arg("dtype") = "O");
      element[py::tuple()] = self;
      operands.append(element);
    } else {
      operands.append(input);
    }
  }
  py::dict options = py::reinterpret_steal<py::dict>(PyDict_Copy(kwargs.ptr()));
  if (!options) throw py::error_already_set();
  if (names && names->comparison && !options.contains("dtype") && !options.contains("out") &&
      !options.contains("signature")) {
    options["dtype"] = py::str("O");
  }
  return ufunc.attr(method.c_str())(*operands, **options);
}

}  // namespace

void defer_numpy_operators(py::module_& module) {
  for (const char* name : {"Variable", "LinearExpression", "QuadExpression", "GeneralExpression"}) {
    py::object cls = module.attr(name);
    cls.attr("__array_ufunc__") = py::cpp_function(&array_ufunc, py::name("__array_ufunc__"), py::is_method(cls));
  }
}

}  // namespace veloriumpy

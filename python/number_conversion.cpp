/*
 * Converts Python numbers to doubles and builds the module's TypeError text. cast_to_double
 * refuses complex numbers first, Python's or numpy's once numpy is loaded. It then tries the
 * direct float read, and after that a float conversion of any other number. Too large a number
 * gives ValueError and anything else gives TypeError, built by wrong_type.
 */
#include "python/number_conversion.hpp"

#include <string>

namespace veloriumpy {

namespace {

// PyFloat_AsDouble returns -1.0 both for a real -1.0 and on failure, so only a pending error marks
// a failure.
bool failed(double value) { return value == -1.0 && PyErr_Occurred(); }

// numpy.complexfloating once numpy is loaded (a program without numpy has no numpy complex);
// kept for the life of the process.
PyObject* numpy_complex_type() {
  // The type is cached only once it is found, so a call made before numpy is imported returns
  // nullptr and the next call looks again.
  static PyObject* type = nullptr;
  if (type) return type;
  // PyImport_GetModule only finds a module that is already imported; it never imports numpy
  // itself.
  PyObject* numpy = PyImport_GetModule(py::str("numpy").ptr());
  if (!numpy) {
    PyErr_Clear();
    return nullptr;
  }
  type = PyObject_GetAttrString(numpy, "complexfloating");
  Py_DECREF(numpy);
  if (!type) PyErr_Clear();
  return type;
}

}  // namespace

py::type_error wrong_type(const std::string& expected, py::handle object) {
  return py::type_error(expected + ", not '" + py::str(py::type::handle_of(object).attr("__name__")).cast<std::string>() +
                        "'");
}

bool is_complex_number(PyObject* object) {
  if (PyComplex_Check(object)) return true;
  PyObject* numpy_complex = numpy_complex_type();
  return numpy_complex && PyObject_TypeCheck(object, reinterpret_cast<PyTypeObject*>(numpy_complex));
}

double cast_to_double(py::handle object, const char* expected) {
  // Complex numbers are refused before any float read, since a numpy complex may still convert to
  // a float.
  if (!is_complex_number(object.ptr())) {
    double value = PyFloat_AsDouble(object.ptr());
    if (!failed(value)) return value;
    // An int too large for a double sets OverflowError, which becomes ValueError rather than
    // TypeError.
    const bool too_large = PyErr_ExceptionMatches(PyExc_OverflowError);
    PyErr_Clear();
    if (too_large) throw py::value_error(std::string(expected) + "; this number does not fit a float");
    // A second try through float() for other numbers; its failure is cleared so that only the
    // TypeError below is raised.
    if (PyNumber_Check(object.ptr())) {
      const py::object converted = py::reinterpret_steal<py::object>(PyNumber_Float(object.ptr()));
      if (converted) {
        value = PyFloat_AsDouble(converted.ptr());
        if (!failed(value)) return value;
      }
      PyErr_Clear();
    }
  }
  throw wrong_type(expected, object);
}

}  // namespace veloriumpy

// Python numbers as doubles, for the module's own conversions of items it reads itself.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace veloriumpy {

namespace py = pybind11;

// The float value of `object`: a float or an int directly, any other real number through its
// float conversion. A number that does not fit a double raises ValueError (`expected`, "; this
// number does not fit a float"); anything else, a complex number included, TypeError
// (`expected`, ", not '<type name>'").
double cast_to_double(py::handle object, const char* expected);

// The TypeError of an argument of the wrong type: `expected`, ", not '<type name>'".
py::type_error wrong_type(const std::string& expected, py::handle object);

// A plain Python float or int (no subclass, no other number) as a float argument takes it;
// false for anything else, and for an int too large for a double (the registered overloads
// then refuse it).
inline bool plain_number(PyObject* object, double& value) {
  if (PyFloat_CheckExact(object)) {
    value = PyFloat_AS_DOUBLE(object);
    return true;
  }
  if (PyLong_CheckExact(object)) {
    value = PyLong_AsDouble(object);
    if (value == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace veloriumpy

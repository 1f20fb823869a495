// How the module takes a Python text, float or int for the library, in the one place every such
// argument passes. Every translation unit of the module sees this before it converts one (the
// module's sources are compiled with it included first), so all of them use these converters.
//
// - A text: the library reads texts as C strings, so a text with an embedded NUL would be cut
//   there and the call would go on with another name or path than the program gave. It is
//   refused with ValueError, as open() refuses such a path, before anything is named or written.
// - A float: a complex number matches no float parameter, numpy's included (whose float
//   conversion would give the real part with only a warning), as a Python complex does not.
// - An int: only what has the index protocol (an int, a bool, a numpy integer, an enumeration
//   member), as `operator.index` takes it. A float, a complex number or anything else that merely
//   converts to an int would be cut to its whole part (numpy's complex with only a warning), so it
//   matches no int parameter. The library takes 32-bit ints: one that does not fit raises
//   ValueError rather than being cut or matching nothing.
#pragma once

#include <pybind11/pybind11.h>

#include <climits>
#include <string>

namespace veloriumpy {

// Whether `object` is a complex number: a Python complex (numpy.complex128 is one) or a numpy
// complex scalar of another width.
bool is_complex_number(PyObject* object);

}  // namespace veloriumpy

namespace pybind11::detail {

template <>
struct type_caster<std::string> : string_caster<std::string> {
  bool load(handle source, bool convert) {
    if (!string_caster<std::string>::load(source, convert)) return false;
    if (value.find('\0') != std::string::npos) throw value_error("embedded null character");
    return true;
  }
};

// As pybind11's own float converter, less complex numbers.
template <>
struct type_caster<double> {
  PYBIND11_TYPE_CASTER(double, const_name("float"));

  bool load(handle source, bool convert) {
    if (!source) return false;
    PyObject* raw = source.ptr();
    if (PyFloat_Check(raw)) {
      value = PyFloat_AS_DOUBLE(raw);
      return true;
    }
    if (!convert || (!PyLong_Check(raw) && veloriumpy::is_complex_number(raw))) return false;
    const double converted = PyFloat_AsDouble(raw);
    if (converted == -1.0 && PyErr_Occurred()) {
      const bool type_error = PyErr_ExceptionMatches(PyExc_TypeError);
      PyErr_Clear();
      if (type_error && PyNumber_Check(raw)) {
        const auto as_float = reinterpret_steal<object>(PyNumber_Float(raw));
        PyErr_Clear();
        return load(as_float, false);
      }
      return false;
    }
    value = converted;
    return true;
  }

  static handle cast(double source, return_value_policy, handle) { return PyFloat_FromDouble(source); }
};

template <>
struct type_caster<int> {
  PYBIND11_TYPE_CASTER(int, const_name("int"));

  bool load(handle source, bool) {
    if (!source || !PyIndex_Check(source.ptr())) return false;
    const auto whole = reinterpret_steal<object>(PyNumber_Index(source.ptr()));
    if (!whole) {
      PyErr_Clear();
      return false;
    }
    int overflow = 0;
    const long long wide = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
    if (overflow != 0 || wide < INT_MIN || wide > INT_MAX) {
      throw value_error("an int argument must fit 32 bits, not " + static_cast<std::string>(str(whole)));
    }
    value = static_cast<int>(wide);
    return true;
  }

  static handle cast(int source, return_value_policy, handle) { return PyLong_FromLong(source); }
};

}  // namespace pybind11::detail

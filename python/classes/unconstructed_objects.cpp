// Objects of the module's classes made by __new__ without __init__ (Variable.__new__(Variable)).
//
// Such an object holds no value. pybind11 would hand a method uninitialised memory the size
// of the value when it first takes the object as an argument (its lazy allocation, meant for
// constructors that build the value in place), so a call on it read garbage. Instead:
// - a class without a constructor refuses __new__, as calling it is refused;
// - every other class raises TypeError wherever such an object is taken as an argument:
//   methods, operators, repr, and every function of the module that takes one.
#include <string>

#include "python/module_registration.hpp"

namespace veloriumpy {

namespace {

// pybind11's allocation for a value that is not there: no constructor of the module builds
// its value in place, so only an object without a value reaches it.
[[noreturn]] void* refuse_object_without_value(std::size_t) {
  throw py::type_error("Объект создан без вызова __init__ и не имеет значения");
}

// A class's __new__ that refuses, with the text pybind11 gives when such a class is called.
void refuse_new(py::handle type) {
  const std::string text = std::string(reinterpret_cast<PyTypeObject*>(type.ptr())->tp_name) + ": No constructor defined!";
  type.attr("__new__") = py::staticmethod(py::cpp_function([text](const py::args&, const py::kwargs&) -> py::object {
    throw py::type_error(text);
  }));
}

}  // namespace

void guard_objects_without_value(py::module_& module) {
  // A class registers a constructor as its __init__, which replaces pybind11's refusing one.
  const initproc no_constructor = reinterpret_cast<PyTypeObject*>(py::detail::get_internals().instance_base)->tp_init;
  for (const auto& [name, attribute] : module.attr("__dict__").cast<py::dict>()) {
    if (!PyType_Check(attribute.ptr())) continue;
    auto* type = reinterpret_cast<PyTypeObject*>(attribute.ptr());
    py::detail::type_info* info = py::detail::get_type_info(type);
    if (!info || info->type != type) continue;  // not a class of the module's own
    info->operator_new = &refuse_object_without_value;
    if (type->tp_init == no_constructor) refuse_new(attribute);
  }
}

}  // namespace veloriumpy

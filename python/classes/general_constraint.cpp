// Python class GeneralConstraint: a variable equal to a general expression.
#include "python/classes/class_declarations.hpp"
#include "python/classes/expression_binding.hpp"
#include "python/text/object_text.hpp"

namespace veloriumpy {

// Registers the Python GeneralConstraint class. Its methods are bound straight to library members,
// except the constructor, the text form and the truth test.
void register_general_constraint(py::module_& module) {
  // declared_class takes the module and the Python name, and every def below chains on the object
  // it returns.
  declared_class<GeneralConstraint>(module, "GeneralConstraint")
      // None for the name gives a constraint without a name.
      .def(py::init([](const GeneralExpression& g, const Variable& x, const char* name) {
        // Unlike set_name's argument, this name has no none(false) mark, so pybind11 loads None as
        // a null pointer here.
        return GeneralConstraint(g, x, name);
      }))
      .def("__repr__", &velorium::general_constraint_repr)
      .def("__bool__", &refuse_truth_value<GeneralConstraint>)
      .def("get_name", &GeneralConstraint::get_name, "Получает имя ограничения\n\n        :return: имя ограничения")
      .def("set_name", &GeneralConstraint::set_name, name_argument("constr_name"),
           "Задаёт имя ограничения\n\n        :param constr_name: имя ограничения")
      .def("get_expression", &GeneralConstraint::get_expression,
           "Выражение, связанное с ограничением\n\n        :return: выражение, связанное с ограничением")
      .def("get_variable", &GeneralConstraint::get_variable,
           "Пеерменная, связанная с ограничением\n\n        :return: переменная, связанная с ограничением")
      .def("remove", &GeneralConstraint::remove,
           "Помечает ограничение как удаленное. Такое ограничение будет исключено из расчетов");
}

}  // namespace veloriumpy

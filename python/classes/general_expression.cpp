// Python class GeneralExpression: a node of a nonlinear expression tree. Every operator name
// carries the operator mark, so an operand it has no overload for gives NotImplemented; each
// tries its overloads in the order registered here.
#include "python/classes/class_declarations.hpp"
#include "python/classes/expression_binding.hpp"
#include "python/classes/operator_fast_paths.hpp"
#include "python/text/object_text.hpp"

namespace veloriumpy {

namespace {

// The result of the Python constructor: a plus node made with no operands, which add_expr can then
// extend.
GeneralExpression empty_sum() {
  return GeneralExpression::independent(CreateGeneralExpression(velorium::gen_expr_type::plus));
}

}  // namespace

// Registers GeneralExpression: first the accessors bound to library members, then the power,
// in-place, binary and reflected operators, and last the comparisons.
void register_general_expression(py::module_& module) {
  auto general = declared_class<GeneralExpression>(module, "GeneralExpression");
  // py::init with a factory: the object Python builds holds the value empty_sum returns, so
  // GeneralExpression() takes no arguments.
  general.def(py::init(&empty_sum), "Создает пустое выражение")
      .def("__repr__", &velorium::general_expression_repr)
      .def("get_expr_count", &GeneralExpression::get_expr_count,
           "Возвращает количество элементов в выражении\n\n        :return: количество элементов в выражении")
      .def("get_variable", &GeneralExpression::get_variable,
           "Возвращает переменную для выражения с типом variable\n\n        :return: объект переменной")
      .def("get_type", &GeneralExpression::get_type, "Возвращает тип выражения\n\n        :return: тип выражения")
      .def("get_constant", &GeneralExpression::get_constant,
           "Возвращает значение константы для выражения с типом constant\n\n        :return: значение константы")
      .def("get_arity", &GeneralExpression::get_arity,
           "Возвращает арность выражения\n\n        :return: арность выражения")
      .def("get_expr", &GeneralExpression::get_expr, py::arg("idx"),
           "Возвращает по индексу содержащееся выражение\n\n        :param idx : индекс получаемого выражения\n     "
           "   :return: выражение")
      .def("set_expr", &GeneralExpression::set_expr, py::arg("idx"), py::arg("expr"),
           "Задает выражение по индексу\n\n        :param idx : индекс выражения\n        :param expr : выражение")
      .def("add_expr", &GeneralExpression::add_expr, py::arg("expr"),
           "Добавляет выражение, для типов plus и multiply\n\n        :param expr : добавляемое выражение")
      .def("copy", &GeneralExpression::copy,
           "Создает копию выражения, не привязанную к модели         или другому ограничению\n\n        :return: "
           "копия выражения");

  // There is only one __pow__ overload. For an exponent it cannot load, the operator mark gives
  // NotImplemented, and Python then tries the exponent's __rpow__ before raising TypeError.
  general.def("__pow__", &velorium::integer_power_GeneralExpression, kOperator);
  // In place: the forms with a number, and *= and /= with a general expression, change self
  // and give self back; the others give a new object, which Python binds to the name.
  general.def("__iadd__", [](GeneralExpression& g, double c) -> GeneralExpression& { return g += c; }, kOperator)
      .def("__iadd__", [](const GeneralExpression& g, const Variable& v) { return g + v; }, kOperator)
      .def("__iadd__", [](const GeneralExpression& g, const LinearExpression& e) { return g + e; }, kOperator)
      .def("__iadd__", [](const GeneralExpression& g, const QuadExpression& q) { return g + q; }, kOperator)
      .def("__iadd__", [](const GeneralExpression& g, const GeneralExpression& g2) { return g + g2; }, kOperator);
  // Same split as __iadd__: a number changes self in place, while a variable or a linear,
  // quadratic or general expression gives a new object from the binary minus.
  general.def("__isub__", [](GeneralExpression& g, double c) -> GeneralExpression& { return g -= c; }, kOperator)
      .def("__isub__", [](const GeneralExpression& g, const Variable& v) { return g - v; }, kOperator)
      .def("__isub__", [](const GeneralExpression& g, const LinearExpression& e) { return g - e; }, kOperator)
      .def("__isub__", [](const GeneralExpression& g, const QuadExpression& q) { return g - q; }, kOperator)
      .def("__isub__", [](const GeneralExpression& g, const GeneralExpression& g2) { return g - g2; }, kOperator);
  // Only a number or a general expression is accepted here. For a variable, linear or quadratic
  // operand every overload fails and the mark gives NotImplemented. Python then falls back to
  // __mul__ below and binds its new object, so g *= x still works.
  general.def("__imul__", [](GeneralExpression& g, double c) -> GeneralExpression& { return g *= c; }, kOperator)
      .def("__imul__", [](GeneralExpression& g, const GeneralExpression& g2) -> GeneralExpression& { return g *= g2; },
           kOperator);
  // As with *=, any other divisor type reaches __truediv__ through NotImplemented.
  general.def("__itruediv__", [](GeneralExpression& g, double c) -> GeneralExpression& { return g /= c; }, kOperator)
      .def("__itruediv__",
           [](GeneralExpression& g, const GeneralExpression& g2) -> GeneralExpression& { return g /= g2; }, kOperator);
  // The number overload is first. In pybind11's first, no-conversion pass the double caster
  // accepts only a Python float, so an int operand matches it only in the second pass, after the
  // other overloads have failed.
  general.def("__add__", [](const GeneralExpression& g, double c) { return g + c; }, kOperator)
      .def("__add__", [](const GeneralExpression& g, const Variable& v) { return g + v; }, kOperator)
      .def("__add__", [](const GeneralExpression& g, const LinearExpression& e) { return g + e; }, kOperator)
      .def("__add__", [](const GeneralExpression& g, const QuadExpression& q) { return g + q; }, kOperator)
      .def("__add__", [](const GeneralExpression& g, const GeneralExpression& g2) { return g + g2; }, kOperator);
  // Reached from c + g once the number's own __add__ gives NotImplemented. Addition commutes, so
  // the result is g + c; for c = 2 it is g + 2.
  general.def("__radd__", [](const GeneralExpression& g, double c) { return g + c; }, kOperator);
  // Product with each operand kind. Every form returns a new object and leaves g unchanged, with
  // the number tried last.
  general.def("__mul__", [](const GeneralExpression& g, const Variable& v) { return g * v; }, kOperator)
      .def("__mul__", [](const GeneralExpression& g, const LinearExpression& e) { return g * e; }, kOperator)
      .def("__mul__", [](const GeneralExpression& g, const QuadExpression& q) { return g * q; }, kOperator)
      .def("__mul__", [](const GeneralExpression& g, const GeneralExpression& g2) { return g * g2; }, kOperator)
      .def("__mul__", [](const GeneralExpression& g, double c) { return g * c; }, kOperator);
  // Quotient with each operand kind, tried in the listed order with the number last; g itself is
  // unchanged.
  general.def("__truediv__", [](const GeneralExpression& g, const Variable& v) { return g / v; }, kOperator)
      .def("__truediv__", [](const GeneralExpression& g, const LinearExpression& e) { return g / e; }, kOperator)
      .def("__truediv__", [](const GeneralExpression& g, const QuadExpression& q) { return g / q; }, kOperator)
      .def("__truediv__", [](const GeneralExpression& g, const GeneralExpression& g2) { return g / g2; }, kOperator)
      .def("__truediv__", [](const GeneralExpression& g, double c) { return g / c; }, kOperator);
  // Subtraction with each operand kind; here the general expression overload is the first one
  // tried.
  general.def("__sub__", [](const GeneralExpression& g, const GeneralExpression& g2) { return g - g2; }, kOperator)
      .def("__sub__", [](const GeneralExpression& g, double c) { return g - c; }, kOperator)
      .def("__sub__", [](const GeneralExpression& g, const Variable& v) { return g - v; }, kOperator)
      .def("__sub__", [](const GeneralExpression& g, const QuadExpression& q) { return g - q; }, kOperator)
      .def("__sub__", [](const GeneralExpression& g, const LinearExpression& e) { return g - e; }, kOperator);
  // The reflected minus must compute c - g, not g - c. For 5 - g Python calls this with c = 5, and
  // swapping the operands would negate the result.
  general.def("__rsub__", [](const GeneralExpression& g, double c) { return c - g; }, kOperator);
  general.def("__neg__", [](const GeneralExpression& g) { return -g; }, kOperator);
  // 3 * g arrives here with c = 3 and is computed as g * 3, since multiplication commutes.
  general.def("__rmul__", [](const GeneralExpression& g, double c) { return g * c; }, kOperator);
  // Equality is defined only against a Variable. For any other right operand the mark gives
  // NotImplemented, and if the other side also declines, Python falls back to comparing identity.
  general.def("__eq__", [](const GeneralExpression& g, const Variable& v) { return equals(g, v); }, kOperator);
  // Called last, once every def above is on the class.
  install_general_comparison();
}

}  // namespace veloriumpy

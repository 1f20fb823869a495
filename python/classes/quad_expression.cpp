// Python class QuadExpression: quadratic terms, and through its linear view linear terms and a
// constant. Each operator name tries its overloads in the order registered here.
#include "python/classes/class_declarations.hpp"
#include "python/classes/expression_binding.hpp"
#include "python/classes/operator_fast_paths.hpp"
#include "python/text/object_text.hpp"

namespace veloriumpy {

// Registers QuadExpression on the module with its constructor, accessors and operator chains.
// Then, at its end, it swaps in the slot functions of the fast paths. install_quadratic_slots
// reads the type that install_operator_fast_paths stored, so that call must have run before this
// function reaches its last line.
void register_quad_expression(py::module_& module) {
  using velorium::new_quad_expression;
  auto quadratic = declared_class<QuadExpression>(module, "QuadExpression");
  // The two add_expression overloads are tried in the order written: a QuadExpression argument
  // matches the first, and a LinearExpression falls through to the second. add_term takes coeff =
  // 1.0 when it is left out.
  quadratic.def(py::init(&new_quad_expression), "Создает пустое выражение")
      .def("__repr__", [](const QuadExpression& q) { return velorium::expression_repr(q.get_linear_part(), q); })
      .def("get_terms_count", &QuadExpression::get_terms_count,
           "Возвращает количество элементов в выражении\n\n        :return: количество элементов в выражении")
      .def("empty", &QuadExpression::empty,
           "Возвращает истину, если выражение пустое\n        :return: истина, если выражение пустое")
      .def("get_term_variable1", &QuadExpression::get_term_variable1, py::arg("ind"),
           "Возвращает первую переменную по индексу элемента в выражении\n\n        :param ind: индекс элемента в "
           "выражении\n        :return: объект переменной")
      .def("get_term_variable2", &QuadExpression::get_term_variable2, py::arg("ind"),
           "Возвращает вторую переменную по индексу элемента в выражении\n\n        :param ind: индекс элемента в "
           "выражении\n        :return: объект переменной")
      .def("get_term_coeff", &QuadExpression::get_term_coeff, py::arg("ind"),
           "Возвращает коэффициент по индексу элемента в выражении\n\n        :param ind: индекс элемента в "
           "выражении\n        :return: значение коэффициента")
      .def("set_term_coeff", &QuadExpression::set_term_coeff, py::arg("ind"), py::arg("value"),
           "Задает коэффициент по индексу выражения\n\n        :param ind: индекс элемента в выражении\n        "
           ":param value: значение коэффициента в элементе")
      .def("add_term", &QuadExpression::add_term, py::arg("var1"), py::arg("var2"), py::arg("coeff") = 1.0,
           "Добавляет элемент к выражению\n\n        :param var1: переменная 1\n        :param var2: переменная "
           "2\n        :param coeff: коэффициент")
      .def("add_expression", py::overload_cast<const QuadExpression&, double>(&QuadExpression::add_expression),
           py::arg("expr"), py::arg("mult"),
           "Добавляет выражение к выражению\n\n        :param expr: добавляемое выражение\n        :param mult: "
           "коэффициент к добавляемому выражению")
      .def("add_expression", py::overload_cast<const LinearExpression&, double>(&QuadExpression::add_expression),
           py::arg("expr"), py::arg("mult"),
           "Добавляет выражение к выражению\n\n        :param expr: добавляемое выражение\n        :param mult: "
           "коэффициент к добавляемому выражению")
      .def("remove_term", &QuadExpression::remove_term, py::arg("idx"),
           "Удаляет элемент выражения по индексу\n\n        :param idx: индекс удаляемого элемента в выражении")
      .def("get_linear_part", &QuadExpression::get_linear_part,
           "Получает линейную часть выражения\n        :return: линейная часть выражения")
      .def("copy", &QuadExpression::copy,
           "Создает копию выражения, не привязанную к модели         или другому ограничению\n\n        :return: "
           "копия выражения")
      .def("get_name", &QuadExpression::get_name, "Получает имя выражения\n\n        :return: имя выражения")
      .def("set_name", &QuadExpression::set_name, name_argument("expr_name"),
           "Задаёт имя выражения\n\n        :param expr_name: имя выражения");

  // The only form is an int exponent, worked from the linear part together with the quadratic
  // terms. An exponent that is a float or an expression matches no overload, so under the operator
  // mark the call gives NotImplemented rather than converting.
  quadratic.def(
      "__pow__",
      [](const QuadExpression& q, int n) { return velorium::integer_power_linear_quad(q.get_linear_part(), q, n); },
      kOperator);
  // In place: the forms with a number or a quadratic expression change self and give self
  // back; the others give a new object, which Python binds to the name.
  quadratic.def("__iadd__", [](QuadExpression& q, double c) -> QuadExpression& { return q += c; }, kOperator)
      .def("__iadd__", [](const QuadExpression& q, const Variable& v) { return q + v; }, kOperator)
      .def("__iadd__", [](const QuadExpression& q, const LinearExpression& e) { return q + e; }, kOperator)
      .def("__iadd__", [](const QuadExpression& q, const GeneralExpression& g) { return general_form(q) + g; },
           kOperator)
      .def("__iadd__", [](QuadExpression& q, const QuadExpression& q2) -> QuadExpression& { return q += q2; },
           kOperator);
  // This mirrors __iadd__: a number or a QuadExpression changes q itself. A variable or linear
  // expression gives a new QuadExpression, and a GeneralExpression gives a general result through
  // general_form. The QuadExpression form comes last, so q -= q2 fails four overloads before it
  // matches.
  quadratic.def("__isub__", [](QuadExpression& q, double c) -> QuadExpression& { return q -= c; }, kOperator)
      .def("__isub__", [](const QuadExpression& q, const Variable& v) { return q - v; }, kOperator)
      .def("__isub__", [](const QuadExpression& q, const LinearExpression& e) { return q - e; }, kOperator)
      .def("__isub__", [](const QuadExpression& q, const GeneralExpression& g) { return general_form(q) - g; },
           kOperator)
      .def("__isub__", [](QuadExpression& q, const QuadExpression& q2) -> QuadExpression& { return q -= q2; },
           kOperator);
  // Only a number is taken in place. For q *= v, __imul__ gives NotImplemented, and Python then
  // falls back to the * slot, which builds a new object.
  quadratic.def("__imul__", [](QuadExpression& q, double c) -> QuadExpression& { return q *= c; }, kOperator);
  quadratic.def("__itruediv__", [](QuadExpression& q, double c) -> QuadExpression& { return q /= c; }, kOperator);
  // Every product with another expression is built through general_form, so the result is a
  // general expression; only a number keeps a QuadExpression. The number form is last: q * 2.0
  // fails four overloads first, because the fast multiply path takes no QuadExpression and hands
  // the call here.
  quadratic.def("__mul__", [](const QuadExpression& q, const Variable& v) { return general_form(q) * v; }, kOperator)
      .def("__mul__", [](const QuadExpression& q, const LinearExpression& e) { return general_form(q) * e; },
           kOperator)
      .def("__mul__", [](const QuadExpression& q, const QuadExpression& q2) { return general_form(q) * q2; },
           kOperator)
      .def("__mul__", [](const QuadExpression& q, const GeneralExpression& g) { return general_form(q) * g; },
           kOperator)
      .def("__mul__", [](const QuadExpression& q, double c) { return q * c; }, kOperator);
  // Division mirrors __mul__, but its slot is not replaced, so Python's own dispatch reaches this
  // chain. No __rtruediv__ is registered, so a number divided by q has no form here.
  quadratic
      .def("__truediv__", [](const QuadExpression& q, const Variable& v) { return general_form(q) / v; }, kOperator)
      .def("__truediv__", [](const QuadExpression& q, const LinearExpression& e) { return general_form(q) / e; },
           kOperator)
      .def("__truediv__", [](const QuadExpression& q, const QuadExpression& q2) { return general_form(q) / q2; },
           kOperator)
      .def("__truediv__", [](const QuadExpression& q, const GeneralExpression& g) { return general_form(q) / g; },
           kOperator)
      .def("__truediv__", [](const QuadExpression& q, double c) { return q / c; }, kOperator);
  // The slot put in place below finds no fast case for a QuadExpression on the left. It sends q +
  // 3 to this chain, where the number form, tried first, matches at once.
  quadratic.def("__add__", [](const QuadExpression& q, double c) { return q + c; }, kOperator)
      .def("__add__", [](const QuadExpression& q, const Variable& v) { return q + v; }, kOperator)
      .def("__add__", [](const QuadExpression& q, const LinearExpression& e) { return q + e; }, kOperator)
      .def("__add__", [](const QuadExpression& q, const GeneralExpression& g) { return general_form(q) + g; },
           kOperator)
      .def("__add__", [](const QuadExpression& q, const QuadExpression& q2) { return q + q2; }, kOperator);
  // Reached for 3 + q: float's slot gives NotImplemented, and the add slot then calls q's
  // __radd__. Python's sum starts from 0, so sum([q1, q2]) begins as 0 + q1 and lands here.
  quadratic.def("__radd__", [](const QuadExpression& q, double c) { return q + c; }, kOperator);
  quadratic.def("__sub__", [](const QuadExpression& q, const QuadExpression& q2) { return q - q2; }, kOperator)
      .def("__sub__", [](const QuadExpression& q, double c) { return q - c; }, kOperator)
      .def("__sub__", [](const QuadExpression& q, const Variable& v) { return q - v; }, kOperator)
      .def("__sub__", [](const QuadExpression& q, const LinearExpression& e) { return q - e; }, kOperator)
      .def("__sub__", [](const QuadExpression& q, const GeneralExpression& g) { return general_form(q) - g; },
           kOperator);
  // This gives c - q, not q - c: the reflected call passes q as self and the left operand as c.
  quadratic.def("__rsub__", [](const QuadExpression& q, double c) { return c - q; }, kOperator);
  quadratic.def("__neg__", [](const QuadExpression& q) { return -q; }, kOperator);
  // 2.0 * q lands here the same way as 3 + q: the fast multiply path sees a number on the left but
  // no variable or linear expression on the right.
  quadratic.def("__rmul__", [](const QuadExpression& q, double c) { return q * c; }, kOperator);
  // Reached directly for q >= x, and for 5 <= q, where Python reflects the comparison to
  // q.__ge__(5) after float declines. The QuadExpression form is first, so a number is tried last
  // of four.
  quadratic
      .def("__ge__",
           [](const QuadExpression& q, const QuadExpression& q2) { return compare(q, Sense::greater_equal, q2); },
           kOperator)
      .def("__ge__", [](const QuadExpression& q, const Variable& v) { return compare(q, Sense::greater_equal, v); })
      .def("__ge__",
           [](const QuadExpression& q, const LinearExpression& e) { return compare(q, Sense::greater_equal, e); })
      .def("__ge__", [](const QuadExpression& q, double c) { return compare(q, Sense::greater_equal, c); },
           kOperator);
  // The operator mark goes on the first overload of each chain, where pybind11 reads it.
  quadratic.def("__le__", [](const QuadExpression& q, const Variable& v) { return compare(q, Sense::less_equal, v); },
                kOperator)
      .def("__le__", [](const QuadExpression& q, const LinearExpression& e) { return compare(q, Sense::less_equal, e); })
      .def("__le__", [](const QuadExpression& q, const QuadExpression& q2) { return compare(q, Sense::less_equal, q2); })
      .def("__le__", [](const QuadExpression& q, double c) { return compare(q, Sense::less_equal, c); }, kOperator);
  // A GeneralExpression on either side of == never reaches this chain: the comparison slot raises
  // TypeError first. None or a string matches no overload, so it keeps Python's fallback of an
  // identity result.
  quadratic.def("__eq__", [](const QuadExpression& q, const Variable& v) { return compare(q, Sense::equal, v); },
                kOperator)
      .def("__eq__", [](const QuadExpression& q, const LinearExpression& e) { return compare(q, Sense::equal, e); })
      .def("__eq__", [](const QuadExpression& q, const QuadExpression& q2) { return compare(q, Sense::equal, q2); })
      .def("__eq__", [](const QuadExpression& q, double c) { return compare(q, Sense::equal, c); }, kOperator);
  // This must come after every def above. Once it runs, +, - and * on a QuadExpression check for a
  // pending signal first, and then reach these chains through the slot's own dispatch.
  install_quadratic_slots();
}

}  // namespace veloriumpy

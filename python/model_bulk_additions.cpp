/*
 * Turns Python dictionaries, pair iterables and index lists into additions to a Model, in two
 * passes. The first pass converts and checks every item into a local vector, and only then does a
 * second loop call the model. Names come either from str or bytes keys (key_name) or from a prefix
 * joined with the texts of indices (variable_name). A start value pairs a converted float with
 * either a name or the Variable object itself. Both start-value forms end in record_start_values,
 * which turns an empty input into a single call with a null name.
 */
#include "python/model_bulk_additions.hpp"

#include <string>
#include <utility>
#include <vector>

#include "python/inputs/input_errors.hpp"
#include "python/number_conversion.hpp"

namespace veloriumpy {

namespace {

using velorium::Constraint;
using velorium::Variable;

// The decimal text of an index: anything with the index protocol exactly (an int, a numpy
// integer, bool as 0 or 1); anything else (a float, a text) is refused with the binding layer's
// cast error.
std::string index_text(py::handle item) {
  if (PyIndex_Check(item.ptr())) {
    const auto whole = py::reinterpret_steal<py::object>(PyNumber_Index(item.ptr()));
    // A null result means the object's __index__ raised; that Python error is rethrown unchanged.
    if (!whole) throw py::error_already_set();
    // The int's own str keeps every digit, so an index beyond 64 bits still names the variable
    // exactly.
    return py::str(whole).cast<std::string>();
  }
  return std::to_string(py::cast<int>(item));
}

std::string variable_name(const char* prefix, py::handle item) {
  std::string name = prefix;
  if (PyTuple_Check(item.ptr())) {
    // Prefix "x" with (1, 2) gives "x_1_2", and an empty tuple gives just "x". A nested tuple is
    // refused by index_text.
    for (py::handle element : py::reinterpret_borrow<py::tuple>(item)) (name += '_') += index_text(element);
  } else {
    (name += '_') += index_text(item);
  }
  return name;
}

double bound_at(const Bound& bound, std::size_t i) {
  if (const double* value = std::get_if<double>(&bound)) return *value;
  // A list element is cast while planning, so a non-numeric element raises before any variable is
  // added.
  return py::cast<double>(std::get<py::list>(bound)[i]);
}

void check_length(const Bound& bound, std::size_t count, InputMessage wrong_length) {
  // A single double fits any count; only a list must match it.
  if (const py::list* list = std::get_if<py::list>(&bound)) {
    if (list->size() != count) raise_input_error(wrong_length);
  }
}

// A name given as a dictionary's key: a text (str or bytes). A str without a UTF-8 form raises
// the interpreter's UnicodeEncodeError (a ValueError), anything else TypeError.
std::string key_name(py::handle key, const char* expected) {
  if (PyUnicode_Check(key.ptr()) && !PyUnicode_AsUTF8AndSize(key.ptr(), nullptr)) throw py::error_already_set();
  py::detail::make_caster<std::string> name;
  // A key the string caster cannot read becomes wrong_type, naming the key's own type.
  if (!name.load(key, true)) throw wrong_type(expected, key);
  return py::detail::cast_op<std::string&&>(std::move(name));
}

}  // namespace

void add_constraints(velorium::Model& model, const py::dict& constraints) {
  std::vector<std::pair<std::string, Constraint>> items;
  items.reserve(constraints.size());
  // Every key, value and term check runs before the first addition. The pairs hold copies of the
  // constraints, so the adding loop reads no Python objects.
  for (const auto& [key, value] : constraints) {
    std::string name = key_name(key, "add_constraints() takes names as str keys");
    if (!py::isinstance<Constraint>(value)) {
      throw wrong_type("add_constraints() takes Constraint values", value);
    }
    const Constraint& constraint = py::cast<const Constraint&>(value);
    velorium::require_terms(constraint);
    items.emplace_back(std::move(name), constraint);
  }
  for (const auto& [name, constraint] : items) model.add_constraint(constraint, name.c_str());
}

namespace {

struct StartValue {
  std::string name;
  // A null variable means the name applies; otherwise the name stays empty.
  py::object variable;  // or a Variable
  double value;
};

// The value is converted first, then the key.
StartValue start_value(py::handle key, py::handle item) {
  // The value is converted before the key, so an item with both a bad key and a bad value reports
  // the value.
  const double value = cast_to_double(item, "add_mip_start_values() takes real numbers as values");
  if (py::isinstance(key, py::type::of<Variable>())) {
    // The Variable keeps its Python reference here and is cast only when recorded.
    return {std::string(), py::reinterpret_borrow<py::object>(key), value};
  }
  return {key_name(key, "add_mip_start_values() takes names or variables as keys"), py::object(), value};
}

void record_start_values(velorium::Model& model, const std::vector<StartValue>& values) {
  if (values.empty()) {
    // An empty input still makes one call, with a null name and 0.0.
    model.add_mip_start_value(static_cast<const char*>(nullptr), 0.0);
    return;
  }
  for (const StartValue& start : values) {
    if (start.variable) {
      model.add_mip_start_value(py::cast<const Variable&>(start.variable), start.value);
    } else {
      model.add_mip_start_value(start.name.c_str(), start.value);
    }
  }
}

}  // namespace

void add_mip_start_values(velorium::Model& model, const py::dict& start_values) {
  std::vector<StartValue> values;
  values.reserve(start_values.size());
  for (const auto& [key, item] : start_values) values.push_back(start_value(key, item));
  record_start_values(model, values);
}

void add_mip_start_value_pairs(velorium::Model& model, const py::iterable& pairs) {
  constexpr const char* kPairs = "add_mip_start_values() takes (name or variable, value) pairs";
  std::vector<StartValue> values;
  // The values are not reserved, since the iterable's length is unknown.
  for (const py::handle pair : pairs) {
    // A text is a sequence too: "xy" would pass for the pair ("x", "y").
    if (PyUnicode_Check(pair.ptr()) || PyBytes_Check(pair.ptr()) || !PySequence_Check(pair.ptr())) {
      throw wrong_type(kPairs, pair);
    }
    const Py_ssize_t size = PySequence_Size(pair.ptr());
    // A negative size means PySequence_Size raised its own Python error.
    if (size < 0) throw py::error_already_set();
    // A 3-tuple, for example, gives "... pairs, not a sequence of 3".
    if (size != 2) throw py::type_error(std::string(kPairs) + ", not a sequence of " + std::to_string(size));
    const auto items = py::reinterpret_borrow<py::sequence>(pair);
    values.push_back(start_value(items[0], items[1]));
  }
  record_start_values(model, values);
}

py::list add_variable_list(velorium::Model& model, const py::list& indices, const Bound& lower, const Bound& upper,
                           velorium::variable_type type, const char* prefix) {
  const std::size_t count = indices.size();
  // The lower bounds are checked first, so two wrong lengths report the lower one.
  check_length(lower, count, kIndexLowerBoundSizes);
  check_length(upper, count, kIndexUpperBoundSizes);
  struct NewVariable {
    std::string name;
    double lower, upper;
  };
  std::vector<NewVariable> planned;
  planned.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = variable_name(prefix, indices[i]);
    // The upper bound is read before the lower, so bad elements in both lists at the same index
    // raise the upper one's error.
    const double upper_bound = bound_at(upper, i);
    planned.push_back({std::move(name), bound_at(lower, i), upper_bound});
  }
  py::list variables;
  for (const NewVariable& variable : planned) {
    // A library refusal partway raises, so the list is not returned and the variables already
    // added stay.
    variables.append(py::cast(model.add_variable(variable.lower, variable.upper, 0.0, type, variable.name.c_str())));
  }
  return variables;
}

}  // namespace veloriumpy

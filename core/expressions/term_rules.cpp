/*
 * Enforces the rules for adding a linear or quadratic term to an expression store, and for
 * removing terms whose variables the model has removed. An add checks the coefficient and turns
 * the handle into this library's variable. A store without a model takes the variable's model. The
 * term then either merges into an existing one found through the store's TermLookup or is
 * appended. Every append and removal goes through that TermLookup, so it stays in step with the
 * term vectors. The scans here check the column table's removed_count first and do nothing while
 * it is zero.
 */
#include "core/expressions/term_rules.hpp"

#include <cmath>
#include <typeinfo>

#include "core/base/catalogue_error.hpp"
#include "core/base/number_checks.hpp"
#include "core/store/model_builder.hpp"
#include "core/variables/variable_impl.hpp"

namespace velorium::cpp_impl {

namespace {

// Adds `value` to the term at `position`; drops the term when the sum is negligible. A sum
// that overflows is refused before anything changes.
template <class RemoveAt>
void sum_into(double& coefficient, double value, RemoveAt&& remove_at) {
  // The would-be sum is checked before it is assigned, so a refusal leaves the coefficient as it
  // was; e.g. 1e308 plus 1e308 is infinite and throws while the stored 1e308 stays.
  refuse_non_finite(coefficient + value);
  coefficient += value;
  // remove_at is the caller's lookup removal, so the vector and the lookup change together; e.g.
  // 2.5 plus -2.5 gives 0, which is negligible, and the term goes.
  if (negligible(coefficient)) remove_at();
}

}  // namespace

bool variable_removed_in(const ModelBuilder* model, std::int32_t variable) noexcept {
  return model && model->column_table.removed_or_outside(variable);
}

void refuse_removed_variable_terms(const Expression& terms, const ModelBuilder* model) {
  // With no removed variables no term can refer to one, so the scan is skipped.
  if (!model || model->column_table.removed_count == 0) return;
  const auto refuse = [model](std::int32_t variable) {
    if (!variable_removed_in(model, variable)) return;
    // Only the first offending variable is reported; 111 carries its index when the model was
    // replaced, otherwise 406 is thrown.
    if (model->replaced()) throw_catalogue_error(111, variable);
    throw_catalogue_error(406);
  };
  // Linear terms are checked first, then both variables of each quadratic term.
  for (const LinearTerm& term : terms.linear_terms) refuse(term.variable);
  for (const QuadTerm& term : terms.quadratic_terms) {
    refuse(term.variable1);
    refuse(term.variable2);
  }
}

IVariable* term_variable_handle(const expr_data& store, std::int32_t variable) {
  const std::shared_ptr<ModelBuilder>& model = store.model();
  if (!model || variable_removed_in(model.get(), variable)) throw_catalogue_error(406);
  return new VariableImpl(model, variable);
}

const VariableImpl& checked_variable(const IVariable* handle, int foreign_message) {
  // The exact type is the common case and far cheaper to test than a dynamic cast.
  const VariableImpl* variable = nullptr;
  if (handle) {
    variable = typeid(*handle) == typeid(VariableImpl) ? static_cast<const VariableImpl*>(handle)
                                                       : dynamic_cast<const VariableImpl*>(handle);
  }
  if (!variable) throw_catalogue_error(foreign_message);
  const ModelBuilder* model = variable->model().get();
  const std::int32_t index = variable->index();
  // The index must lie inside its own model's table; e.g. -1 from a failed look-up throws 110 with
  // -1.
  if (!model || index < 0 || index >= model->column_table.store_indices_given()) throw_catalogue_error(110, index);
  return *variable;
}

void check_term_position(std::int32_t position, std::size_t count) {
  if (position < 0 || static_cast<std::size_t>(position) >= count) throw_catalogue_error(404, position);
}

void add_linear_term(expr_data& store, const IVariable* v, double c) {
  // An exact zero returns before any check, so even a null handle is accepted when c is 0.
  if (c == 0.0) return;
  refuse_non_finite(c);
  Expression& terms = store.get_terms();
  const VariableImpl& variable = checked_variable(v, 405);
  const std::int32_t index = variable.index();
  // A store that already has a model accepts only variables of that same model.
  if (store.model()) {
    if (store.model() != variable.model()) throw_catalogue_error(405);
  } else {
    if (variable_removed_in(variable.model().get(), index)) throw_catalogue_error(407);
    // The removed check runs before the store takes the model, so a removed variable never binds a
    // model to an empty store.
    store.take_model(variable.model());
  }
  if (variable_removed_in(store.model().get(), index)) throw_catalogue_error(407);

  TermLookup& lookup = store.lookup();
  // A negative position means v has no term yet.
  const std::int32_t position = lookup.find_linear(terms, index);
  if (position >= 0) {
    sum_into(terms.linear_terms[static_cast<std::size_t>(position)].coefficient, c,
             [&] { lookup.remove_linear_at(terms, position); });
  } else if (!negligible(c)) {
    lookup.append_linear(terms, index, c);
  }
}

void add_quadratic_term(expr_data& store, const IVariable* a, const IVariable* b, double c) {
  if (c == 0.0) return;
  refuse_non_finite(c);
  Expression& terms = store.get_terms();
  const VariableImpl& first = checked_variable(a, 405);
  const VariableImpl& second = checked_variable(b, 405);
  if (store.model()) {
    if (store.model() != first.model() || store.model() != second.model()) throw_catalogue_error(405);
  } else {
    // With no store model, removed variables are tested before the two models are compared, so a
    // removed variable of another model reports 407 rather than 405.
    if (variable_removed_in(first.model().get(), first.index()) ||
        variable_removed_in(second.model().get(), second.index())) {
      throw_catalogue_error(407);
    }
    if (first.model() != second.model()) throw_catalogue_error(405);
    store.take_model(first.model());
  }
  if (variable_removed_in(store.model().get(), first.index()) ||
      variable_removed_in(store.model().get(), second.index())) {
    throw_catalogue_error(407);
  }

  TermLookup& lookup = store.lookup();
  const std::int32_t position = lookup.find_quadratic(terms, first.index(), second.index());
  if (position >= 0) {
    sum_into(terms.quadratic_terms[static_cast<std::size_t>(position)].coefficient, c,
             [&] { lookup.remove_quadratic_at(terms, position); });
  } else if (!negligible(c)) {
    lookup.append_quadratic(terms, first.index(), second.index(), c);
  }
}

// The sweeps scan only when terms of removed variables may be there: not while the model has
// removed none, nor while nothing changed since a sweep found none.
void drop_removed_linear_term(expr_data& store) {
  const ModelBuilder* model = store.model().get();
  if (!model || model->column_table.removed_count == 0) return;
  const std::int32_t removed_count = model->column_table.removed_count;
  Expression& terms = store.get_terms();
  TermLookup& lookup = store.lookup();
  // The clean result recorded below is tied to removed_count, so it is checked against the current
  // count.
  if (lookup.known_free_of_removed_linear(terms, removed_count)) return;
  for (std::size_t p = 0; p < terms.linear_terms.size(); ++p) {
    if (variable_removed_in(model, terms.linear_terms[p].variable)) {
      lookup.remove_linear_at(terms, static_cast<std::int32_t>(p));
      // Only one term is removed per call.
      return;
    }
  }
  // Recorded only after a full scan found nothing, so the next call can skip its scan.
  lookup.note_free_of_removed_linear(removed_count);
}

void drop_removed_quadratic_term(expr_data& store) {
  const ModelBuilder* model = store.model().get();
  if (!model || model->column_table.removed_count == 0) return;
  const std::int32_t removed_count = model->column_table.removed_count;
  Expression& terms = store.get_terms();
  TermLookup& lookup = store.lookup();
  if (lookup.known_free_of_removed_quadratic(terms, removed_count)) return;
  for (std::size_t p = 0; p < terms.quadratic_terms.size(); ++p) {
    const QuadTerm& term = terms.quadratic_terms[p];
    if (variable_removed_in(model, term.variable1) || variable_removed_in(model, term.variable2)) {
      lookup.remove_quadratic_at(terms, static_cast<std::int32_t>(p));
      return;
    }
  }
  lookup.note_free_of_removed_quadratic(removed_count);
}

}  // namespace velorium::cpp_impl

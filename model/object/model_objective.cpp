// The model's objective as an expression: set from an expression object, and viewed.
#include "core/base/catalogue_error.hpp"
#include "core/base/enumeration_checks.hpp"
#include "core/expressions/expr_data.hpp"
#include "core/expressions/expression_views.hpp"
#include "core/expressions/term_rules.hpp"
#include "core/store/model_builder.hpp"
#include "model/object/model_impl.hpp"

namespace velorium::cpp_impl {

// The sense is checked before anything else, so an invalid sense is reported even when the store
// is null; a null store is refused with 391.
void ModelImpl::set_objective_from(expr_data* store, objective_sense sense) {
  checked_objective_sense(static_cast<int>(sense));
  if (!store) throw_catalogue_error(391);
  const Expression& terms = store->get_terms();
  const std::shared_ptr<ModelBuilder>& terms_model = store->model();
  // Only an expression with at least one term is tied to a model; one that holds just a constant
  // may come from any model, or from none.
  const bool has_terms = !terms.linear_terms.empty() || !terms.quadratic_terms.empty();
  // A term of a removed variable would be left out of every file.
  refuse_removed_variable_terms(terms, terms_model.get());
  // Terms index variables of their own builder, so terms from another model are refused with 405
  // rather than read against this model's columns.
  if (has_terms && terms_model && terms_model != builder) throw_catalogue_error(405);
  builder->set_objective(terms, static_cast<int>(sense));
}

void ModelImpl::SetObjectiveLinear(ILinearExpression* expr, objective_sense sense) {
  // The linear and quadratic setters both go through set_objective_from and differ only in the
  // handle type they accept.
  guarded([&] { set_objective_from(store_of(expr), sense); });
}

void ModelImpl::SetObjectiveQuad(IQuadExpression* expr, objective_sense sense) {
  guarded([&] { set_objective_from(store_of(expr), sense); });
}

ILinearExpression* ModelImpl::GetObjective() {
  // Both getters build their object from the builder's objective, and return null when guarded
  // catches a failure.
  return guarded<ILinearExpression*>(nullptr, [this] { return make_linear_view(expr_data::make_objective_view(builder)); });
}

IQuadExpression* ModelImpl::GetQuadObjective() {
  return guarded<IQuadExpression*>(nullptr,
                                   [this] { return make_quadratic_view(expr_data::make_objective_view(builder)); });
}

}  // namespace velorium::cpp_impl

/*
 * Adds general constraints to a model store and removes them, checking the caller's objects before
 * the store sees them. Each entry point first casts the interface pointer to its implementation
 * type and refuses any other kind with a catalogue error. It then checks that the objects belong
 * to `store`, and only then calls the store. Trees pass through check_tree_fits before they are
 * added, so a tree with a removed variable (407) or with another model's variable (405) is refused
 * before the store changes.
 */
#include "core/general/model_general_constraints.hpp"

#include "core/base/catalogue_error.hpp"
#include "core/expressions/term_rules.hpp"
#include "core/general/general_constraint_wrapper.hpp"
#include "core/general/tree_model_scan.hpp"
#include "core/store/model_builder.hpp"
#include "core/variables/variable_impl.hpp"

namespace velorium::cpp_impl {

namespace {

// Any constraint object that is not a GeneralConstraintWrapper throws 402, so callers can use the
// returned reference without a null check.
const GeneralConstraintWrapper& wrapper_of(const IGeneralConstraint* gc) {
  const auto* wrapper = dynamic_cast<const GeneralConstraintWrapper*>(gc);
  if (!wrapper) throw_catalogue_error(402);
  return *wrapper;
}

// A tree of another model's variables (405) or of a removed variable (407) would be written
// into no file: refused before it is added.
void check_tree_fits(const GeneralExpressionImplBase& tree, const ModelBuilder& store) {
  const TreeModelScan scan = scan_tree_models(tree);
  if (scan.removed_variable) throw_catalogue_error(kRemovedVariableMessage);
  if (!scan.fits(&store)) throw_catalogue_error(405);
}

}  // namespace

std::shared_ptr<GeneralConstraint> add_general_constraint_to(ModelBuilder& store, const IGeneralExpression* expr,
                                                             const IVariable* var, const char* name,
                                                             const VeloriumLogOptions* log) {
  const auto* tree = dynamic_cast<const GeneralExpressionImplBase*>(expr);
  if (!tree) throw_catalogue_error(391);
  const auto* variable = dynamic_cast<const VariableImpl*>(var);
  // The result variable must be a variable of this very store; a foreign or null variable throws
  // 394 before the tree is scanned.
  if (!variable || variable->model().get() != &store) throw_catalogue_error(394);
  check_tree_fits(*tree, store);
  // The store receives a clone of the caller's tree, not the caller's node itself.
  return store.add_general_constraint(share_node(tree->Clone()), variable->index(), name, log);
}

std::shared_ptr<GeneralConstraint> add_general_constraint_object_to(ModelBuilder& store, const IGeneralConstraint* gc,
                                                                    const VeloriumLogOptions* log) {
  const GeneralConstraintWrapper& wrapper = wrapper_of(gc);
  // The model check runs first, so a constraint of another model is refused with 405 before its
  // tree is scanned.
  if (wrapper.model().get() != &store) throw_catalogue_error(405);
  check_tree_fits(*wrapper.data()->expression, store);
  // The tree scan does not look at the result variable, so that variable's removal is checked
  // separately.
  if (variable_removed_in(&store, wrapper.data()->result_variable)) throw_catalogue_error(kRemovedVariableMessage);
  return store.add_general_constraint_copy(*wrapper.data(), log);
}

void remove_general_constraint_from(ModelBuilder& store, IGeneralConstraint* gc) {
  const GeneralConstraintWrapper& wrapper = wrapper_of(gc);
  // Removing another model's constraint throws 397 and leaves the store unchanged.
  if (wrapper.model().get() != &store) throw_catalogue_error(397);
  store.remove_general_constraint(*wrapper.data());
}

}  // namespace velorium::cpp_impl

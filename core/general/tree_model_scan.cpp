/*
 * Scans a tree to find which model stores its nodes use and whether any variable leaf names a
 * removed variable. The walk stops as soon as either problem is found.
 */
#include "core/general/tree_model_scan.hpp"

#include "core/expressions/term_rules.hpp"
#include "core/general/tree_walk.hpp"
#include "core/general/variable_general_expr.hpp"

namespace velorium::cpp_impl {

bool leaf_of_removed_variable(const GeneralExpressionImplBase& node, const ModelBuilder* model) noexcept {
  // Operator nodes and nodes without a live store are never removed-variable leaves, and this
  // check spares them the cast.
  if (!model || node.arity() != 0) return false;
  const auto* leaf = dynamic_cast<const VariableGeneralExpr*>(&node);
  return leaf && variable_removed_in(model, leaf->index());
}

TreeModelScan scan_tree_models(const GeneralExpressionImplBase& root) {
  TreeModelScan scan;
  walk_tree(root, [&scan](const GeneralExpressionImplBase& node) {
    std::shared_ptr<ModelBuilder> model = node.own_model();
    if (leaf_of_removed_variable(node, model.get())) scan.removed_variable = true;
    scan.note(std::move(model));
    // Returning false ends the walk, because once either flag is set, further nodes cannot change
    // the outcome.
    return !scan.mixed && !scan.removed_variable;
  });
  return scan;
}

}  // namespace velorium::cpp_impl

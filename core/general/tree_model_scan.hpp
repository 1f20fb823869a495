// Which model stores the nodes of a tree refer to.
#pragma once

#include <memory>

namespace velorium::cpp_impl {

class ModelBuilder;
class GeneralExpressionImplBase;

// The live model stores met while looking at nodes. A store that no longer exists counts as
// no store.
// The refusal of a tree with a removed variable ("Unable to add removed variable").
inline constexpr int kRemovedVariableMessage = 407;

struct TreeModelScan {
  std::shared_ptr<ModelBuilder> model;  // the first store met
  bool mixed = false;                   // a second, different store was met as well
  // A variable leaf whose variable its store has removed (or never had): the writers would
  // leave out whatever holds such a tree, so it enters no tree and no general constraint.
  bool removed_variable = false;

  void note(std::shared_ptr<ModelBuilder> store) noexcept {
    if (!store) return;
    if (!model) {
      model = std::move(store);
    } else if (store != model) {
      mixed = true;
    }
  }
  // Whether a tree with these stores may live in `store` (null: in no particular store).
  bool fits(const ModelBuilder* store) const noexcept { return !mixed && (!model || !store || model.get() == store); }
};

// Whether `node` is a variable leaf whose variable `model` (the leaf's store) has removed or
// never had.
bool leaf_of_removed_variable(const GeneralExpressionImplBase& node, const ModelBuilder* model) noexcept;

// Every node of the tree, views looked through to their targets; the walk stops at the first
// mixed store or removed variable.
TreeModelScan scan_tree_models(const GeneralExpressionImplBase& root);

}  // namespace velorium::cpp_impl

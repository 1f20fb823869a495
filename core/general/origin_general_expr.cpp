/*
 * Implements the view node. Each interface call is forwarded to the target under the view's own
 * operation turn, and the view then takes over the target's error state. Child and shape queries
 * go straight to the target. The constructor collapses chains of views, so a view's target is
 * never a view.
 */
#include "core/general/origin_general_expr.hpp"

#include "core/store/model_builder.hpp"

namespace velorium::cpp_impl {

GeneralExprPtr OriginGeneralExpr::innermost(GeneralExprPtr node) noexcept {
  // Unwrapping one level is enough, because every view stores an already unwrapped target.
  if (const auto* view = dynamic_cast<const OriginGeneralExpr*>(node.get())) return view->target_;
  return node;
}

OriginGeneralExpr::OriginGeneralExpr(GeneralExprPtr target) noexcept
    : GeneralExpressionImplBase(target->type(), {}), target_(innermost(std::move(target))) {}

OriginGeneralExpr::~OriginGeneralExpr() { release_children(); }

ModelUseFlag* OriginGeneralExpr::use_flag() const noexcept {
  // The view has no model of its own, so the flag comes from the effective model instead.
  const std::shared_ptr<ModelBuilder> model = effective_model();
  return model ? model->use_flag() : nullptr;
}

double OriginGeneralExpr::GetConstant() {
  return forward([](GeneralExpressionImplBase& target) { return target.GetConstant(); });
}

IVariable* OriginGeneralExpr::GetVariable() {
  return forward([](GeneralExpressionImplBase& target) { return target.GetVariable(); });
}

int OriginGeneralExpr::GetExprCount() {
  return forward([](GeneralExpressionImplBase& target) { return target.GetExprCount(); });
}

int OriginGeneralExpr::GetArity() {
  return forward([](GeneralExpressionImplBase& target) { return target.GetArity(); });
}

IGeneralExpression* OriginGeneralExpr::GetExpr(int index) {
  return forward([index](GeneralExpressionImplBase& target) { return target.GetExpr(index); });
}

void OriginGeneralExpr::SetExpr(int index, const IGeneralExpression* expr) {
  forward([index, expr](GeneralExpressionImplBase& target) { target.SetExpr(index, expr); });
}

void OriginGeneralExpr::AddExpr(const IGeneralExpression* expr) {
  forward([expr](GeneralExpressionImplBase& target) { target.AddExpr(expr); });
}

void OriginGeneralExpr::RemoveExpr(int index) {
  forward([index](GeneralExpressionImplBase& target) { target.RemoveExpr(index); });
}

// The copy shares target_: it is a second view of the same node, not a copy of its tree.
OwnedGeneralExpr OriginGeneralExpr::shallow_copy() const { return OwnedGeneralExpr(new OriginGeneralExpr(target_)); }

void OriginGeneralExpr::take_children(std::vector<GeneralExprPtr>& out) {
  // This moves the target out and leaves target_ null, so the view stops keeping it alive. The
  // check skips a view whose target was already taken.
  if (target_) out.push_back(std::move(target_));
}

}  // namespace velorium::cpp_impl

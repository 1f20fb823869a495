/*
 * Implements the caller's handle on a general constraint as a model reference plus data shared
 * with the store and with every other wrapper of it. Each interface method does its work through
 * guarded, and the value-returning ones give it a default result. Remove and SetName go through
 * the store only when there is a model, and SetName only when that store still holds the data.
 * Otherwise they act on the data alone.
 */
#include "core/general/general_constraint_wrapper.hpp"

#include <utility>

#include "core/general/origin_general_expr.hpp"
#include "core/store/model_builder.hpp"
#include "core/variables/variable_impl.hpp"

namespace velorium::cpp_impl {

GeneralConstraintWrapper::GeneralConstraintWrapper(std::shared_ptr<ModelBuilder> model,
                                                   std::shared_ptr<GeneralConstraint> data) noexcept
    : model_(std::move(model)), data_(std::move(data)) {}

GeneralConstraintWrapper::~GeneralConstraintWrapper() = default;

void GeneralConstraintWrapper::Remove() {
  guarded([this] {
    // Without a model the constraint is free and nothing is removed.
    if (model_) model_->remove_general_constraint(*data_);
  });
}

IGeneralExpression* GeneralConstraintWrapper::GetExpression() {
  // OriginGeneralExpr wraps the stored tree itself, so edits through it reach the constraint.
  return guarded<IGeneralExpression*>(nullptr, [this] { return new OriginGeneralExpr(data_->expression); });
}

IVariable* GeneralConstraintWrapper::GetVariable() {
  return guarded<IVariable*>(nullptr, [this] { return new VariableImpl(model_, data_->result_variable); });
}

ModelUseFlag* GeneralConstraintWrapper::use_flag() const noexcept { return model_ ? model_->use_flag() : nullptr; }

const char* GeneralConstraintWrapper::GetName() {
  return guarded<const char*>("", [this] { return data_->name.c_str(); });
}

void GeneralConstraintWrapper::SetName(const char* name) {
  guarded([&] {
    // The store renames only data it still holds, applying its uniqueness rules; otherwise the
    // name is set directly, with null becoming "".
    if (model_ && model_->holds_general_constraint(*data_)) {
      model_->rename_general_constraint(*data_, name);
    } else {
      data_->name = name ? name : "";
    }
  });
}

}  // namespace velorium::cpp_impl

/*
 * Implements the variable handle: every operation forwards to the shared ModelBuilder by the
 * handle's store index, run inside guarded, and getters pass first the value returned when it
 * fails. Handles hold no copy of names, bounds or types, so reads always reflect the store's
 * current state.
 */
#include "core/variables/variable_impl.hpp"

#include <utility>

#include "core/base/enumeration_checks.hpp"
#include "core/store/model_builder.hpp"

namespace velorium::cpp_impl {

// Only checked where pointers are 8 bytes; any other pointer size passes unchecked.
static_assert(sizeof(void*) != 8 || sizeof(VariableImpl) == 56, "the size the handles' memory is laid out for");


std::uint32_t normalize_variable_type(int type) noexcept {
  // For example, 3 stays 3, while 7 or -1 become 0.
  return type >= 0 && type <= 4 ? static_cast<std::uint32_t>(type) : 0u;
}

VariableImpl::VariableImpl(std::shared_ptr<ModelBuilder> model, std::int32_t store_index) noexcept
    : index_(store_index), model_(std::move(model)) {}

VariableImpl::~VariableImpl() = default;

ModelUseFlag* VariableImpl::use_flag() const noexcept { return model_ ? model_->use_flag() : nullptr; }

ModelUseFlag* use_flag_of(const IVariable* var) noexcept {
  // dynamic_cast yields null for a null var and for IVariable objects of other implementations, so
  // both get a null flag.
  const auto* own = dynamic_cast<const VariableImpl*>(var);
  return own && own->model() ? own->model()->use_flag() : nullptr;
}

const char* VariableImpl::GetName() {
  return guarded<const char*>(nullptr, [this] { return model_->variable_name(index_); });
}

void VariableImpl::SetName(const char* name) {
  guarded([&] { model_->set_variable_name(index_, name); });
}

void VariableImpl::SetUpperBound(double upper) {
  guarded([&] { model_->set_variable_upper(index_, upper); });
}

double VariableImpl::GetUpperBound() {
  return guarded(0.0, [this] { return model_->variable_upper(index_); });
}

void VariableImpl::SetLowerBound(double lower) {
  guarded([&] { model_->set_variable_lower(index_, lower); });
}

double VariableImpl::GetLowerBound() {
  return guarded(0.0, [this] { return model_->variable_lower(index_); });
}

void VariableImpl::Remove() {
  guarded([this] { model_->remove_variable(index_); });
}

variable_type VariableImpl::GetType() {
  return guarded(variable_type::continuous, [this] {
    // A store code outside 0 to 4 reads back as continuous rather than as an undefined enumerator.
    return static_cast<variable_type>(normalize_variable_type(static_cast<int>(model_->variable_type_of(index_))));
  });
}

void VariableImpl::SetType(variable_type type) {
  guarded([&] { model_->set_variable_type(index_, checked_variable_type(static_cast<int>(type))); });
}

}  // namespace velorium::cpp_impl

/*
 * Implements the model object's lifetime, naming, variable access, objective settings, clearing
 * and the MIP and nonlinear queries, all over the shared store `builder`. Each public method runs
 * its work in guarded, which stores a failure and returns the neutral value it was given (null, 0,
 * false, minimize). The variable getters go through member_view instead, which still hands out a
 * view after a failed lookup. Clear swaps in a fresh store built under the same use flag.
 */
#include "model/object/model_impl.hpp"

#include <algorithm>
#include <utility>

#include "core/base/enumeration_checks.hpp"
#include "core/base/kernel.hpp"
#include "core/base/number_checks.hpp"
#include "core/log/log_file.hpp"
#include "core/store/model_builder.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/variables/variable_impl.hpp"

namespace velorium::cpp_impl {

// Output and console logging start switched on. use_ is made before the first store because
// new_store hands it to every ModelBuilder.
ModelImpl::ModelImpl() {
  options.output_flag = true;
  options.log_to_console = true;
  get_or_create_kernel();  // without it the store's operations report 109
  use_ = std::make_shared<ModelUseFlag>();
  builder = new_store();
}

std::shared_ptr<ModelBuilder> ModelImpl::new_store() const { return std::make_shared<ModelBuilder>(use_); }

ModelImpl::~ModelImpl() {
  // The log file is the model's own; the callback is the caller's and is left alone.
  setLogFile(options, std::string());
}

// dynamic_cast gives null both for a null handle and for any IVariable that is not a VariableImpl,
// so callers treat null as a foreign object.
const VariableImpl* ModelImpl::library_variable(const IVariable* var) noexcept {
  return dynamic_cast<const VariableImpl*>(var);
}

// The pointer refers into the model record's name string, so it holds only until the name changes
// or the store is replaced.
const char* ModelImpl::GetName() {
  return guarded<const char*>(nullptr, [this] { return builder->model->name.c_str(); });
}

void ModelImpl::SetName(const char* name) {
  // A null name is the empty name: the model has no name afterwards.
  guarded([&] { builder->model->name.assign(name ? name : ""); });
}

IVariable* ModelImpl::AddVariable(double lower_bound, double upper_bound, double obj_value, variable_type type,
                                  const char* name) {
  return member_view<VariableImpl>([&] {
    const ModelUseFlag::Changing change(use_.get());
    return builder->add_variable(lower_bound, upper_bound, obj_value, checked_variable_type(static_cast<int>(type)),
                                 name, &options.log_options);
  });
}

int ModelImpl::GetVariablesCount() {
  return guarded(0, [this] { return static_cast<int>(builder->variable_count()); });
}

IVariable* ModelImpl::GetVariable(int idx) {
  return member_view<VariableImpl>([&] { return builder->variable_at_position(idx); });
}

IVariable* ModelImpl::GetVariableByName(const char* var_name) {
  return member_view<VariableImpl>([&] { return builder->find_variable_index(var_name ? var_name : ""); });
}

void ModelImpl::SetObjectiveSense(objective_sense sense) {
  guarded([&] { builder->model->objective_sense = checked_objective_sense(static_cast<int>(sense)); });
}

objective_sense ModelImpl::GetObjectiveSense() {
  return guarded(objective_sense::minimize, [this] {
    // Any nonzero stored sense reads as maximize; only 0 is minimize.
    return builder->model->objective_sense != 0 ? objective_sense::maximize : objective_sense::minimize;
  });
}

void ModelImpl::SetObjectiveOffset(double offset) {
  guarded([&] {
    refuse_non_finite(offset);
    builder->model->objective.constant = offset;
  });
}

void ModelImpl::ClearObjective() {
  guarded([this] {
    // The current sense is passed back unchanged, so clearing drops the terms and the constant but
    // keeps minimize or maximize.
    builder->replace_objective_terms({}, {}, builder->model->objective_sense);
    builder->model->objective.constant = 0.0;
  });
}

void ModelImpl::RemoveVar(IVariable* var) {
  guarded([&] {
    const VariableImpl* variable = library_variable(var);
    if (!variable) {
      SetError(get_message(396), -1);
      return;
    }
    // A view from a store that Clear or a read has since replaced also fails here with 394,
    // because that store compares unequal to the current builder.
    if (variable->model() != builder) {
      SetError(get_message(394), -1);
      return;
    }
    builder->remove_variable(variable->index());  // 110 for a handle that refers to no column
  });
}

void ModelImpl::Clear() {
  guarded([this] {
    // The new store first: when it cannot be made, the model keeps its content.
    auto fresh = new_store();
    builder->remove_all();
    builder = std::move(fresh);
  });
}

bool ModelImpl::IsMip() {
  return guarded(false, [this] {
    const std::vector<Variable>& variables = builder->model->variables;
    // A removed non-continuous variable still counts, so a model whose only integer variable was
    // removed stays a MIP.
    return builder->removed_non_continuous_variable() ||
           std::any_of(variables.begin(), variables.end(), [](const Variable& v) { return v.type != 0; });
  });
}

int ModelImpl::GetConstraintsCount() {
  return guarded(0, [this] { return static_cast<int>(builder->row_count()); });
}

int ModelImpl::GetGeneralConstraintsCount() {
  return guarded(0, [this] { return static_cast<int>(builder->general_constraint_count()); });
}

bool ModelImpl::IsNonlinear() {
  return guarded(false, [this] {
    const Model& record = *builder->model;
    // The first match returns true: general constraints in the store or the record, then a
    // quadratic objective or removed quadratic terms, then any row with quadratic terms.
    if (builder->general_constraint_count() > 0 || !record.general_constraints.empty()) return true;
    if (!record.objective.quadratic_terms.empty() || builder->removed_quadratic_terms()) return true;
    return std::any_of(record.rows.begin(), record.rows.end(),
                       [](const Constraint& row) { return !row.expression.quadratic_terms.empty(); });
  });
}

}  // namespace velorium::cpp_impl

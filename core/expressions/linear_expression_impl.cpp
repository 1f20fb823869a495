/*
 * Gives the linear face of an expression: it reads and edits the linear terms and the constant of
 * whatever record the store designates, with each call run through guarded together with the value
 * to return when the work fails. Positions are checked before any access. Removals go through the
 * store's shared TermLookup, so every object on the same place stays in step. Whole-expression
 * sums go to merge_linear_first. GetQuadPart shares this store, while CreateFreeCopy makes an
 * independent one.
 */
#include "core/expressions/linear_expression_impl.hpp"

#include "core/base/catalogue_error.hpp"
#include "core/base/number_checks.hpp"
#include "core/expressions/expression_merge.hpp"
#include "core/expressions/expression_views.hpp"
#include "core/expressions/quad_expression_impl.hpp"
#include "core/expressions/term_rules.hpp"
#include "core/variables/variable_impl.hpp"

namespace velorium::cpp_impl {

namespace {

// Validates i against the current term count before indexing, so a bad position throws instead of
// reaching the vector.
LinearTerm& linear_term_at(Expression& terms, int i) {
  check_term_position(i, terms.linear_terms.size());
  return terms.linear_terms[static_cast<std::size_t>(i)];
}

}  // namespace

LinearExpressionImpl::~LinearExpressionImpl() = default;

int LinearExpressionImpl::GetTermsCount() {
  return guarded(0, [&] { return static_cast<int>(data_->get_terms().linear_terms.size()); });
}

IVariable* LinearExpressionImpl::GetTermVariable(int i) {
  return guarded(static_cast<IVariable*>(nullptr),
                 [&] { return term_variable_handle(*data_, linear_term_at(data_->get_terms(), i).variable); });
}

int LinearExpressionImpl::GetTermVariableIndex(int i) {
  // Returns the stored variable index itself, with no handle made, unlike GetTermVariable.
  return guarded(-1, [&] { return static_cast<int>(linear_term_at(data_->get_terms(), i).variable); });
}

double LinearExpressionImpl::GetTermCoeff(int i) {
  return guarded(0.0, [&] { return linear_term_at(data_->get_terms(), i).coefficient; });
}

void LinearExpressionImpl::SetTermCoeff(int i, double coeff) {
  guarded([&] {
    refuse_non_finite(coeff);
    // The look-up is not touched: the term's variable is unchanged, and a zero or negligible
    // coefficient set here stays as a term.
    linear_term_at(data_->get_terms(), i).coefficient = coeff;
  });
}

double LinearExpressionImpl::GetConstant() {
  return guarded(0.0, [&] { return data_->get_terms().constant; });
}

void LinearExpressionImpl::SetConstant(double value) {
  guarded([&] {
    refuse_non_finite(value);
    data_->get_terms().constant = value;
  });
}

void LinearExpressionImpl::AddConstant(double value) {
  guarded([&] {
    double& constant = data_->get_terms().constant;
    // Checked before assigning, so a refused call leaves the constant as it was; for example,
    // 1e308 plus 1e308 gives infinity and is refused.
    refuse_non_finite(constant + value);  // also a sum that overflows
    constant += value;
  });
}

void LinearExpressionImpl::AddTerm(const IVariable* var, double coeff) {
  // While this store has no model yet, the use flag of var's model is held too.
  guarded_with([var] { return use_flag_of(var); }, [&] { add_linear_term(*data_, var, coeff); });
}

void LinearExpressionImpl::AddExpression(const ILinearExpression* expr, double factor) {
  guarded_with([expr] { return use_flag_of(store_of(expr)); }, [&] {
    // With factor 0 the call returns before factor or expr is looked at.
    if (factor == 0.0) return;
    refuse_non_finite(factor);
    expr_data* source = store_of(expr);
    // A null expr or an object of another class has no store and is refused with 391.
    if (!source) throw_catalogue_error(391);
    merge_linear_first(*data_, *source, factor);
  });
}

void LinearExpressionImpl::RemoveTerm(int i) {
  guarded([&] {
    Expression& terms = data_->get_terms();
    check_term_position(i, terms.linear_terms.size());
    // The look-up moves the last term into position i, so the term that was last now sits at i.
    data_->lookup().remove_linear_at(terms, i);
  });
}

void LinearExpressionImpl::RemoveVariable(const IVariable* var) {
  guarded([&] {
    // get_terms runs first, so a view of a removed row throws before the variable is checked.
    Expression& terms = data_->get_terms();
    const VariableImpl& variable = checked_variable(var, 396);
    const std::shared_ptr<ModelBuilder>& model = data_->model();
    if (!model) return;  // no model, no terms
    // A variable of another model than the terms' gives 394.
    if (model != variable.model()) throw_catalogue_error(394);
    TermLookup& lookup = data_->lookup();
    const std::int32_t position = lookup.find_linear(terms, variable.index());
    // find_linear returns the first term of the variable, so only that term goes; an absent
    // variable changes nothing.
    if (position >= 0) lookup.remove_linear_at(terms, position);
  });
}

IQuadExpression* LinearExpressionImpl::GetQuadPart() {
  // The new object shares data_, so writing through it writes this expression's record.
  return guarded(static_cast<IQuadExpression*>(nullptr), [&] { return new QuadExpressionImpl(data_); });
}

ILinearExpression* LinearExpressionImpl::CreateFreeCopy() {
  // The copy owns its terms; later edits on either side do not reach the other.
  return guarded(static_cast<ILinearExpression*>(nullptr),
                 [&] { return new LinearExpressionImpl(expr_data::make_free_copy(*data_)); });
}

}  // namespace velorium::cpp_impl

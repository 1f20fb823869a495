/*
 * Gives the quadratic face of an expression on the same kind of shared store as the linear face,
 * working on the record's quadratic terms. Each call is run through guarded with the value to
 * return when the work fails. Positions are checked before access, and removals and coefficient
 * changes keep the store's TermLookup informed. Sums of whole expressions go to
 * merge_quadratic_first, which handles the quadratic terms before the linear ones. GetLinearPart
 * shares this store, while CreateFreeCopy makes an independent one.
 */
#include "core/expressions/quad_expression_impl.hpp"

#include "core/base/catalogue_error.hpp"
#include "core/base/number_checks.hpp"
#include "core/expressions/expression_merge.hpp"
#include "core/expressions/expression_views.hpp"
#include "core/expressions/linear_expression_impl.hpp"
#include "core/expressions/term_rules.hpp"
#include "core/variables/variable_impl.hpp"

namespace velorium::cpp_impl {

namespace {

// Validates i against the current quadratic term count before indexing, so a bad position throws
// instead of reaching the vector.
QuadTerm& quad_term_at(Expression& terms, int i) {
  check_term_position(i, terms.quadratic_terms.size());
  return terms.quadratic_terms[static_cast<std::size_t>(i)];
}

}  // namespace

QuadExpressionImpl::~QuadExpressionImpl() = default;

int QuadExpressionImpl::GetTermsCount() {
  return guarded(0, [&] { return static_cast<int>(data_->get_terms().quadratic_terms.size()); });
}

IVariable* QuadExpressionImpl::GetTermVariable1(int i) {
  return guarded(static_cast<IVariable*>(nullptr),
                 [&] { return term_variable_handle(*data_, quad_term_at(data_->get_terms(), i).variable1); });
}

int QuadExpressionImpl::GetTermVariable1Index(int i) {
  // Returns the stored index of the term's first variable, with no handle made.
  return guarded(-1, [&] { return static_cast<int>(quad_term_at(data_->get_terms(), i).variable1); });
}

IVariable* QuadExpressionImpl::GetTermVariable2(int i) {
  return guarded(static_cast<IVariable*>(nullptr),
                 [&] { return term_variable_handle(*data_, quad_term_at(data_->get_terms(), i).variable2); });
}

int QuadExpressionImpl::GetTermVariable2Index(int i) {
  return guarded(-1, [&] { return static_cast<int>(quad_term_at(data_->get_terms(), i).variable2); });
}

double QuadExpressionImpl::GetTermCoeff(int i) {
  return guarded(0.0, [&] { return quad_term_at(data_->get_terms(), i).coefficient; });
}

void QuadExpressionImpl::SetTermCoeff(int i, double coeff) {
  guarded([&] {
    refuse_non_finite(coeff);
    quad_term_at(data_->get_terms(), i).coefficient = coeff;
    // Tells the look-up about the new value; a negligible one makes the next merge sweep all
    // quadratic terms instead of only the ones it touched.
    data_->lookup().note_quadratic_coefficient(coeff);
  });
}

void QuadExpressionImpl::AddTerm(const IVariable* var1, const IVariable* var2, double coeff) {
  // While this store has no model yet, the use flag of var1's model is held as well.
  guarded_with([var1] { return use_flag_of(var1); }, [&] { add_quadratic_term(*data_, var1, var2, coeff); });
}

void QuadExpressionImpl::AddExpression(const IQuadExpression* expr, double factor) {
  guarded_with([expr] { return use_flag_of(store_of(expr)); }, [&] {
    // With factor 0 the call returns before factor or expr is looked at.
    if (factor == 0.0) return;
    refuse_non_finite(factor);
    expr_data* source = store_of(expr);
    // A null expr or an object of another class has no store and is refused with 391.
    if (!source) throw_catalogue_error(391);
    merge_quadratic_first(*data_, *source, factor);
  });
}

void QuadExpressionImpl::RemoveTerm(int i) {
  guarded([&] {
    Expression& terms = data_->get_terms();
    check_term_position(i, terms.quadratic_terms.size());
    // The look-up moves the last quadratic term into position i.
    data_->lookup().remove_quadratic_at(terms, i);
  });
}

ILinearExpression* QuadExpressionImpl::GetLinearPart() {
  // The new object shares data_, so its linear edits change this expression's record.
  return guarded(static_cast<ILinearExpression*>(nullptr), [&] { return new LinearExpressionImpl(data_); });
}

IQuadExpression* QuadExpressionImpl::CreateFreeCopy() {
  // The copy owns its terms, linear and quadratic, and keeps only the source's model.
  return guarded(static_cast<IQuadExpression*>(nullptr),
                 [&] { return new QuadExpressionImpl(expr_data::make_free_copy(*data_)); });
}

}  // namespace velorium::cpp_impl

/*
 * Model wraps the library's IModel, forwarding most methods through call or call_adopt, the latter
 * wrapping the returned interface in its wrapper type. Every addition of a variable, constraint or
 * general constraint first takes a ModelUse::Changing mark from changing() and holds it in a local
 * until the library call has returned. Constraint additions from an expression first refuse one
 * with neither linear nor quadratic terms (message 155), before any mark is taken. MatrixModel
 * reaches the model's IMatrixModel face for matrix input and checks that face's error after each
 * call.
 */
#include "python/wrappers/model.hpp"

#include <string_view>

#include "core/text/message_catalogue.hpp"

namespace velorium {

namespace {

constexpr int kEmptyConstraint = 155;
constexpr int kConstantRowNeverHolds = 520;

// A constant alone counts as no term: a linear part with constant 5 and no terms, and an empty
// quadratic part, give 0 and 0, so the addition is refused.
void refuse_without_terms(const LinearExpression& linear, const QuadExpression& quadratic) {
  if (linear.get_terms_count() == 0 && quadratic.get_terms_count() == 0) {
    throw velorium_exception(-1, get_message(kEmptyConstraint));
  }
}

// Whether `failure` is the library's catalogue message `id`: its text up to the first value
// filled in.
bool is_catalogue_message(const velorium_exception& failure, int id) {
  // Only the fixed start of the catalogue text is compared, because the failure's text has values
  // filled in after it. For a text "abc %d", "abc " is compared; a text with no '%' is compared
  // whole, since find gives npos.
  const std::string_view text = get_message(id);
  const std::string_view fixed = text.substr(0, text.find('%'));
  return std::string_view(failure.what()).substr(0, fixed.size()) == fixed;
}

// A linear expression's store may hold quadratic terms, so its quadratic part is counted too.
void refuse_without_terms(const LinearExpression& expression) {
  refuse_without_terms(expression, expression.get_quad_part());
}

void refuse_without_terms(const QuadExpression& expression) {
  refuse_without_terms(expression.get_linear_part(), expression);
}

}  // namespace

// Counts the terms through the constraint's linear expression view, whose quadratic part is
// counted as well.
void require_terms(const Constraint& constraint) { refuse_without_terms(constraint.get_linear_expression()); }

// The object() call inside comes first, so a model busy now fails before any mark exists.
ModelUse::Changing Model::changing() const {
  object();  // a model busy now is refused as such, before the mark
  return ModelUse::Changing(*use());
}

// check() runs before SetName, so a model that failed to be created raises before it is used; a
// null name keeps the model's own name.
Model::Model(const char* name) : InterfaceValue(make_interface_ptr(CreateModel()), ModelUse::new_model_use()) {
  check();
  if (name) object().SetName(name);
}

const char* Model::get_name() const { return call(&IModel::GetName); }
void Model::set_name(const char* name) { call(&IModel::SetName, name); }

int Model::get_int_param(const char* name) const { return call(&IModel::GetIntParam, name); }
double Model::get_dbl_param(const char* name) const { return call(&IModel::GetDblParam, name); }

std::string Model::get_string_param(const char* name) const {
  const char* text = call(&IModel::GetStringParam, name);
  // A null text from the library becomes an empty string, not a null pointer to std::string.
  return text ? std::string(text) : std::string();
}

bool Model::get_bool_param(const char* name) const { return call(&IModel::GetBoolParam, name); }
void Model::set_int_param(const char* name, int value) { call(&IModel::SetIntParam, name, value); }
void Model::set_dbl_param(const char* name, double value) { call(&IModel::SetDblParam, name, value); }
void Model::set_string_param(const char* name, const char* value) { call(&IModel::SetStringParam, name, value); }
void Model::set_bool_param(const char* name, bool value) { call(&IModel::SetBoolParam, name, value); }

void Model::write(const char* path, const char* name_mapping_file) {
  // A null name mapping file is passed as an empty string; write_mps and write_lp do the same.
  call(&IModel::Write, path, name_mapping_file ? name_mapping_file : "");
}

void Model::write_mps(const char* path, const char* name_mapping_file) {
  call(&IModel::WriteMps, path, name_mapping_file ? name_mapping_file : "");
}

void Model::write_lp(const char* path, const char* name_mapping_file) {
  call(&IModel::WriteLp, path, name_mapping_file ? name_mapping_file : "");
}

Variable Model::add_variable(double lower_bound, double upper_bound, double obj_value, variable_type type,
                             const char* name) {
  // The mark lives until the return statement has finished, so it spans the library call and the
  // wrapping of its result.
  const ModelUse::Changing changing_now = changing();
  return call_adopt<Variable>(&IModel::AddVariable, lower_bound, upper_bound, obj_value, type, name);
}

Constraint Model::add_constraint(const LinearExpression& expression, constraint_sense sense, double rhs,
                                 const char* name) {
  // The term check comes before the mark, so an expression without terms is refused without
  // marking the model.
  refuse_without_terms(expression);
  const ModelUse::Changing changing_now = changing();
  return call_adopt<Constraint>(&IModel::AddConstraintLinear1, expression.get_interface(), sense, rhs, name);
}

Constraint Model::add_constraint(const QuadExpression& expression, constraint_sense sense, double rhs,
                                 const char* name) {
  refuse_without_terms(expression);
  const ModelUse::Changing changing_now = changing();
  return call_adopt<Constraint>(&IModel::AddConstraintQuad1, expression.get_interface(), sense, rhs, name);
}

Constraint Model::add_constraint(const LinearExpression& lhs, constraint_sense sense, const LinearExpression& rhs,
                                 const char* name) {
  // Built on a copy so lhs stays unchanged: lhs x + 2 and rhs y + 5 give x − y − 3, compared with
  // 0.
  LinearExpression difference = lhs.copy();
  difference.add_expression(rhs, -1.0);
  // Goes through the single-expression overload, which applies the term check and the mark.
  return add_constraint(difference, sense, 0.0, name);
}

Constraint Model::add_constraint(const LinearExpression& expression, double lower, double upper, const char* name) {
  refuse_without_terms(expression);
  const ModelUse::Changing changing_now = changing();
  return call_adopt<Constraint>(&IModel::AddConstraintLinear2, expression.get_interface(), lower, upper, name);
}

Constraint Model::add_constraint(const QuadExpression& expression, double lower, double upper, const char* name) {
  refuse_without_terms(expression);
  const ModelUse::Changing changing_now = changing();
  return call_adopt<Constraint>(&IModel::AddConstraintQuad2, expression.get_interface(), lower, upper, name);
}

Constraint Model::add_constraint(const Constraint& constraint, const char* name) {
  // The library gives a free constraint, and adds no row, for a constraint object without
  // terms: the row count tells, with no view of the object's terms to make.
  IModel& model = object();
  // The row count is read before the addition and compared afterwards, because the library adds no
  // row for a constraint without terms yet returns a constraint.
  const int rows = model.GetConstraintsCount();
  const ModelUse::Changing changing_now = changing();
  try {
    Constraint row = call_adopt<Constraint>(&IModel::AddConstraint, constraint.get_interface(), name);
    // Throwing here destroys the free constraint already wrapped in row, and the exception passes
    // through the catch below.
    if (model.GetConstraintsCount() == rows) throw velorium_exception(-1, get_message(kEmptyConstraint));
    return row;
  } catch (const velorium_exception& failure) {
    // The library refuses a constant that its bounds cannot hold; here every constraint
    // without terms is refused alike, as the other additions refuse it. Other refusals stand
    // as they are: the view that counts the terms would drop one of a removed variable.
    if (is_catalogue_message(failure, kConstantRowNeverHolds)) require_terms(constraint);
    // Reached when the constraint has terms or the failure is another message: the library's own
    // exception is rethrown unchanged; otherwise require_terms has thrown message 155.
    throw;
  }
}

Variable Model::get_variable(int position) const { return call_adopt<Variable>(&IModel::GetVariable, position); }
Variable Model::get_variable(const char* name) const { return call_adopt<Variable>(&IModel::GetVariableByName, name); }
int Model::get_variables_count() const { return call(&IModel::GetVariablesCount); }
int Model::get_constraints_count() const { return call(&IModel::GetConstraintsCount); }

Constraint Model::get_constraint(int position) const {
  return call_adopt<Constraint>(&IModel::GetConstraint, position);
}

Constraint Model::get_constraint(const char* name) const {
  return call_adopt<Constraint>(&IModel::GetConstraintByName, name);
}

void Model::set_objective_sense(objective_sense sense) { call(&IModel::SetObjectiveSense, sense); }
objective_sense Model::get_objective_sense() const { return object().GetObjectiveSense(); }
void Model::set_objective_offset(double offset) { call(&IModel::SetObjectiveOffset, offset); }

void Model::set_objective(const Variable& variable, objective_sense sense) {
  // The expression is created here rather than through the arithmetic operators, so its single
  // term goes in through the checked add_term.
  LinearExpression expression = adopt<LinearExpression>(CreateLinearExpression());
  // Checked: a removed variable (or one of a cleared model) enters no expression, and an
  // objective without its term would be set without a word.
  expression.add_term(variable, 1.0);
  // The linear overload sets the objective, so a variable objective and an expression objective
  // take the same library call.
  set_objective(expression, sense);
}

void Model::set_objective(const LinearExpression& expression, objective_sense sense) {
  call(&IModel::SetObjectiveLinear, expression.get_interface(), sense);
}

void Model::set_objective(const QuadExpression& expression, objective_sense sense) {
  call(&IModel::SetObjectiveQuad, expression.get_interface(), sense);
}

LinearExpression Model::get_objective() const { return call_adopt<LinearExpression>(&IModel::GetObjective); }

void Model::solve_remote_async(const char* name_mapping_file) {
  call(&IModel::SolveRemoteAsync, name_mapping_file);
}

const char* Model::get_remote_solve_log(const char* calc_uid) { return call(&IModel::GetRemoteSolveLog, calc_uid); }

void Model::remove(const Variable& variable) { call(&IModel::RemoveVar, variable.get_interface()); }
void Model::remove(const Constraint& constraint) { call(&IModel::RemoveConstr, constraint.get_interface()); }

void Model::remove(const GeneralConstraint& constraint) {
  call(&IModel::RemoveGeneralConstraint, constraint.get_interface());
}

void Model::clear() { call(&IModel::Clear); }
void Model::set_log_file(const char* path) { call(&IModel::SetLogFile, path); }
void Model::add_mip_start_value(const char* name, double value) { call(&IModel::AddMipStartValueByName, name, value); }

void Model::add_mip_start_value(const Variable& variable, double value) {
  call(&IModel::AddMipStartValue, variable.get_interface(), value);
}

void Model::add_mip_start_values(const char* sol_file) { call(&IModel::AddMipStartValues, sol_file); }
void Model::clear_mip_start_values() { call(&IModel::ClearMipStartValues); }

std::string Model::get_calc_uid() const {
  const char* uid = call(&IModel::GetCalcUID);
  return uid ? std::string(uid) : std::string();
}

bool Model::is_mip() const { return call(&IModel::IsMip); }
bool Model::is_nonlinear() const { return call(&IModel::IsNonlinear); }
int Model::get_general_constraints_count() const { return call(&IModel::GetGeneralConstraintsCount); }

GeneralConstraint Model::get_general_constraint(int position) const {
  return call_adopt<GeneralConstraint>(&IModel::GetGeneralConstraint, position);
}

GeneralConstraint Model::get_general_constraint(const char* name) const {
  return call_adopt<GeneralConstraint>(&IModel::GetGeneralConstraintByName, name);
}

GeneralConstraint Model::add_general_constraint(const GeneralExpression& expression, const Variable& variable,
                                                const char* name) {
  // General constraints get no term check, only the mark.
  const ModelUse::Changing changing_now = changing();
  return call_adopt<GeneralConstraint>(&IModel::AddGeneralConstraint, expression.get_interface(),
                                       variable.get_interface(), name);
}

GeneralConstraint Model::add_general_constraint(const QuadExpression& expression, const Variable& variable,
                                                const char* name) {
  // Converted to a general expression first, so the mark is taken once, in the general overload.
  return add_general_constraint(make_general_expression(expression), variable, name);
}

GeneralConstraint Model::add_general_constraint(const LinearExpression& expression, const Variable& variable,
                                                const char* name) {
  return add_general_constraint(make_general_expression(expression), variable, name);
}

void Model::add_general_constraint(const GeneralConstraint& constraint) {
  // Adding an existing general constraint object takes the mark too, like the other additions.
  const ModelUse::Changing changing_now = changing();
  call(&IModel::AddGeneralConstraintObject, constraint.get_interface());
}

// Shared by every MatrixModel method; the face is looked up anew on each call and never cached.
IMatrixModel& matrix_face(IModel& model) {
  // Every model of the library has the matrix face; anything else is refused, not trusted.
  auto* face = dynamic_cast<IMatrixModel*>(&model);
  // A model without the matrix face is refused here rather than cast blindly.
  if (!face) throw_missing_object();
  return *face;
}

IMatrixModel& MatrixModel::matrix() const { return matrix_face(object()); }

// Clears through the matrix face, not through Model::clear and call.
void MatrixModel::clear() { matrix().Clear(); }

void MatrixModel::set_objective(const double* q, std::uint64_t rows, std::uint64_t cols, const double* c,
                                std::uint64_t c_count, objective_sense sense) {
  // The face is held in a local so that the error check after the call reads the same object that
  // was called.
  IMatrixModel& face = matrix();
  face.SetObjective(q, rows, cols, c, c_count, sense);
  check_error(&face);
}

void MatrixModel::add_constraint(const double* q, std::uint64_t rows, std::uint64_t cols, const double* c,
                                 std::uint64_t c_count, constraint_sense sense, double rhs) {
  IMatrixModel& face = matrix();
  // As in set_objective, the face's error is checked on the face itself right after the library
  // call.
  face.AddConstraint(q, rows, cols, c, c_count, sense, rhs);
  check_error(&face);
}

}  // namespace velorium

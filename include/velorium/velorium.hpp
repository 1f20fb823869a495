// Velorium object interface: interfaces, enumerations, the library's exception and factories.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>

#if defined(VELORIUM_BUILDING_LIBRARY)
#define VELORIUM_API __attribute__((visibility("default")))
#else
#define VELORIUM_API
#endif

namespace velorium {

// Positive infinity: the value of a missing bound.
inline constexpr double kVeloriumInf = std::numeric_limits<double>::infinity();

enum class variable_type : int { continuous = 0, binary = 1, integer = 2, semicontinuous = 3, semiinteger = 4 };
enum class constraint_sense : int { equal = 0, less_equal = 1, greater_equal = 2 };
enum class objective_sense : int { minimize = 0, maximize = 1 };
enum class solution_status : int {
  invalid_solution = 0,
  optimal = 1,
  feasible = 2,
  infeasible = 3,
  unbounded = 4,
  infeasible_or_unbounded = 5,
  imprecise = 6,
};
enum class solve_result : int {
  success = 0,
  fail = 1,
  remote_invalid_api_key = 2,
  remote_api_key_not_set = 3,
  remote_time_amount_is_over = 4,
  remote_time_per_calc_violated = 5,
  remote_fail = 6,
};
// Plus and multiply take any number of children; minus, divide, pow and signpow two; the
// functions one; constants and variables none.
enum class gen_expr_type : int {
  constant = 0,
  variable = 1,
  minus = 2,
  plus = 3,
  divide = 4,
  multiply = 5,
  func_square_root = 6,
  func_sqr = 7,
  func_pow = 8,
  func_exp = 9,
  func_log = 10,
  func_log2 = 11,
  func_log10 = 12,
  func_sin = 13,
  func_cos = 14,
  func_tan = 15,
  func_logistic = 16,
  func_tanh = 17,
  func_signpow = 18,
};
// The special values of the start-value completion node limit.
enum class MipStartCompletion : int { AUTO = -1, FULL_START_ONLY = -2, DISABLED = -3 };

// The library's exception: a runtime error with an int code (almost always -1). It never
// leaves an interface operation; the Python module throws and catches the same type, so its
// type identity lives in the library (out-of-line destructor).
class VELORIUM_API velorium_exception : public std::runtime_error {
 public:
  velorium_exception(int code, const char* text);
  velorium_exception(const velorium_exception&) = default;
  velorium_exception& operator=(const velorium_exception&) = default;
  ~velorium_exception() override;

  int code() const noexcept { return code_; }

 private:
  int code_;
};

// Bases of every library object. Each has an out-of-line destructor in the library, its key
// function, so that its typeinfo and vtable exist once and run-time casts between interfaces
// work across modules.

// Release destroys the whole object, whichever base it is called through.
class VELORIUM_API IReleasable {
 public:
  virtual ~IReleasable();
  virtual void Release() = 0;
};

// Error information of the last operation on an object: code 0 and "" when it succeeded.
// Operations never throw; they store their failure here. A GetErrorText() pointer stays valid
// until the object is released: no later operation frees what it points to. It shows the text
// of the object's latest operation (empty after one that succeeded) as long as that text fits
// where the pointer points; a longer text goes to new memory and leaves the old pointer empty.
// So `printf("%d %s", int(r->GetSolveResult()), r->GetErrorText())` on the result of a failed
// solve prints its reason whichever argument the compiler takes first (the result holds that
// text from its making, and GetSolveResult sets it again in the same memory); a pointer taken
// before an operation may show an empty text where that operation's text did not fit, so read
// the text after the operation to be sure it is that operation's.
class VELORIUM_API IErrorInfo {
 public:
  virtual ~IErrorInfo();
  virtual int GetErrorCode() const = 0;
  virtual const char* GetErrorText() const = 0;
};

class VELORIUM_API INamedObject {
 public:
  virtual ~INamedObject();
  virtual const char* GetName() = 0;
  virtual void SetName(const char* name) = 0;
};

// The process-wide pool of interned names (internal type; reached through get_names_holder).
class VeloriumNamesHolder;

// The pool of names of this process; the same pointer for the whole process, built while the
// library loads. Null only once the library has been torn down (a call from a host's exit
// handler that runs after the library's).
VELORIUM_API VeloriumNamesHolder* get_names_holder();

// ---------------------------------------------------------------------------------------------
// Threads. A model and every object made from it (variables, constraints, general constraints,
// expressions of it, views of its objective and rows, results of its solves) are used from one
// thread at a time. Each operation holds its model's use flag for its length; a call from
// another thread meanwhile is refused: it changes nothing, returns its neutral value (null for
// an object), and that thread's GetErrorCode/GetErrorText of the called object give -1 and
// "Модель занята операцией в другом потоке; ..." until its next call on it (the thread in
// charge keeps its own error information). Two models never share a flag, so two models on
// two threads take no lock. Release of an object while another thread calls that same object
// is not caught.
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Interfaces of the model and its members. The order of the virtual operations in every
// interface below is part of the calling interface between the library and separately built
// modules: never reorder, insert or remove an operation. Each operation clears the object's
// error information first and stores its failure there (see IErrorInfo); objects returned are
// new heap objects owned by the caller and destroyed by their Release.
// ---------------------------------------------------------------------------------------------

class IConstraint;
class IGeneralConstraint;
class IGeneralExpression;
class ILinearExpression;
class IQuadExpression;
class ISolveResult;
class IComputeIisResult;

// A variable: a column of its model. The handle refers to the column by its store index, which
// never changes; releasing the handle leaves the variable in the model.
// Bound setters refuse NaN, a lower bound of +inf or above the upper bound, an upper bound of
// -inf or below the lower bound (no value meets them); the bounds then stay.
class VELORIUM_API IVariable : public INamedObject, public IErrorInfo, public IReleasable {
 public:
  ~IVariable() override;
  virtual void SetUpperBound(double value) = 0;
  virtual double GetUpperBound() = 0;
  virtual void SetLowerBound(double value) = 0;
  virtual double GetLowerBound() = 0;
  // Removes the variable from its model; terms that refer to it stay in expressions.
  virtual void Remove() = 0;
  virtual variable_type GetType() = 0;
  // Binary sets the bounds to 0 and 1; integer types round both bounds down. A value cast from
  // a number that is none of the five types is refused (catalogue message 147).
  virtual void SetType(variable_type type) = 0;
};

// Receives every finished log text of a model (without its level), on the thread that logs, in
// the middle of the operation that logs. LogMessage may call the model and its objects, except
// while the line comes from the middle of a change: a name given again to an addition
// (AddVariable, AddConstraint..., AddGeneralConstraint, AddGeneralConstraintObject), and the
// lines of Read..., Write..., Solve..., SolveRemote... and ComputeIis. There every call on the
// model or an object made from it is refused (code -1, "Модель передаёт строку лога из середины
// своего изменения; ...") and changes nothing, so the operation completes as if it had not
// been called.
class VELORIUM_API ILogCallback {
 public:
  virtual ~ILogCallback();
  virtual void LogMessage(const char* text) = 0;
};

// Receives the progress of preparing (compressing) and of uploading a file. Its destructor
// comes last in its table. The caller keeps ownership of a reporter it passes.
class VELORIUM_API IProgressReporter {
 public:
  virtual void Start() = 0;  // report position 0
  virtual void SetProgress(std::uint64_t current) = 0;
  virtual bool IsFinished() = 0;
  virtual void SetTotal(std::uint64_t total) = 0;
  virtual ~IProgressReporter();
};

// A linear expression: linear terms (variable, coefficient) and a constant. A linear and a
// quadratic expression object may be two views of one store of terms (GetQuadPart).
class VELORIUM_API ILinearExpression : public IReleasable, public IErrorInfo, public INamedObject {
 public:
  ~ILinearExpression() override;
  virtual int GetTermsCount() = 0;
  virtual IVariable* GetTermVariable(int i) = 0;
  // Store index of the term's variable, also when that variable was removed.
  virtual int GetTermVariableIndex(int i) = 0;
  virtual double GetTermCoeff(int i) = 0;
  virtual void SetTermCoeff(int i, double coeff) = 0;
  virtual double GetConstant() = 0;
  virtual void SetConstant(double value) = 0;
  virtual void AddConstant(double value) = 0;
  virtual void AddTerm(const IVariable* var, double coeff) = 0;
  // Adds factor times the whole store of `expr`: linear terms, constant and quadratic terms.
  virtual void AddExpression(const ILinearExpression* expr, double factor) = 0;
  virtual void RemoveTerm(int i) = 0;
  // Removes the first linear term of `var`.
  virtual void RemoveVariable(const IVariable* var) = 0;
  // A quadratic view of the same store.
  virtual IQuadExpression* GetQuadPart() = 0;
  // An independent copy of the whole store.
  virtual ILinearExpression* CreateFreeCopy() = 0;
};

// The quadratic face of an expression store: quadratic terms (first variable, second
// variable, coefficient). The constant and linear terms are reached through GetLinearPart.
class VELORIUM_API IQuadExpression : public IReleasable, public IErrorInfo, public INamedObject {
 public:
  ~IQuadExpression() override;
  virtual int GetTermsCount() = 0;
  virtual IVariable* GetTermVariable1(int i) = 0;
  virtual int GetTermVariable1Index(int i) = 0;
  virtual IVariable* GetTermVariable2(int i) = 0;
  virtual int GetTermVariable2Index(int i) = 0;
  virtual double GetTermCoeff(int i) = 0;
  virtual void SetTermCoeff(int i, double coeff) = 0;
  virtual void AddTerm(const IVariable* var1, const IVariable* var2, double coeff) = 0;
  // Adds factor times the whole store of `expr`: quadratic terms, linear terms and constant.
  virtual void AddExpression(const IQuadExpression* expr, double factor) = 0;
  virtual void RemoveTerm(int i) = 0;
  // A linear view of the same store.
  virtual ILinearExpression* GetLinearPart() = 0;
  // An independent copy of the whole store.
  virtual IQuadExpression* CreateFreeCopy() = 0;
};

// A constraint lower <= expression <= upper: a row of a model, or a free constraint that
// belongs to no model (made by CreateConstraint, or left by removing a row through it).
class VELORIUM_API IConstraint : public IErrorInfo, public IReleasable, public INamedObject {
 public:
  ~IConstraint() override;
  // Removes the row from its model; the object then holds a copy of the row.
  virtual void Remove() = 0;
  // Linear and quadratic views of the constraint's expression.
  virtual ILinearExpression* GetLinearExpression() = 0;
  virtual IQuadExpression* GetQuadExpression() = 0;
  virtual void SetUpperBound(double value) = 0;
  virtual double GetUpperBound() = 0;
  virtual void SetLowerBound(double value) = 0;
  virtual double GetLowerBound() = 0;
  // Upper bound minus lower bound.
  virtual double GetRange() = 0;
  // Sets one bound from the other: a finite lower bound is the anchor when there is one.
  virtual void SetRange(double range) = 0;
  // The bound setters follow a variable's: NaN, a lower bound of +inf or above the upper bound
  // (122, 519), an upper bound of -inf or below the lower bound (119, 519) are refused and
  // the bounds stay, so that no row holds bounds that no value meets (a file could not keep
  // such a row infeasible). To move both bounds past each other, move the far one first.
};

// A node of a nonlinear expression tree, typed by gen_expr_type.
class VELORIUM_API IGeneralExpression : public IReleasable, public IErrorInfo {
 public:
  ~IGeneralExpression() override;
  virtual gen_expr_type GetType() = 0;
  // The value of a constant node.
  virtual double GetConstant() = 0;
  // The variable of a variable node.
  virtual IVariable* GetVariable() = 0;
  // The number of children present.
  virtual int GetExprCount() = 0;
  // 0, 1, 2, or -1 for plus and multiply (any number of children).
  virtual int GetArity() = 0;
  // A view of child `index`: changes made through it change this tree.
  virtual IGeneralExpression* GetExpr(int index) = 0;
  // Replaces child `index` by a copy of `expr`.
  virtual void SetExpr(int index, const IGeneralExpression* expr) = 0;
  // Appends a copy of `expr` (plus and multiply nodes).
  virtual void AddExpr(const IGeneralExpression* expr) = 0;
  virtual void RemoveExpr(int index) = 0;
  // A deep copy of the node and its subtree (a view gives another view of its node).
  virtual IGeneralExpression* CreateFreeCopy() = 0;
};

// A general constraint: a variable equals a nonlinear expression tree.
class VELORIUM_API IGeneralConstraint : public IErrorInfo, public IReleasable, public INamedObject {
 public:
  ~IGeneralConstraint() override;
  virtual void Remove() = 0;
  // A view of the stored tree: changes made through it change the general constraint.
  virtual IGeneralExpression* GetExpression() = 0;
  // The variable that the tree defines.
  virtual IVariable* GetVariable() = 0;
};

// The result of a solve: status figures and per-variable and per-constraint values.
class VELORIUM_API ISolveResult : public IReleasable, public IErrorInfo {
 public:
  ~ISolveResult() override;
  // The outcome. A local result gives `fail` for an invalid or imprecise solution, else
  // `success`, with code 0 and no text. A remote result gives `success` for a calculation that
  // ended "done" with a status telling whether there is a solution (optimal, feasible,
  // infeasible, unbounded, infeasible_or_unbounded): test GetSolutionStatus too. Any other code
  // comes with a text of why in GetErrorText: code 0 for an outcome (`fail`: stopped before any
  // solution, status invalid_solution, an imprecise solution, or cancelled; the key failures 2
  // and 3; the service's errors 4, 5 and 6, naming its reason), code -1 when there is no outcome (`fail` with the reason the client logged: no
  // connection, an HTTP error, a result not had or refused, a service's reason without a code,
  // a calculation fetched by identifier that still runs). Every way, with its text:
  // docs/remote-solving.md, "The outcome of a remote calculation".
  virtual solve_result GetSolveResult() = 0;
  virtual solution_status GetSolutionStatus() = 0;
  virtual double GetRelativeGap() = 0;
  virtual std::int32_t GetIterationsCount() = 0;
  virtual std::int64_t GetProcessedNodesCount() = 0;
  virtual double GetObjectiveFunctionValue() = 0;
  virtual double GetBestBoundValue() = 0;
  // Seconds.
  virtual double GetSolveTime() = 0;
  // Values of the solution. A remote result without a solution, and a name it does not hold,
  // fail (code -1 and a text) rather than give 0; so do the expression values and
  // WriteSolution of a result without a solution.
  virtual double GetVariableValueByName(const char* var_name) = 0;
  virtual double GetVariableValue(IVariable* var) = 0;
  virtual double GetDualValueByName(const char* constraint_name) = 0;
  virtual double GetDualValue(IConstraint* constraint) = 0;
  virtual double GetReducedCostByName(const char* var_name) = 0;
  virtual double GetReducedCost(IVariable* var) = 0;
  // The value of an expression at the solution.
  virtual double GetExpressionValueQuad(IQuadExpression* expr) = 0;
  virtual double GetExpressionValueLinear(ILinearExpression* expr) = 0;
  // Writes the solution file.
  virtual void WriteSolution(const char* file_name) = 0;
};

// The array face of a result, reached by a run-time cast from ISolveResult. Each array has one
// entry per variable (values, reduced costs) or constraint (dual values) that the calculation
// was given, in the model's order at the solve, the same at every call: members added since
// have none. `count` (may be null) receives its length; the array belongs to the result. A
// remote result refuses an array (null, code -1 and a text) once one of those members is gone
// from the model (removed, or the model cleared or read anew), and one whose section lacks a
// member the calculation was given (135 for a constraint, 136 for a variable).
class VELORIUM_API ISolveResultEx : public ISolveResult {
 public:
  ~ISolveResultEx() override;
  virtual const double* GetValuesArray(std::uint64_t* count) = 0;
  virtual const double* GetDualValuesArray(std::uint64_t* count) = 0;
  virtual const double* GetReducedCostsArray(std::uint64_t* count) = 0;
};

// The result of an irreducible-infeasible-set computation.
class VELORIUM_API IComputeIisResult : public IReleasable, public IErrorInfo {
 public:
  ~IComputeIisResult() override;
  virtual solve_result GetComputeIisResult() = 0;
  // 2 infeasible, 1 for the engine's status 18, 0 otherwise.
  virtual int GetModelStatus() = 0;
  // Whether the set is minimal.
  virtual bool GetMinimal() = 0;
  virtual std::int32_t GetNumConstraints() = 0;
  virtual std::int32_t GetNumBounds() = 0;
  // Seconds.
  virtual double GetComputeIisTime() = 0;
  // Writes the set as an LP file.
  virtual void WriteIis(const char* file_name) = 0;
};

// The model. Variables, constraints, general constraints and expressions that it returns are
// views on its data: changing them changes the model, and they keep the data alive after the
// model is released.
class VELORIUM_API IModel : public INamedObject, public IErrorInfo, public IReleasable {
 public:
  ~IModel() override;
  // Text for the local calculation engine; null is ignored.
  virtual void SetEngineString(const char* text) = 0;
  // Reading replaces the model's members and objective; the format comes from the extension
  // (Read) or is given.
  virtual void Read(const char* file_name) = 0;
  virtual void ReadMps(const char* file_name) = 0;
  virtual void ReadLp(const char* file_name) = 0;
  // A non-empty name-mapping file makes the written file carry generated names, and records
  // them in that file; an empty or null one writes the model's own names.
  virtual void Write(const char* file_name, const char* name_mapping_file) = 0;
  virtual void WriteMps(const char* file_name, const char* name_mapping_file) = 0;
  virtual void WriteLp(const char* file_name, const char* name_mapping_file) = 0;
  // Options by name and type.
  virtual int GetIntParam(const char* param_name) = 0;
  virtual double GetDblParam(const char* param_name) = 0;
  virtual const char* GetStringParam(const char* param_name) = 0;
  virtual bool GetBoolParam(const char* param_name) = 0;
  virtual void SetIntParam(const char* param_name, int param_value) = 0;
  virtual void SetDblParam(const char* param_name, double param_value) = 0;
  // Sets an option of any type from its text; "log_file" opens that log file.
  virtual void SetStringParam(const char* param_name, const char* param_value) = 0;
  virtual void SetBoolParam(const char* param_name, bool param_value) = 0;
  // On failure still returns a variable object, one that refers to no column; null when another
  // thread uses the model. Refused: a type that is none of the five (147), NaN bounds, a lower
  // bound of +inf or an upper bound of -inf (519), lower > upper (115). A name of a live
  // variable changes that variable in place (a warning line, during which the log receiver may
  // not use the model; see ILogCallback).
  virtual IVariable* AddVariable(double lower_bound, double upper_bound, double obj_value,
                                 variable_type type, const char* name) = 0;
  // The row additions refuse (null, the reason in the model's error) a sense that is none of
  // the three (152), bounds that no value meets ("<= -inf", ">= inf", "= inf" either way, a
  // lower bound of +inf or an upper of -inf, also once the constant moves across as in
  // x + 1e308 <= -1e308: 519; lower > upper: 122) and NaN (505). An
  // expression without terms (none, or all below 1e-14) adds no row: when its constant lies
  // within the bounds (0 <= 1) a free constraint comes back, and when it does not (0 >= 1)
  // the call is refused (520), since the model would be infeasible.
  // Adds a copy of a constraint object as a new row.
  virtual IConstraint* AddConstraint(IConstraint* constr, const char* constr_name) = 0;
  virtual IConstraint* AddConstraintLinear2(ILinearExpression* expr, double lower_bound,
                                            double upper_bound, const char* name) = 0;
  virtual IConstraint* AddConstraintQuad1(IQuadExpression* expr, constraint_sense sense,
                                          double rhs, const char* name) = 0;
  virtual IConstraint* AddConstraintQuad2(IQuadExpression* expr, double lower_bound,
                                          double upper_bound, const char* name) = 0;
  virtual IConstraint* AddConstraintLinear1(ILinearExpression* expr, constraint_sense sense,
                                            double rhs, const char* name) = 0;
  // Counts and positions skip removed members.
  virtual int GetVariablesCount() = 0;
  virtual IVariable* GetVariable(int idx) = 0;
  virtual IVariable* GetVariableByName(const char* var_name) = 0;
  virtual int GetConstraintsCount() = 0;
  virtual IConstraint* GetConstraint(int idx) = 0;
  virtual IConstraint* GetConstraintByName(const char* constr_name) = 0;
  // A value cast from a number other than 0 and 1 is refused (catalogue message 102), here
  // and wherever an objective sense is given.
  virtual void SetObjectiveSense(objective_sense sense) = 0;
  virtual objective_sense GetObjectiveSense() = 0;
  // The objective's constant.
  virtual void SetObjectiveOffset(double offset) = 0;
  // The objective becomes a copy of the expression's terms, constant and name.
  virtual void SetObjectiveQuad(IQuadExpression* expr, objective_sense sense) = 0;
  virtual void SetObjectiveLinear(ILinearExpression* expr, objective_sense sense) = 0;
  // Removes the objective's terms and constant; the sense and name stay.
  virtual void ClearObjective() = 0;
  // Views of the objective.
  virtual ILinearExpression* GetObjective() = 0;
  virtual IQuadExpression* GetQuadObjective() = 0;
  // Local solve and IIS computation; in this system they always fail (catalogue message 367).
  virtual ISolveResult* Solve() = 0;
  // Runs a calculation at the calculation service on the calling thread.
  virtual ISolveResult* SolveRemote(const char* name_mapping_file) = 0;
  // Creates and uploads a calculation without waiting for it. A non-empty name-mapping file
  // makes the uploaded file carry generated names and records them in that file, as for
  // SolveRemote, so that CreateSolveResult(uid, the same file) names the result back.
  virtual void SolveRemoteAsync(const char* name_mapping_file) = 0;
  // The whole log of a remote calculation as the service sent it, or null with the reason when
  // it cannot be had whole (never a part of it); the text belongs to the model until its next
  // GetRemoteSolveLog. A log may hold NUL bytes: read as a C string it ends at the first one,
  // and IMatrixModel::GetRemoteSolveLogLength gives the length of the whole text. Python's
  // get_remote_solve_log returns the whole text as a str, NULs included; bytes that are not
  // UTF-8 become U+FFFD there, after a NUL as before it.
  virtual const char* GetRemoteSolveLog(const char* calc_uid) = 0;
  virtual IComputeIisResult* ComputeIis() = 0;
  virtual void RemoveGeneralConstraint(IGeneralConstraint* gc) = 0;
  virtual void RemoveConstr(IConstraint* constr) = 0;
  virtual void RemoveVar(IVariable* var) = 0;
  // Empties the model; options, start values and log settings stay.
  virtual void Clear() = 0;
  // Closes the current log file and opens this one for appending ("" for none). A file that
  // cannot be opened fails (-1, catalogue message 69 with the path and the system's reason);
  // the model then has no log file and the option "log_file" keeps the name.
  virtual void SetLogFile(const char* log_file) = 0;
  // Not owned; null removes the receiver. What the receiver may do: see ILogCallback.
  virtual void SetLogCallback(ILogCallback* callback) = 0;
  // Start values for integer solving, by variable name.
  virtual void AddMipStartValue(IVariable* var, double value) = 0;
  virtual void AddMipStartValueByName(const char* name, double value) = 0;
  // Reads the start values from a solution file.
  virtual void AddMipStartValues(const char* sol_file) = 0;
  virtual void ClearMipStartValues() = 0;
  // Identifier of the last remote calculation; "" before the first one.
  virtual const char* GetCalcUID() = 0;
  // Any variable, removed ones included, of a type other than continuous.
  virtual bool IsMip() = 0;
  // General constraints or quadratic terms anywhere.
  virtual bool IsNonlinear() = 0;
  virtual int GetGeneralConstraintsCount() = 0;
  virtual IGeneralConstraint* GetGeneralConstraint(int idx) = 0;
  virtual IGeneralConstraint* GetGeneralConstraintByName(const char* name) = 0;
  // Adds a copy of a general constraint whose variables belong to this model.
  virtual void AddGeneralConstraintObject(IGeneralConstraint* gc) = 0;
  // Adds the general constraint var = expr. Both additions refuse a variable that the model
  // has removed, as the result or anywhere in the tree (407): the files would leave the
  // general constraint out.
  virtual IGeneralConstraint* AddGeneralConstraint(IGeneralExpression* expr, IVariable* var,
                                                   const char* name) = 0;
};

// The matrix-form face of a model, reached by a run-time cast from IModel; every model of the
// library has it. Indexes in the arrays are variable positions; array lengths are given after
// each array (a bound or type array of length 1 applies to every new variable). Q matrices are
// dense row-major or compressed sparse rows (values, column indices, row starts). A null
// array stands for no entries only with a length of 0: one whose length says it holds entries
// is refused (154), and so is a linear part c whose length is neither 0 nor the number of
// variables (148 for the objective; 138 for a row, whose non-null c has one per variable).
// Types, senses and row bounds are refused as for AddVariable and the row additions. A
// refused call changes nothing.
//
// Operations added to the model later come at the end of this face, after its own: a module
// built against an earlier header calls every operation by its slot number, and an operation
// added to IModel would move all of this face's.
class VELORIUM_API IMatrixModel : public IModel {
 public:
  ~IMatrixModel() override;
  using IModel::AddConstraint;
  // Adds `count` variables, all or none.
  virtual void AddVariables(std::uint64_t count, const double* lower_bounds,
                            std::uint64_t lower_bounds_count, const double* upper_bounds,
                            std::uint64_t upper_bounds_count, const double* obj_coeffs,
                            std::uint64_t obj_coeffs_count, const std::int32_t* types,
                            std::uint64_t types_count) = 0;
  // Replaces the objective's terms by 1/2 x'Qx + c'x.
  virtual void SetObjective(const double* q, std::uint64_t q_rows, std::uint64_t q_cols,
                            const double* c, std::uint64_t c_count, objective_sense sense) = 0;
  virtual void SetObjectiveSparse(const double* q_values, const std::int32_t* q_col_indices,
                                  const std::int32_t* q_row_starts, std::uint64_t q_rows,
                                  std::uint64_t q_cols, const double* c, std::uint64_t c_count,
                                  objective_sense sense) = 0;
  // Adds the row 1/2 x'Qx + c'x (sense) rhs; returns its store index, -1 after a failure.
  virtual int AddConstraint(const double* q, std::uint64_t q_rows, std::uint64_t q_cols,
                            const double* c, std::uint64_t c_count, constraint_sense sense,
                            double rhs) = 0;
  virtual int AddConstraintSparse(const double* q_values, const std::int32_t* q_col_indices,
                                  const std::int32_t* q_row_starts, std::uint64_t q_rows,
                                  std::uint64_t q_cols, const double* c, std::uint64_t c_count,
                                  constraint_sense sense, double rhs) = 0;
  // Adds the linear row sum values[k] * x[positions[k]] (sense) rhs; store index or -1.
  virtual int AddConstraintLinearSparse(const double* values, const std::int32_t* positions,
                                        std::uint64_t count, constraint_sense sense,
                                        double rhs) = 0;
  // The length in bytes of the text that the model's last GetRemoteSolveLog returned, its NUL
  // bytes included; 0 when that call failed, and before the first.
  virtual std::uint64_t GetRemoteSolveLogLength() = 0;
};

// ---------------------------------------------------------------------------------------------
// Model files.
// ---------------------------------------------------------------------------------------------

struct Model;
struct VeloriumLogOptions;

// Reads and writes model files. It has no error information: each operation reports success
// as its result and logs its failures. Mode: 0 by the file's extension, 1 MPS, 2 LP.
class VELORIUM_API IModelImportExport {
 public:
  virtual ~IModelImportExport();
  // Null log options: the readers log to the console with default options.
  virtual bool Import(const char* path, std::uint8_t mode, VeloriumLogOptions* log_options) = 0;
  // The model of the last successful Import, owned by this object; null before the first.
  virtual Model* GetModel() = 0;
  virtual bool Export(const Model* model, const char* path, std::uint8_t mode,
                      VeloriumLogOptions* log_options) = 0;
  virtual void Release() = 0;
};

// A new import/export object, released with its Release.
VELORIUM_API IModelImportExport* create_model_import_export();

}  // namespace velorium

// ---------------------------------------------------------------------------------------------
// Factories of the object interface (global namespace; the Python module imports them by
// their decorated names). Each returns a new object owned by the caller, released with its
// Release.
// ---------------------------------------------------------------------------------------------

VELORIUM_API velorium::IModel* CreateModel();
// A free expression: no terms, constant 0, bound to no model.
VELORIUM_API velorium::ILinearExpression* CreateLinearExpression();
VELORIUM_API velorium::IQuadExpression* CreateQuadExpression();
// A free constraint holding a copy of the expression's store; null for an expression that is
// not the library's own, a sense that is none of the three, and a right-hand side that is NaN
// or that no value meets ("<= -inf", ">= inf", "= inf" either way).
VELORIUM_API velorium::IConstraint* CreateConstraint(velorium::ILinearExpression* expr,
                                                     velorium::constraint_sense sense, double rhs);
VELORIUM_API velorium::IConstraint* CreateConstraint(velorium::IQuadExpression* expr,
                                                     velorium::constraint_sense sense, double rhs);
// General expression nodes: a constant; the tree of a whole linear or quadratic store; a
// variable leaf (null for a variable its model has removed); an empty node (constant, plus,
// multiply; else null); a node of arity 1 or 2 over copies of its operands (null when the type
// has another arity). A tree holding a leaf of a removed variable joins no other tree
// (SetExpr, AddExpr, the factories: 407 in the node) and no general constraint.
VELORIUM_API velorium::IGeneralExpression* CreateGeneralExpression(double value);
VELORIUM_API velorium::IGeneralExpression* CreateGeneralExpression(
    const velorium::ILinearExpression* expr);
VELORIUM_API velorium::IGeneralExpression* CreateGeneralExpression(
    const velorium::IQuadExpression* expr);
VELORIUM_API velorium::IGeneralExpression* CreateGeneralExpression(const velorium::IVariable* var);
VELORIUM_API velorium::IGeneralExpression* CreateGeneralExpression(velorium::gen_expr_type type);
VELORIUM_API velorium::IGeneralExpression* CreateGeneralExpression(
    velorium::gen_expr_type type, const velorium::IGeneralExpression* a);
VELORIUM_API velorium::IGeneralExpression* CreateGeneralExpression(
    velorium::gen_expr_type type, const velorium::IGeneralExpression* a,
    const velorium::IGeneralExpression* b);
// A free general constraint var = copy of expr; a null name is the empty name. Null when var
// or a variable of the tree is removed from its model.
VELORIUM_API velorium::IGeneralConstraint* CreateGeneralConstraint(
    const velorium::IGeneralExpression* expr, const velorium::IVariable* var, const char* name);
// The result of an earlier remote calculation, named through a name-map file.
VELORIUM_API velorium::ISolveResult* CreateSolveResult(const char* calc_uid,
                                                       const char* name_map_file);

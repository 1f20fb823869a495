// The result of a remote calculation: the library's result interfaces over what the service
// returned, keyed by the model's own names.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cloud/result/remote_calculation_result.hpp"
#include "core/base/process_state_users.hpp"
#include "formats/namemap/name_map_file.hpp"
#include "model/results/result_queries.hpp"

namespace velorium::cpp_impl {

class ModelBuilder;

// The members of one kind that the calculation was given: the live members at the solve.
struct SolvedMembers {
  std::int32_t count = 0;
  // Position at the solve -> store index; empty while they were the same (nothing removed).
  std::vector<std::int32_t> store_indices;
  // The table's count of removed members when all of them were last found live.
  std::int32_t removed_when_checked = 0;
  // (store index, position at the solve) of each, by store index; made on first use while
  // `store_indices` is not empty.
  std::vector<std::pair<std::int32_t, std::int32_t>> position_by_store_index;
};

// One array in the order of the positions at the solve: the source's own sequence where that
// is the order, or a copy; or the name of the first member the result's section lacks.
struct SolvedArray {
  const std::vector<double>* in_source = nullptr;
  std::vector<double> own;
  std::string missing;
  const std::vector<double>& numbers() const { return in_source ? *in_source : own; }
};

// Outcome texts become solve_result codes ("done" success, the two key failures, and the
// service's error reasons), solution status words solution_status codes. GetSolveResult:
//  - `fail` with code 0 and a text that says why for a calculation cancelled at the caller's
//    request ("error: CANCELLED") and for one that ended "done" without a solution
//    (invalid_solution), as a local result;
//  - the two key failures with code 0 and their catalogue text (168, 169);
//  - the service's error reasons ("error: X") with code 0 and a text that names X;
//  - `fail` with code -1 when the calculation gave no outcome: the text is what the client
//    logged for the failure (a catalogue text, then the reason), or names the outcome.
// Only a result that ended "done" with an optimal, feasible or imprecise solution holds one;
// every value query, expression value, array and WriteSolution of any other fails with a text
// that says why. A name the solution does not hold fails with 136 (variables) or 135 (rows), a
// null name too. An imprecise solution makes every value query and WriteSolution fail (518)
// and the arrays null.
// Counts read from statistics that are missing, not a number or out of range are 0.
//
// The arrays of a model's result hold the members the calculation was given (the model's live
// members at the solve), in their order then, the same at every call: members added since have
// no entry, and once one of those members is gone (removed, or the model cleared or read anew)
// the array is refused. A writer may leave out zero entries: a member the values, dual values
// or reduced costs lack is 0 there; the result text's count of columns must then be the
// uploaded model's (a solution whose count differs is refused).
class SolveResultRemote final : public SolveResultBase {
 public:
  // The result of an earlier calculation, fetched from the service now (nothing for an empty
  // identifier, whose result says so as its failure); the name-map file (may be empty) renames the solution's entries, which
  // otherwise keep the names of the uploaded file. A map that cannot be read fails the result
  // (117 with the system's reason) before anything is sent; a solution that names a column
  // twice is no result (logged, and held as the failure). Has no model, so no arrays.
  SolveResultRemote(const std::string& calc_uid, const std::string& name_map_file);
  // The result of the model's own remote solve: `written_to_model` gives the model's name of
  // every written name that differs from it; `written_row_names`, while live rows share a
  // name, the name each live row was written under, in store order (RemoteRequest's). A
  // solution whose count of columns is not the uploaded model's, or whose values (with the
  // zeros left out) are not exactly one per column of it (one repeated, one the model lacks) is
  // no result: it is logged (170 and the reason) and the result holds that failure.
  SolveResultRemote(std::shared_ptr<ModelBuilder> store, nimbrova::RemoteCalculationResult calculation,
                    const NameMap& written_to_model, const std::vector<std::string>& written_row_names = {});

  solve_result GetSolveResult() override;
  solution_status GetSolutionStatus() override;
  double GetRelativeGap() override;
  std::int32_t GetIterationsCount() override;
  std::int64_t GetProcessedNodesCount() override;
  double GetObjectiveFunctionValue() override;
  double GetBestBoundValue() override;
  double GetSolveTime() override;
  double GetVariableValueByName(const char* var_name) override;
  double GetVariableValue(IVariable* var) override;
  double GetDualValueByName(const char* constraint_name) override;
  double GetDualValue(IConstraint* constraint) override;
  double GetReducedCostByName(const char* var_name) override;
  double GetReducedCost(IVariable* var) override;
  double GetExpressionValueQuad(IQuadExpression* expr) override;
  double GetExpressionValueLinear(ILinearExpression* expr) override;
  void WriteSolution(const char* file_name) override;
  const double* GetValuesArray(std::uint64_t* count) override;
  const double* GetDualValuesArray(std::uint64_t* count) override;
  const double* GetReducedCostsArray(std::uint64_t* count) override;

  const nimbrova::RemoteCalculationResult& calculation() const noexcept { return calculation_; }

 protected:
  ModelUseFlag* use_flag() const noexcept override;

 private:
  enum class Part { values, duals, reduced_costs };

  // Re-keys the solution's entries; an entry the map does not know keeps its name.
  void apply_name_mapping(const NameMap& written_to_model);
  // The solution's map of one part: its own, or its source's (built on first use).
  const ValueByName& map_of(Part part);
  // Whether the result holds dual values or reduced costs at all (a MIP's holds neither); asks
  // without building a map by name.
  bool holds(Part part) const;
  // Whether the calculation ended "done" with a solution: optimal, feasible or imprecise.
  bool holds_solution() const;
  // Why GetSolveResult found no outcome; why the value queries have no solution.
  std::string no_outcome_text() const;
  std::string no_solution_text() const;
  // Throws why the result has no value to give: an imprecise solution (518), or none at all.
  void require_solution() const;
  // Whether the result holds no solution at all, with the error set to say why (an imprecise
  // one is left to the value queries, which refuse it themselves).
  bool refused_without_solution();
  // Who cancelled a calculation that ended "error: CANCELLED": the caller or the service.
  const char* cancelled_text() const;
  double statistic(const char* key) const;
  solution_status status() const;
  double lookup(Part part, const char* name);
  const double* array_of(Part part, std::uint64_t* count);

  // A writer may leave out zero entries while its count of columns still counts them (checked
  // to be the uploaded model's before): every live member that the values, dual values or
  // reduced costs lack is 0 there, added at their end. Gives the first name of the dual values
  // and of the reduced costs that no member has (such a section's array is refused with it).
  struct UnknownNames {
    std::string row;
    std::string column;
  };
  UnknownNames add_left_out_zeros();
  // Checks the solution against the model it was computed for and fills the three arrays;
  // the reason the values are not one per column of the uploaded model, or empty. While live
  // rows share a name, each row's dual value is the one of the name it was written under
  // (`written_row_names`, in store order), found in `written_duals`.
  std::string take_solution_of_model(const std::vector<std::string>& written_row_names,
                                     const ValueByName& written_duals);
  // The dual values under the names the service gave them, before any is renamed.
  ValueByName duals_as_written() const;
  // Throws why the result has no value of `part` to give: no solution (as require_solution),
  // or none of that part (389, 390).
  void require_part(Part part) const;
  // For a result fetched by identifier: the reason its values name a column twice, or empty.
  std::string repeated_column_reason();
  // Ends the result as one without an outcome, as every reply the client cannot read: logged,
  // and held as the failure, with the identifier of the calculation that ended (its result is
  // fetched later by it).
  void refuse_solution(const std::string& reason);
  // Why the array of `part` cannot be given now (a member the calculation was given that the
  // model no longer has), or empty.
  std::string gone_member_reason(Part part);
  // The position at the solve of `constraint` when it is a live row of the model that the
  // calculation was given and the dual values are held for every such row; -1 otherwise.
  std::int32_t solved_row_position(IConstraint* constraint) noexcept;

  // A result fetched by identifier reaches the client's process-wide state without a model.
  [[no_unique_address]] const ProcessStateUser process_state_user_;
  std::shared_ptr<ModelBuilder> model_;
  nimbrova::RemoteCalculationResult calculation_;
  SolvedMembers columns_;
  SolvedMembers rows_;
  SolvedArray values_array_;
  SolvedArray duals_array_;
  SolvedArray reduced_costs_array_;
};

}  // namespace velorium::cpp_impl

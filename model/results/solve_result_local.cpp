/*
 * Local solve results. The constructor takes the solution and run figures from a finished
 * pipeline, corrects the relative gap and releases the pipeline, keeping the builder to turn names
 * into positions. By-name queries read name-keyed maps, either those of a solution source (indexed
 * on demand) or the solution's own. Array queries hand out the source's sequences directly when
 * indices match the builder's; otherwise they build a cache per part by placing each named value
 * at its member's position. An imprecise solution makes every value query fail.
 */
#include "model/results/solve_result_local.hpp"

#include <cmath>
#include <string_view>

#include "core/base/catalogue_error.hpp"
#include "core/store/model_builder.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/text/text_utils.hpp"
#include "formats/common/file_replacement.hpp"
#include "formats/solution/solution_writer.hpp"
#include "model/results/engine_status.hpp"

namespace velorium::cpp_impl {

namespace {

const std::vector<double>& source_sequence(const SolutionSource& source, bool values, bool duals) {
  // Values come first, then duals; any other request gets the reduced costs.
  return values ? source.values : duals ? source.duals : source.reduced_costs;
}

}  // namespace

SolveResultLocal::SolveResultLocal(std::shared_ptr<ModelBuilder> store, std::unique_ptr<SolvePipeline> pipeline,
                                   const std::vector<std::int32_t>& variable_map,
                                   const std::vector<std::int32_t>& row_map)
    : store_(std::move(store)),
      solution_(pipeline->GetSolution()),
      same_indices_(variable_map.empty() && row_map.empty()),
      info_(pipeline->GetInfo()) {
  // The gap is corrected once, at construction, so GetRelativeGap always returns the corrected
  // value.
  info_.relative_gap = corrected_relative_gap(info_);
  pipeline.reset();
}

// This is null when the result holds no builder.
ModelUseFlag* SolveResultLocal::use_flag() const noexcept { return store_ ? store_->use_flag() : nullptr; }

solve_result SolveResultLocal::GetSolveResult() { return solve_result_from_status(GetSolutionStatus()); }

solution_status SolveResultLocal::GetSolutionStatus() {
  clear_error();
  return solution_status_from_engine(info_.model_status, info_.objective_value);
}

double SolveResultLocal::GetRelativeGap() {
  clear_error();
  return info_.relative_gap;
}

std::int32_t SolveResultLocal::GetIterationsCount() {
  clear_error();
  return info_.iterations;
}

std::int64_t SolveResultLocal::GetProcessedNodesCount() {
  clear_error();
  return info_.processed_nodes;
}

double SolveResultLocal::GetObjectiveFunctionValue() {
  clear_error();
  return info_.objective_value;
}

double SolveResultLocal::GetBestBoundValue() {
  clear_error();
  return info_.best_bound;
}

double SolveResultLocal::GetSolveTime() {
  clear_error();
  return info_.solve_time;
}

const ValueByName& SolveResultLocal::map_of(Part part) {
  // When a source is present its maps take precedence; its name index is built before they are
  // read.
  if (solution_.source) {
    SolutionSource& source = *solution_.source;
    ensure_solution_index(source);
    switch (part) {
      case Part::values:
        return source.values_by_name;
      case Part::duals:
        return source.duals_by_name;
      case Part::reduced_costs:
        return source.reduced_costs_by_name;
    }
  }
  switch (part) {
    case Part::values:
      return solution_.values;
    case Part::duals:
      return solution_.duals;
    case Part::reduced_costs:
      // The reduced-costs case leaves the switch so that every path ends in a return.
      break;
  }
  return solution_.reduced_costs;
}

double SolveResultLocal::lookup(Part part, const char* name) {
  return guarded(0.0, [&] {
    if (GetSolutionStatus() == solution_status::imprecise) throw_catalogue_error(518);
    // A null name is refused with 135 for duals and 136 otherwise.
    if (!name) throw_catalogue_error(part == Part::duals ? 135 : 136, kNullName);
    // 389 or 390 is raised only when neither duals nor reduced costs exist; if either one does, a
    // dual query on a run with only reduced costs reads 0.
    if (part != Part::values && map_of(Part::duals).empty() && map_of(Part::reduced_costs).empty()) {
      throw_catalogue_error(part == Part::duals ? 389 : 390);
    }
    const ValueByName& map = map_of(part);
    const auto found = map.find(std::string_view(name));
    // An unknown name reads as 0, not as an error.
    return found == map.end() ? 0.0 : found->second;
  });
}

double SolveResultLocal::GetVariableValueByName(const char* var_name) { return lookup(Part::values, var_name); }

double SolveResultLocal::GetVariableValue(IVariable* var) { return variable_value_of(*this, var); }

double SolveResultLocal::GetDualValueByName(const char* constraint_name) {
  return lookup(Part::duals, constraint_name);
}

double SolveResultLocal::GetDualValue(IConstraint* constraint) { return dual_value_of(*this, constraint); }

double SolveResultLocal::GetReducedCostByName(const char* var_name) { return lookup(Part::reduced_costs, var_name); }

double SolveResultLocal::GetReducedCost(IVariable* var) { return reduced_cost_of(*this, var); }

double SolveResultLocal::GetExpressionValueQuad(IQuadExpression* expr) { return quad_expression_value(*this, expr); }

double SolveResultLocal::GetExpressionValueLinear(ILinearExpression* expr) {
  return linear_expression_value(*this, expr);
}

void SolveResultLocal::WriteSolution(const char* file_name) {
  guarded([&] {
    // An imprecise solution is not written; the failure is 518 and no file is touched.
    if (GetSolutionStatus() == solution_status::imprecise) throw_catalogue_error(518);
    const auto write = [&] {
      ReplacedFile file(file_name);
      return writeSolutionFile(solution_, file);
    };
    if (!file_name || !write()) {
      // A null name or a failed write is reported as 392 with the file name, or the null-name
      // text.
      throw_catalogue_error(392, file_name ? file_name : kNullName);
    }
  });
}

const double* SolveResultLocal::GetValuesArray(std::uint64_t* count) { return array_of(Part::values, count); }

const double* SolveResultLocal::GetDualValuesArray(std::uint64_t* count) { return array_of(Part::duals, count); }

const double* SolveResultLocal::GetReducedCostsArray(std::uint64_t* count) {
  return array_of(Part::reduced_costs, count);
}

const double* SolveResultLocal::array_of(Part part, std::uint64_t* count) {
  // An imprecise solution returns null with a count of 0 and sets no error.
  if (GetSolutionStatus() == solution_status::imprecise) {
    if (count) *count = 0;
    return nullptr;
  }
  if (same_indices_ && solution_.source) {
    const std::vector<double>& sequence =
        source_sequence(*solution_.source, part == Part::values, part == Part::duals);
    // The values sequence is returned even when empty, as null with a count of 0; an empty dual or
    // reduced-cost sequence falls through to the cache path instead.
    if (part == Part::values || !sequence.empty()) {
      if (count) *count = sequence.size();
      return sequence.empty() ? nullptr : sequence.data();
    }
  }
  if (count) *count = 0;
  // A NaN objective returns null with a count of 0 and no error.
  if (std::isnan(info_.objective_value)) return nullptr;
  std::vector<double>& cache =
      part == Part::values ? values_cache_ : part == Part::duals ? duals_cache_ : reduced_costs_cache_;
  // A cache is built once per part; if it comes out empty, it is rebuilt on every call.
  if (cache.empty()) {
    try {
      build_array(part, cache);
    } catch (...) {
      cache.clear();
      store_current_exception();
      return nullptr;
    }
  }
  if (count) *count = cache.size();
  return cache.empty() ? nullptr : cache.data();
}

void SolveResultLocal::build_array(Part part, std::vector<double>& cache) {
  const bool rows = part == Part::duals;
  // The array is sized by the builder's counts and zero-filled, so members without a value read 0.
  cache.assign(static_cast<std::size_t>(rows ? store_->row_count() : store_->variable_count()), 0.0);
  for (const auto& [name, value] : map_of(part)) {
    // Each name is turned into a store index and then into the member's position in the array.
    const std::int32_t index = rows ? store_->find_constraint_index(name) : store_->find_variable_index(name);
    const std::int32_t position =
        rows ? store_->row_table.position_of_index(index) : store_->column_table.position_of_index(index);
    // A live member has a position inside the array; anything else is never written.
    if (position >= 0 && static_cast<std::size_t>(position) < cache.size()) {
      cache[static_cast<std::size_t>(position)] = value;
    }
  }
}

}  // namespace velorium::cpp_impl

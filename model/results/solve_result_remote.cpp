#include "model/results/solve_result_remote.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "cloud/run/client_log.hpp"
#include "cloud/run/nimbrova_client.hpp"
#include "cloud/run/remote_failure.hpp"
#include "core/base/catalogue_error.hpp"
#include "core/base/kernel.hpp"
#include "core/constraints/constraint_impl.hpp"
#include "core/names/names_holder.hpp"
#include "core/store/model_builder.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/text/quoted_text.hpp"
#include "core/text/text_utils.hpp"
#include "formats/common/file_failures.hpp"
#include "formats/common/file_replacement.hpp"
#include "formats/common/text_source.hpp"
#include "formats/solution/solution_writer.hpp"

namespace velorium::cpp_impl {

namespace {

constexpr int kImprecise = 518;
constexpr int kNoDuals = 389;
constexpr int kNoReducedCosts = 390;
constexpr int kWriteFailed = 392;
constexpr int kRowMissing = 135;
constexpr int kVariableMissing = 136;
constexpr int kUnreadableFile = 117;
constexpr int kError = 170;
constexpr int kInvalidKey = 168;
constexpr int kKeyNotSet = 169;

constexpr std::string_view kDone = "done";
// The outcome of a calculation cancelled at the service: at the caller's request (an
// interrupt), or by the service itself when the caller asked for nothing.
constexpr std::string_view kCancelled = "error: CANCELLED";
// An array holds the members the calculation was given, at their positions then.
constexpr const char* kVariableGoneText =
    "Переменная [%s], которую получил расчет, удалена из модели: массив результата относится к модели на момент решения";
constexpr const char* kRowGoneText =
    "Ограничение [%s], которое получил расчет, удалено из модели: массив результата относится к модели на момент решения";
constexpr const char* kCancelledText = "Вычисления отменены по запросу вызывающей программы.";
constexpr const char* kServiceCancelledText =
    "Вычисления отменены вычислительным сервисом: вызывающая программа отмену не запрашивала.";
// The service's other ends in an error, "error: X", name their reason X after this.
constexpr std::string_view kServiceError = "error: ";
constexpr const char* kServiceErrorText = "Расчет завершился ошибкой на сервисе: ";

const std::unordered_map<std::string_view, solution_status>& solution_status_by_name() {
  static UntilUnused<const std::unordered_map<std::string_view, solution_status>> table(
      std::unordered_map<std::string_view, solution_status>{
      {"invalid_solution", solution_status::invalid_solution},
      {"optimal", solution_status::optimal},
      {"feasible", solution_status::feasible},
      {"infeasible", solution_status::infeasible},
      {"unbounded", solution_status::unbounded},
      {"infeasible_or_unbounded", solution_status::infeasible_or_unbounded},
      {"imprecise", solution_status::imprecise},
  });
  return table.get();
}

const std::unordered_map<std::string_view, solve_result>& solve_result_by_outcome() {
  static UntilUnused<const std::unordered_map<std::string_view, solve_result>> table(
      std::unordered_map<std::string_view, solve_result>{
      {"done", solve_result::success},
      {"invalid_api_key", solve_result::remote_invalid_api_key},
      {"api_key_not_set", solve_result::remote_api_key_not_set},
      {"error: TIME_AMOUNT_IS_OVER", solve_result::remote_time_amount_is_over},
      {"error: TIME_PER_CALC_VIOLATED", solve_result::remote_time_per_calc_violated},
      {"error: SOLVER_POD_FAILED", solve_result::remote_fail},
      {"error: CALCULATION_FAILED", solve_result::remote_fail},
  });
  return table.get();
}

// The word of a solution status, as the details reply gives it.
const char* status_word(solution_status status) {
  for (const auto& [word, code] : solution_status_by_name()) {
    if (code == status) return word.data();
  }
  return "invalid_solution";
}

// A number truncated toward zero into Integer; 0 when it is not a number or out of range.
template <class Integer>
Integer count_of(double value) {
  constexpr double limit = -static_cast<double>(std::numeric_limits<Integer>::min());  // 2^(bits-1)
  if (!(value > -limit - 1.0 && value < limit)) return 0;
  return static_cast<Integer>(std::trunc(value));
}

ValueByName renamed(ValueByName& entries, const NameMap& written_to_model) {
  ValueByName result;
  result.reserve(entries.size());
  for (auto& [name, value] : entries) {
    const auto found = written_to_model.find(name);
    result[found == written_to_model.end() ? name : found->second] = value;
  }
  return result;
}


// The pooled name of a member, empty for one without a name.
template <class Table>
std::string_view member_name(const Table& table, std::int32_t index) {
  // A removed member whose record a compaction has dropped has no name left to show.
  const std::string_view name = kernel_names_holder().name_view(table.name_id_at(index));
  return name.data() ? name : std::string_view();
}

// The store index of the live member named `name`, or -1.
template <class Table>
std::int32_t find_member(Table& table, std::string_view name) {
  const VeloriumNamesHolder& pool = kernel_names_holder();
  table.ensure_index(pool);
  const std::int32_t* found = table.find(pool, name);
  return found ? *found : -1;
}

// Calls `visit(store index, position)` for every live member, in store order.
template <class Table, class Visit>
void for_each_live(const Table& table, Visit&& visit) {
  table.for_each_live_in_store_order([&](std::int32_t index) { visit(index, table.position_of_index(index)); });
}

template <class Table>
SolvedMembers members_now(const Table& table) {
  SolvedMembers members;
  members.count = table.live_count();
  if (const std::int32_t* live = table.live_store_indices()) members.store_indices.assign(live, live + members.count);
  members.removed_when_checked = table.removed_count;
  return members;
}

// Puts one section of the solution in the order of the members' positions now. The service
// lists the members in the order of the written file, the store's order of the live members:
// when `names` (the section's names in the text's order, with `numbers`) are exactly those,
// the numbers are taken by position, else each member's by name from `by_name()` (built only
// then). `in_order` says whether they were found so, or (when true on entry) that the same
// names were found so already. Returns the name of the first member the section lacks, empty
// when none.
template <class Table, class ByName>
std::string arrange(const Table& table, const std::vector<std::string>* names, const std::vector<double>* numbers,
                    ByName&& by_name, SolvedArray& array, bool& in_order) {
  const std::int32_t live = table.live_count();
  if (names && numbers && numbers->size() == static_cast<std::size_t>(live) && names->size() >= numbers->size()) {
    std::size_t k = 0;
    if (!in_order) {
      in_order = true;
      for_each_live(table, [&](std::int32_t index, std::int32_t) {
        in_order = in_order && (*names)[k++] == member_name(table, index);
      });
    }
    if (in_order) {
      if (table.removed_count == 0) {
        array.in_source = numbers;  // nothing to copy: the k-th number is the k-th member's
        return std::string();
      }
      array.own.assign(static_cast<std::size_t>(live), 0.0);
      k = 0;
      for_each_live(table, [&](std::int32_t, std::int32_t position) {
        array.own[static_cast<std::size_t>(position)] = (*numbers)[k++];
      });
      return std::string();
    }
  }
  in_order = false;
  const ValueByName& map = by_name();
  array.own.assign(static_cast<std::size_t>(live), 0.0);
  std::string missing;
  for_each_live(table, [&](std::int32_t index, std::int32_t position) {
    if (!missing.empty()) return;
    const std::string_view name = member_name(table, index);
    const auto found = map.find(name);
    if (found == map.end()) {
      missing = name;
    } else {
      array.own[static_cast<std::size_t>(position)] = found->second;
    }
  });
  if (!missing.empty()) std::vector<double>().swap(array.own);
  return missing;
}

// The dual values in the order of the rows' positions now, each row's found by the name it was
// written under (`written`, in store order; two rows that share a name were written under two):
// a row the file left out (no written name) took no part in the solve and is 0; a row the
// section lacks is 0 where the writer may leave out zeros (`zeros_left_out`), else its name is
// returned, the first such, as `arrange` does.
template <class Table>
std::string arrange_as_written(const Table& table, const std::vector<std::string>& written,
                               const ValueByName& as_written, bool zeros_left_out, SolvedArray& array) {
  array.own.assign(static_cast<std::size_t>(table.live_count()), 0.0);
  std::size_t k = 0;
  std::string missing;
  for_each_live(table, [&](std::int32_t index, std::int32_t position) {
    const std::string& name = written[k++];
    if (name.empty()) return;
    const auto found = as_written.find(name);
    if (found != as_written.end()) {
      array.own[static_cast<std::size_t>(position)] = found->second;
    } else if (!zeros_left_out && missing.empty()) {
      missing = member_name(table, index);
    }
  });
  if (!missing.empty()) std::vector<double>().swap(array.own);
  return missing;
}

// Why a result text that names a column twice is no solution.
std::string repeated_column_text(const std::string& name) {
  return "the calculation's result text names the column [" + quotedPart(name) + "] twice";
}

// The first name that occurs twice among `names`, or null.
template <class Names>
const std::string* first_repeated(const Names& names) {
  std::unordered_set<std::string_view> seen;
  seen.reserve(names.size());
  for (const std::string& name : names) {
    if (!seen.insert(name).second) return &name;
  }
  return nullptr;
}

// Why the array of `members` cannot be given: the first of them that `table` no longer has.
// Removals only add up in a store (clearing or reading a model gives it a new one and marks
// the old one's members removed), so an unchanged count means all are there.
template <class Table>
std::string first_gone(const Table& table, SolvedMembers& members, const char* text) {
  if (table.removed_count == members.removed_when_checked) return std::string();
  for (std::int32_t position = 0; position < members.count; ++position) {
    const std::int32_t index =
        members.store_indices.empty() ? position : members.store_indices[static_cast<std::size_t>(position)];
    if (table.is_removed(index)) {
      return formatString(text, quotedPart(member_name(table, index)).c_str());
    }
  }
  members.removed_when_checked = table.removed_count;
  return std::string();
}

}  // namespace

SolveResultRemote::SolveResultRemote(const std::string& calc_uid, const std::string& name_map_file) {
  get_or_create_kernel();
  if (calc_uid.empty()) {
    calculation_.failure_text = nimbrova::failure_text(kError, "no calculation identifier was given");
    return;
  }
  // Without its map, every member the writer renamed would have no value: nothing is fetched.
  NameMap written_to_model;
  if (!name_map_file.empty()) {
    const TextSource source = TextSource::openFile(name_map_file);
    std::string reason = source.isOpen() ? std::string() : systemErrorText(source.openError());
    if (reason.empty()) written_to_model = readNameMap(source, kNameMapGeneratedToModel, &reason);
    if (!reason.empty()) {
      calculation_.failure_text = formatString(get_message(kUnreadableFile), name_map_file.c_str()) + ": " + reason;
      return;
    }
  }
  nimbrova::Client client(nullptr, nimbrova::RemoteParameters(), nullptr);
  calculation_ = client.get_result(calc_uid);
  if (!name_map_file.empty()) apply_name_mapping(written_to_model);
  if (holds_solution()) {
    const std::string reason = repeated_column_reason();
    if (!reason.empty()) refuse_solution(reason);
  }
}

SolveResultRemote::SolveResultRemote(std::shared_ptr<ModelBuilder> store, nimbrova::RemoteCalculationResult calculation,
                                     const NameMap& written_to_model, const std::vector<std::string>& written_row_names)
    : model_(std::move(store)), calculation_(std::move(calculation)) {
  // Renamed to the model's names, rows that share a name could no longer be told apart.
  const ValueByName as_written = written_row_names.empty() ? ValueByName() : duals_as_written();
  apply_name_mapping(written_to_model);
  if (holds_solution()) {
    const std::string reason = take_solution_of_model(written_row_names, as_written);
    if (!reason.empty()) refuse_solution(reason);
  }
}

ValueByName SolveResultRemote::duals_as_written() const {
  const SolutionData& solution = calculation_.solution;
  const SolutionSource* source = solution.source.get();
  return source ? numbers_by_name(source->row_names, source->duals) : solution.duals;
}

void SolveResultRemote::refuse_solution(const std::string& reason) {
  nimbrova::log_line(get_message(kError) + nimbrova::printable_service_text(reason) + "\n");
  nimbrova::RemoteCalculationResult failed;
  failed.failure_text = nimbrova::failure_text(kError, reason);
  // The calculation ended all the same: its result stays at the service.
  if (!calculation_.ended_uid.empty()) nimbrova::add_ended_calculation_text(failed.failure_text, calculation_.ended_uid);
  calculation_ = std::move(failed);
  values_array_ = SolvedArray();
  duals_array_ = SolvedArray();
  reduced_costs_array_ = SolvedArray();
}

SolveResultRemote::UnknownNames SolveResultRemote::add_left_out_zeros() {
  auto& columns = model_->column_table;
  auto& rows = model_->row_table;
  SolutionData& solution = calculation_.solution;
  const bool duals = solution.has_duals;
  const bool reduced_costs = solution.has_reduced_costs;
  SolutionSource* source = solution.source.get();
  UnknownNames unknown;
  // A name no member has would otherwise pass unseen among the zeros added.
  const auto first_unknown = [](auto& table, const auto& names, std::string& found) {
    for (const auto& name : names) {
      if (find_member(table, name) < 0) {
        found = name;
        return;
      }
    }
  };
  if (!source) {
    if (duals) {
      std::vector<std::string_view> names;
      for (const auto& entry : solution.duals) names.push_back(entry.first);
      first_unknown(rows, names, unknown.row);
    }
    if (reduced_costs) {
      std::vector<std::string_view> names;
      for (const auto& entry : solution.reduced_costs) names.push_back(entry.first);
      first_unknown(columns, names, unknown.column);
    }
    for_each_live(columns, [&](std::int32_t index, std::int32_t) {
      const std::string name(member_name(columns, index));
      solution.values.try_emplace(name, 0.0);
      if (reduced_costs) solution.reduced_costs.try_emplace(name, 0.0);
    });
    if (duals) {
      for_each_live(rows, [&](std::int32_t index, std::int32_t) { solution.duals.try_emplace(std::string(member_name(rows, index)), 0.0); });
    }
    return unknown;
  }
  // As a rule nothing is left out: then the counts tell, and no set of names is built.
  const auto lacks = [](std::size_t held, std::int32_t live) { return held < static_cast<std::size_t>(live); };
  const bool columns_lack = lacks(source->values.size(), columns.live_count());
  const bool rows_lack = duals && lacks(source->duals.size(), rows.live_count());
  if (!columns_lack && !rows_lack) return unknown;
  // A fresh source: the old one's maps by name may not be built again.
  auto completed = std::make_shared<SolutionSource>();
  completed->column_names = std::move(source->column_names);
  completed->values = std::move(source->values);
  completed->reduced_costs = std::move(source->reduced_costs);
  completed->row_names = std::move(source->row_names);
  completed->duals = std::move(source->duals);
  const auto add_lacking = [](const auto& table, std::vector<std::string>& names, std::size_t held,
                              std::vector<double>& numbers, std::vector<double>* beside) {
    std::unordered_set<std::string_view> present(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(held));
    std::vector<std::string> lacking;
    for_each_live(table, [&](std::int32_t index, std::int32_t) {
      const std::string_view name = member_name(table, index);
      if (present.count(name) == 0) lacking.emplace_back(name);
    });
    // The names beyond the numbers (none from the reader) would take the new numbers' places.
    names.resize(held);
    for (std::string& name : lacking) {
      names.push_back(std::move(name));
      numbers.push_back(0.0);
      if (beside) beside->push_back(0.0);
    }
  };
  if (columns_lack) {
    add_lacking(columns, completed->column_names, completed->values.size(), completed->values,
                reduced_costs ? &completed->reduced_costs : nullptr);
  }
  if (rows_lack) {
    const std::vector<std::string_view> held(completed->row_names.begin(),
                                             completed->row_names.begin() + static_cast<std::ptrdiff_t>(completed->duals.size()));
    first_unknown(rows, held, unknown.row);
    add_lacking(rows, completed->row_names, completed->duals.size(), completed->duals, nullptr);
  }
  solution.source = std::move(completed);
  return unknown;
}

std::string SolveResultRemote::take_solution_of_model(const std::vector<std::string>& written_row_names,
                                                      const ValueByName& written_duals) {
  auto& columns = model_->column_table;
  auto& rows = model_->row_table;
  columns_ = members_now(columns);
  rows_ = members_now(rows);
  // Entries may have been left out only where the count says what the whole is.
  const std::optional<std::uint64_t>& counted = calculation_.counted_columns;
  if (counted && *counted != static_cast<std::uint64_t>(columns_.count)) {
    return "the calculation's result text counts " + std::to_string(*counted) + " columns but the uploaded model has " +
           std::to_string(columns_.count);
  }
  const UnknownNames unknown = counted ? add_left_out_zeros() : UnknownNames();
  SolutionSource* source = calculation_.solution.source.get();
  const std::vector<std::string>* column_names = source ? &source->column_names : nullptr;
  bool columns_in_order = false;
  const std::string missing =
      arrange(columns, column_names, source ? &source->values : nullptr,
              [this]() -> const ValueByName& { return map_of(Part::values); }, values_array_, columns_in_order);
  // Without a count no zero was left out: a column lacking is the fault.
  if (!missing.empty() && !counted) {
    return "the calculation's result text holds no value for the column [" + quotedPart(missing) +
           "] of the uploaded model";
  }
  // With every column's value (zeros added), any line more, or a column lacking, comes of a
  // column named twice or one the model lacks.
  const std::size_t lines = source ? source->values.size() : calculation_.solution.values.size();
  if (!missing.empty() || lines != static_cast<std::size_t>(columns_.count)) {
    std::vector<std::string> names;
    if (source) {
      names.assign(source->column_names.begin(), source->column_names.begin() + static_cast<std::ptrdiff_t>(lines));
    } else {
      for (const auto& entry : calculation_.solution.values) names.push_back(entry.first);
    }
    for (const std::string& name : names) {
      if (find_member(columns, name) < 0) {
        return "the calculation's result text names the column [" + quotedPart(name) +
               "], which the uploaded model lacks";
      }
    }
    if (const std::string* repeated = first_repeated(names)) {
      return repeated_column_text(*repeated);
    }
    return "the calculation's result text holds " + std::to_string(lines) + " values for the " +
           std::to_string(columns_.count) + " columns of the uploaded model";
  }
  // A source's reduced costs have the names of its values, found in order or not just now.
  if (holds(Part::reduced_costs)) {
    reduced_costs_array_.missing = arrange(columns, column_names, source ? &source->reduced_costs : nullptr,
                                           [this]() -> const ValueByName& { return map_of(Part::reduced_costs); },
                                           reduced_costs_array_, columns_in_order);
    if (!unknown.column.empty()) reduced_costs_array_.missing = unknown.column;
  }
  if (holds(Part::duals)) {
    bool rows_in_order = false;
    if (written_row_names.size() == static_cast<std::size_t>(rows_.count)) {
      duals_array_.missing =
          arrange_as_written(rows, written_row_names, written_duals, counted.has_value(), duals_array_);
    } else {
      duals_array_.missing =
          arrange(rows, source ? &source->row_names : nullptr, source ? &source->duals : nullptr,
                  [this]() -> const ValueByName& { return map_of(Part::duals); }, duals_array_, rows_in_order);
    }
    if (!unknown.row.empty()) duals_array_.missing = unknown.row;
  }
  return std::string();
}

std::string SolveResultRemote::repeated_column_reason() {
  SolutionSource* source = calculation_.solution.source.get();
  if (!source) return std::string();  // read by name: the reader refused a repeated column
  ensure_solution_index(*source);
  const std::size_t lines = std::min(source->column_names.size(), source->values.size());
  if (source->values_by_name.size() == lines) return std::string();
  const std::vector<std::string> names(source->column_names.begin(),
                                       source->column_names.begin() + static_cast<std::ptrdiff_t>(lines));
  const std::string* repeated = first_repeated(names);
  return repeated_column_text(repeated ? *repeated : std::string());
}

std::string SolveResultRemote::gone_member_reason(Part part) {
  return part == Part::duals ? first_gone(model_->row_table, rows_, kRowGoneText)
                             : first_gone(model_->column_table, columns_, kVariableGoneText);
}

void SolveResultRemote::apply_name_mapping(const NameMap& written_to_model) {
  if (written_to_model.empty()) return;
  SolutionData& solution = calculation_.solution;
  if (solution.source) {
    // Before any look-up by name has built the source's maps.
    for (std::vector<std::string>* names : {&solution.source->column_names, &solution.source->row_names}) {
      for (std::string& name : *names) {
        const auto found = written_to_model.find(name);
        if (found != written_to_model.end()) name = found->second;
      }
    }
    return;
  }
  solution.values = renamed(solution.values, written_to_model);
  solution.duals = renamed(solution.duals, written_to_model);
  solution.reduced_costs = renamed(solution.reduced_costs, written_to_model);
}

const ValueByName& SolveResultRemote::map_of(Part part) {
  SolutionData& solution = calculation_.solution;
  if (solution.source) {
    ensure_solution_index(*solution.source);
    return part == Part::values ? solution.source->values_by_name
           : part == Part::duals ? solution.source->duals_by_name
                                 : solution.source->reduced_costs_by_name;
  }
  return part == Part::values ? solution.values : part == Part::duals ? solution.duals : solution.reduced_costs;
}

bool SolveResultRemote::holds(Part part) const {
  const SolutionData& solution = calculation_.solution;
  if (part == Part::values) return true;
  if (const SolutionSource* source = solution.source.get()) {
    return !(part == Part::duals ? source->duals : source->reduced_costs).empty();
  }
  return !(part == Part::duals ? solution.duals : solution.reduced_costs).empty();
}

solution_status SolveResultRemote::status() const {
  const auto found = solution_status_by_name().find(calculation_.solution_status_word);
  return found == solution_status_by_name().end() ? solution_status::invalid_solution : found->second;
}

bool SolveResultRemote::holds_solution() const {
  if (calculation_.outcome_text != kDone) return false;
  const solution_status found = status();
  return found == solution_status::optimal || found == solution_status::feasible ||
         found == solution_status::imprecise;
}

std::string SolveResultRemote::no_outcome_text() const {
  if (!calculation_.failure_text.empty()) return calculation_.failure_text;
  return nimbrova::failure_text(kError, "the remote calculation gave no result: outcome [" + calculation_.outcome_text + "]");
}

const char* SolveResultRemote::cancelled_text() const {
  return calculation_.cancel_asked ? kCancelledText : kServiceCancelledText;
}

std::string SolveResultRemote::no_solution_text() const {
  const std::string& outcome = calculation_.outcome_text;
  std::string why;
  if (outcome == kCancelled) {
    why = cancelled_text();
  } else if (outcome == kDone) {
    why = std::string("вычисления завершены со статусом решения ") + status_word(status());
  } else if (calculation_.failure_text.empty() && solve_result_by_outcome().count(outcome) != 0) {
    why = "вычисления завершены с исходом " + outcome;
  } else {
    why = no_outcome_text();
  }
  return "Результат не содержит решения: " + why;
}

void SolveResultRemote::require_solution() const {
  if (status() == solution_status::imprecise) throw_catalogue_error(kImprecise);
  // No value ever stands in for one the result lacks: 0.0 would pass for a real one, an empty
  // file for a solution.
  if (!holds_solution()) throw velorium_exception(-1, no_solution_text().c_str());
}

void SolveResultRemote::require_part(Part part) const {
  require_solution();
  // A result without dual values or reduced costs (a MIP's, or a solver's that gave only one
  // of the two) says so.
  if (!holds(part)) throw_catalogue_error(part == Part::duals ? kNoDuals : kNoReducedCosts);
}

bool SolveResultRemote::refused_without_solution() {
  if (status() == solution_status::imprecise || holds_solution()) return false;
  SetError(no_solution_text().c_str(), -1);
  return true;
}

double SolveResultRemote::statistic(const char* key) const {
  const auto found = calculation_.statistics.find(key);
  return found == calculation_.statistics.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
}

solve_result SolveResultRemote::GetSolveResult() {
  clear_error();
  if (status() == solution_status::imprecise) {
    // A solution the service found imprecise is no success; the text says so, as for none.
    SetError("Вычисления завершены с численно неточным решением (статус решения imprecise).", 0);
    return solve_result::fail;
  }
  const std::string& outcome = calculation_.outcome_text;
  // Two ends of a calculation that are no failure of this query: `fail`, and a text that says
  // why with code 0.
  if (outcome == kCancelled) {
    SetError(cancelled_text(), 0);
    return solve_result::fail;
  }
  const auto found = solve_result_by_outcome().find(outcome);
  if (found == solve_result_by_outcome().end()) {
    SetError(no_outcome_text().c_str(), -1);
    return solve_result::fail;
  }
  // The two key failures are outcomes that say what failed; the text says it in words too.
  if (found->second == solve_result::remote_invalid_api_key || found->second == solve_result::remote_api_key_not_set) {
    SetError(nimbrova::failure_text(found->second == solve_result::remote_invalid_api_key ? kInvalidKey : kKeyNotSet, "")
                 .c_str(),
             0);
    return found->second;
  }
  if (found->second != solve_result::success) {
    // The code alone does not tell which of the service's reasons it stands for.
    SetError((kServiceErrorText + outcome.substr(kServiceError.size())).c_str(), 0);
    return found->second;
  }
  if (status() == solution_status::invalid_solution) {
    // As a local result: a calculation that ended without a solution (a time limit reached
    // before one was found) did not succeed.
    SetError("Вычисления завершены без решения (статус решения invalid_solution).", 0);
    return solve_result::fail;
  }
  return found->second;
}

solution_status SolveResultRemote::GetSolutionStatus() {
  clear_error();
  return status();
}

double SolveResultRemote::GetRelativeGap() {
  clear_error();
  return statistic("relative_gap");
}

std::int32_t SolveResultRemote::GetIterationsCount() {
  clear_error();
  return count_of<std::int32_t>(statistic("iterations"));
}

std::int64_t SolveResultRemote::GetProcessedNodesCount() {
  clear_error();
  return count_of<std::int64_t>(statistic("processed_nodes"));
}

double SolveResultRemote::GetObjectiveFunctionValue() {
  clear_error();
  return statistic("objective");
}

double SolveResultRemote::GetBestBoundValue() {
  clear_error();
  return statistic("best_bound");
}

double SolveResultRemote::GetSolveTime() {
  clear_error();
  return statistic("solve_time");
}

double SolveResultRemote::lookup(Part part, const char* name) {
  return guarded(0.0, [&] {
    require_part(part);
    const int missing = part == Part::duals ? kRowMissing : kVariableMissing;
    if (!name) throw_catalogue_error(missing, kNullName);
    const ValueByName& map = map_of(part);
    const auto found = map.find(std::string_view(name));
    // A result with a solution holds every column of its model: a name it lacks is a
    // misspelt one or another model's.
    if (found == map.end()) throw_catalogue_error(missing, quotedPart(name).c_str());
    return found->second;
  });
}

double SolveResultRemote::GetVariableValueByName(const char* var_name) { return lookup(Part::values, var_name); }

double SolveResultRemote::GetVariableValue(IVariable* var) { return variable_value_of(*this, var); }

double SolveResultRemote::GetDualValueByName(const char* constraint_name) {
  return lookup(Part::duals, constraint_name);
}

// A row the calculation was given has its own entry, also where another row bears its name (the
// written file told them apart); any other row is looked up by its name.
double SolveResultRemote::GetDualValue(IConstraint* constraint) {
  const std::int32_t position = solved_row_position(constraint);
  if (position < 0) return dual_value_of(*this, constraint);
  return guarded(0.0, [&] {
    require_part(Part::duals);
    return duals_array_.numbers()[static_cast<std::size_t>(position)];
  });
}

std::int32_t SolveResultRemote::solved_row_position(IConstraint* constraint) noexcept {
  const Operation operation(*this);
  if (operation.refused() || !model_) return -1;
  const auto* row = dynamic_cast<const ConstraintImpl*>(constraint);
  if (!row || !row->is_model_row() || row->model().get() != model_.get()) return -1;
  const std::int32_t index = row->row_index();
  if (model_->row_table.removed_or_outside(index)) return -1;
  if (duals_array_.numbers().size() != static_cast<std::size_t>(rows_.count)) return -1;
  if (rows_.store_indices.empty()) return index < rows_.count ? index : -1;  // no removal before the solve
  std::vector<std::pair<std::int32_t, std::int32_t>>& positions = rows_.position_by_store_index;
  try {
    if (positions.empty()) {
      positions.reserve(rows_.store_indices.size());
      for (std::size_t p = 0; p < rows_.store_indices.size(); ++p) {
        positions.emplace_back(rows_.store_indices[p], static_cast<std::int32_t>(p));
      }
      std::sort(positions.begin(), positions.end());
    }
  } catch (...) {
    positions.clear();
    return -1;
  }
  const auto found = std::lower_bound(positions.begin(), positions.end(), std::pair{index, std::int32_t{0}});
  return found != positions.end() && found->first == index ? found->second : -1;
}

double SolveResultRemote::GetReducedCostByName(const char* var_name) { return lookup(Part::reduced_costs, var_name); }

double SolveResultRemote::GetReducedCost(IVariable* var) { return reduced_cost_of(*this, var); }

// Even an expression of no variables has no value without a solution: its constant would pass
// for one.
double SolveResultRemote::GetExpressionValueQuad(IQuadExpression* expr) {
  return refused_without_solution() ? 0.0 : quad_expression_value(*this, expr);
}

double SolveResultRemote::GetExpressionValueLinear(ILinearExpression* expr) {
  return refused_without_solution() ? 0.0 : linear_expression_value(*this, expr);
}

void SolveResultRemote::WriteSolution(const char* file_name) {
  guarded([&] {
    require_solution();
    SolutionData solution = calculation_.solution;
    solution.write_zeros = true;
    const auto write = [&] {
      ReplacedFile file(file_name);
      return writeSolutionFile(solution, file);
    };
    if (!file_name || !write()) throw_catalogue_error(kWriteFailed, file_name ? file_name : kNullName);
  });
}

const double* SolveResultRemote::GetValuesArray(std::uint64_t* count) { return array_of(Part::values, count); }

const double* SolveResultRemote::GetDualValuesArray(std::uint64_t* count) { return array_of(Part::duals, count); }

const double* SolveResultRemote::GetReducedCostsArray(std::uint64_t* count) {
  return array_of(Part::reduced_costs, count);
}

ModelUseFlag* SolveResultRemote::use_flag() const noexcept { return model_ ? model_->use_flag() : nullptr; }

const double* SolveResultRemote::array_of(Part part, std::uint64_t* count) {
  const Operation operation(*this);
  if (operation.refused()) return nullptr;
  clear_error();
  if (count) *count = 0;
  if (status() == solution_status::imprecise || refused_without_solution()) return nullptr;
  if (std::isnan(statistic("objective")) || !model_) return nullptr;
  // No array of zeros for data the result does not hold.
  if (!holds(part)) return nullptr;
  const SolvedArray& array = part == Part::values ? values_array_ : part == Part::duals ? duals_array_ : reduced_costs_array_;
  if (!array.missing.empty()) {
    // The name may be one the service sent.
    const std::string name = quotedPart(array.missing);
    SetError(formatString(get_message(part == Part::duals ? kRowMissing : kVariableMissing), name.c_str()).c_str(), -1);
    return nullptr;
  }
  const std::string gone = gone_member_reason(part);
  if (!gone.empty()) {
    SetError(gone.c_str(), -1);
    return nullptr;
  }
  const std::vector<double>& numbers = array.numbers();
  if (numbers.empty()) return nullptr;
  if (count) *count = numbers.size();
  return numbers.data();
}

}  // namespace velorium::cpp_impl

// The flat model of a model store: its working model without removed members, and without
// the members that refer to removed variables as conditions or arguments.
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/kernel.hpp"
#include "core/general/general_constraint_records.hpp"
#include "core/log/logger.hpp"
#include "core/store/model_builder.hpp"
#include "core/text/quoted_text.hpp"

namespace velorium::cpp_impl {

namespace {

// Per place of a record in the table: the flat index of the member there, or -1 for a removed
// one. Places, not store indices: a compacted table has far fewer places than store indices.
// One spare entry at the end, so that the table is never empty (an empty one keeps indices).
template <class Record>
std::vector<std::int32_t> flat_index_by_place(const MemberTable<Record>& table, const std::vector<std::int32_t>& live) {
  std::vector<std::int32_t> map(table.records.size() + 1, -1);
  for (std::size_t k = 0; k < live.size(); ++k) map[table.place(live[k])] = static_cast<std::int32_t>(k);
  return map;
}

// Per store index: the flat index, or -1 for a removed member.
template <class Record>
std::vector<std::int32_t> flat_index_by_store_index(const MemberTable<Record>& table,
                                                    const std::vector<std::int32_t>& live) {
  std::vector<std::int32_t> map(static_cast<std::size_t>(table.store_indices_given()), -1);
  for (std::size_t k = 0; k < live.size(); ++k) map[static_cast<std::size_t>(live[k])] = static_cast<std::int32_t>(k);
  return map;
}

// The terms whose variables are all kept, renumbered; the others are dropped.
void copy_kept_terms(const Expression& from, Expression& to, const VariableRenumbering& mapped) {
  to.linear_terms.reserve(from.linear_terms.size());
  for (const LinearTerm& term : from.linear_terms) {
    const std::int32_t variable = mapped(term.variable);
    if (variable >= 0) to.linear_terms.push_back({variable, term.coefficient});
  }
  to.linear_terms.shrink_to_fit();
  to.quadratic_terms.reserve(from.quadratic_terms.size());
  for (const QuadTerm& term : from.quadratic_terms) {
    const std::int32_t variable1 = mapped(term.variable1);
    const std::int32_t variable2 = mapped(term.variable2);
    if (variable1 >= 0 && variable2 >= 0) to.quadratic_terms.push_back({variable1, variable2, term.coefficient});
  }
  to.quadratic_terms.shrink_to_fit();
  to.constant = from.constant;
  to.name_id = from.name_id;
}

// The records of the store's general constraints with `variables`. One that refers to a
// variable without a place (removed, or outside the store) is left out, with a warning when
// log options are given. Warnings quote the names they show: a name from a file or a caller
// may hold escape sequences, bytes that are no UTF-8 or thousands of bytes.
std::vector<GeneralConstraintRecord> general_constraint_records_of(const ModelBuilder& store,
                                                                   const VariableRenumbering& variables,
                                                                   const VeloriumLogOptions* log_options) {
  std::vector<GeneralConstraintRecord> records;
  records.reserve(store.general_constraints.size());
  for (const std::shared_ptr<GeneralConstraint>& gc : store.general_constraints) {
    if (std::optional<GeneralConstraintRecord> record = general_constraint_record(*gc, store, variables)) {
      records.push_back(std::move(*record));
    } else if (log_options) {
      logLevelFormat(*log_options, kLogLevelWarning,
                     "Общее ограничение [%s] не передано в модель: его переменная удалена\n",
                     quotedPart(gc->name).c_str());
    }
  }
  return records;
}

}  // namespace

void ModelBuilder::build_model(std::shared_ptr<Model>& out, std::vector<std::int32_t>& variable_map,
                               std::vector<std::int32_t>& row_map, const VeloriumLogOptions* log_options) {
  build_flat_model(out, &variable_map, &row_map, log_options);
}

void ModelBuilder::build_model(std::shared_ptr<Model>& out, const VeloriumLogOptions* log_options) {
  build_flat_model(out, nullptr, nullptr, log_options);
}

void ModelBuilder::build_flat_model(std::shared_ptr<Model>& out, std::vector<std::int32_t>* variable_map,
                                    std::vector<std::int32_t>* row_map, const VeloriumLogOptions* log_options) {
  const bool nothing_removed = column_table.removed_count == 0 && row_table.removed_count == 0;
  const VariableRenumbering same_indices{{}, column_table.store_indices_given()};
  model->general_constraints = general_constraint_records_of(*this, same_indices, nothing_removed ? log_options : nullptr);
  if (nothing_removed) {
    out = model;
    if (variable_map) variable_map->clear();  // empty: every index maps to itself
    if (row_map) row_map->clear();
    return;
  }
  const Model& working = *model;
  auto flat = std::make_shared<Model>(Model::NoReservation{});
  flat->name = working.name;
  flat->source_path = working.source_path;
  flat->objective_sense = working.objective_sense;

  const std::vector<std::int32_t> live_variables = column_table.live_in_store_order();
  const std::vector<std::int32_t> live_rows = row_table.live_in_store_order();
  const std::vector<std::int32_t> variable_by_place = flat_index_by_place(column_table, live_variables);
  const VariableRenumbering new_variable{variable_by_place, column_table.store_indices_given(), &column_table.place_of};

  flat->variables.reserve(live_variables.size());
  for (const std::int32_t i : live_variables) flat->variables.push_back(working.variables[column_table.place(i)]);

  // An indicator row whose indicator variable was removed is left out: without its condition
  // it would be a plain row, stricter than the model, and no value of a removed variable is
  // the one to assume.
  std::vector<std::int32_t> kept_rows;
  kept_rows.reserve(live_rows.size());
  flat->rows.reserve(live_rows.size());
  for (const std::int32_t r : live_rows) {
    const Constraint& old_row = working.rows[row_table.place(r)];
    const std::int32_t indicator = new_variable(old_row.indicator_variable);
    if (old_row.indicator_variable >= 0 && indicator < 0) {
      if (log_options) {
        const char* name = kernel_names_holder().names_holder_get(old_row.expression.name_id);
        logLevelFormat(*log_options, kLogLevelWarning,
                       "Ограничение [%s] не передано в модель: его индикаторная переменная удалена\n",
                       quotedPart(name ? name : "").c_str());
      }
      continue;
    }
    kept_rows.push_back(r);
    Constraint& row = flat->rows.emplace_back(old_row.lower, old_row.upper);
    copy_kept_terms(old_row.expression, row.expression, new_variable);
    row.indicator_variable = indicator;
    row.indicator_value = old_row.indicator_value;
    if (row.indicator_variable >= 0) ++flat->indicator_count;
  }

  copy_kept_terms(objective_terms(), flat->objective, new_variable);

  for (const SosRecord& set : working.sos_sets) {
    SosRecord& kept = flat->sos_sets.emplace_back(SosRecord{set.name_id, set.sos_type, {}});
    for (const auto& [variable, weight] : set.entries) {
      const std::int32_t new_index = new_variable(variable);
      if (new_index >= 0) kept.entries.push_back({new_index, weight});
    }
  }

  flat->general_constraints = general_constraint_records_of(*this, new_variable, log_options);

  // The tables by store index only for those who ask: they cost 4 bytes per store index ever given.
  if (variable_map) *variable_map = flat_index_by_store_index(column_table, live_variables);
  if (row_map) *row_map = flat_index_by_store_index(row_table, kept_rows);
  out = std::move(flat);
}

}  // namespace velorium::cpp_impl

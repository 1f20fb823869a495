// Checks shared by the fuzz targets of the model-file readers: every reference of a model
// that a reader returns must hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/records/model.hpp"
#include "formats/common/general_constraint_check.hpp"

namespace fuzz {

inline void require(bool condition) {
  if (!condition) std::abort();
}

inline bool isBinaryBound(double bound) { return bound == 0.0 || bound == 1.0; }

inline bool isColumn(const velorium::Model& model, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < model.variables.size();
}

inline void checkExpression(const velorium::Model& model, const velorium::Expression& expression) {
  for (const auto& term : expression.linear_terms) require(isColumn(model, term.variable));
  for (const auto& term : expression.quadratic_terms) require(isColumn(model, term.variable1) && isColumn(model, term.variable2));
}

inline void checkModel(const velorium::Model& model) {
  checkExpression(model, model.objective);
  int indicators = 0;
  for (const auto& row : model.rows) {
    checkExpression(model, row.expression);
    if (row.indicator_variable != -1) {
      require(isColumn(model, row.indicator_variable));
      ++indicators;
    }
  }
  require(indicators == model.indicator_count);
  for (const auto& record : model.general_constraints) {
    require(velorium::findGeneralConstraintFault(record, model.variables.size()) == nullptr);
  }
  for (const auto& set : model.sos_sets) {
    require(set.sos_type == 1 || set.sos_type == 2);
    for (const auto& entry : set.entries) require(isColumn(model, entry.variable));
  }
  for (const auto& variable : model.variables) {
    require(variable.type <= 4 && variable.name_id >= 0);
    // A binary column takes only 0 and 1, whatever bound lines the file gave it: a writer
    // writes it so, and bounds beyond would be written as a general integer column's.
    if (variable.type == 1) require(isBinaryBound(variable.lower) && isBinaryBound(variable.upper));
  }
}

// The columns of a model read back from what was written: the same bounds, bit for bit, and
// the same kind, where an integer column within {0, 1} and a binary one are one kind (the MPS
// writer writes both as BV or FX between the integer markers).
inline void checkSameColumns(const velorium::Model& model, const velorium::Model& back) {
  require(back.variables.size() == model.variables.size());
  auto kind = [](const velorium::Variable& variable) {
    const bool within01 = isBinaryBound(variable.lower) && isBinaryBound(variable.upper);
    return variable.type == 1 || (variable.type == 2 && within01) ? 2u : variable.type;
  };
  for (std::size_t j = 0; j < model.variables.size(); ++j) {
    const velorium::Variable& a = model.variables[j];
    const velorium::Variable& b = back.variables[j];
    require(a.lower == b.lower && a.upper == b.upper && kind(a) == kind(b));
  }
}

}  // namespace fuzz

// Enumeration values that enter a model. C passes them as int and C++ lets a caller cast any
// number to the enumeration; the operations would map a stray one to a quiet default (a
// continuous column, a row "= 0", a maximised objective). Both faces of the library refuse
// such a value here, before anything changes, with the same texts.
#pragma once

#include <cstdint>

namespace velorium {

inline constexpr int kVariableTypeMessage = 147;     // "Unable to convert var_types to ..."
inline constexpr int kConstraintSenseMessage = 152;  // "Unable to convert senses to ..."
inline constexpr int kInvalidValueMessage = 102;     // "Invalid value for parameter [%s] - [%s]"

inline bool is_variable_type(int value) noexcept { return value >= 0 && value <= 4; }
inline bool is_constraint_sense(int value) noexcept { return value >= 0 && value <= 2; }
inline bool is_objective_sense(int value) noexcept { return value == 0 || value == 1; }

[[noreturn]] void throw_bad_variable_type();
[[noreturn]] void throw_bad_constraint_sense();
[[noreturn]] void throw_bad_objective_sense(int value);

// Each gives its value back when it is one of the enumeration's, else throws
// velorium_exception with code -1: 147 for a variable type, 152 for a constraint sense, and
// 102 with "sense" and the value for an objective sense (the catalogue has no message of its
// own for it).
inline std::uint32_t checked_variable_type(int value) {
  if (!is_variable_type(value)) throw_bad_variable_type();
  return static_cast<std::uint32_t>(value);
}
inline int checked_constraint_sense(int value) {
  if (!is_constraint_sense(value)) throw_bad_constraint_sense();
  return value;
}
inline int checked_objective_sense(int value) {
  if (!is_objective_sense(value)) throw_bad_objective_sense(value);
  return value;
}

}  // namespace velorium

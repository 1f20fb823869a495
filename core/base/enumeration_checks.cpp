/*
 * Out-of-line throwers for the enumeration checks, each reporting its catalogue message through
 * throw_catalogue_error.
 */
#include "core/base/enumeration_checks.hpp"

#include <string>

#include "core/base/catalogue_error.hpp"

namespace velorium {

void throw_bad_variable_type() { throw_catalogue_error(kVariableTypeMessage); }

void throw_bad_constraint_sense() { throw_catalogue_error(kConstraintSenseMessage); }

void throw_bad_objective_sense(int value) {
  // A value of 7 fills the text's two slots with "sense" and "7".
  throw_catalogue_error(kInvalidValueMessage, "sense", std::to_string(value).c_str());
}

}  // namespace velorium

// What an option accepts, as a text for people: the failure text of a refused change and the
// options table of the documentation say it alike.
#pragma once

#include <string>

#include "core/options/option_record.hpp"

namespace velorium {

// "true or false"; "integers from 10 to 600"; "numbers from 0 to inf" (a bound as "%g" gives
// it); the allowed texts quoted, in the order of their set, with "(in any letter case)"; or
// "any text".
std::string allowedValuesText(const OptionRecord& record);

}  // namespace velorium

// The check of the function that adds many rows at once: every sense of the array before the
// first row is added (the model's own operations check one value each, for both faces).
#pragma once

#include <cstdint>

#include "velorium/velorium.hpp"

namespace velorium::capi {

// True when `count` senses are given (a null array only with a count of 0) and each is one
// of the three; otherwise stores catalogue message 152 in the model and gives false.
bool accept_constraint_senses(IModel* model, const int* senses, std::uint64_t count) noexcept;

}  // namespace velorium::capi

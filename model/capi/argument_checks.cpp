#include "model/capi/argument_checks.hpp"

#include "core/base/enumeration_checks.hpp"
#include "core/text/message_catalogue.hpp"
#include "model/capi/model_error.hpp"

namespace velorium::capi {

bool accept_constraint_senses(IModel* model, const int* senses, std::uint64_t count) noexcept {
  bool accepted = senses != nullptr || count == 0;
  for (std::uint64_t k = 0; accepted && k < count; ++k) accepted = is_constraint_sense(senses[k]);
  if (!accepted) store_model_error(model, get_message(kConstraintSenseMessage), -1);
  return accepted;
}

}  // namespace velorium::capi

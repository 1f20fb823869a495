/*
 * Builds the text telling people what an option accepts, chosen by the record's type: fixed words
 * for booleans, the bounds for numbers, and a quoted list of allowed texts for strings.
 */
#include "core/options/option_allowed_text.hpp"

#include "core/text/text_utils.hpp"

namespace velorium {

std::string allowedValuesText(const OptionRecord& record) {
  switch (record.type) {
    case OptionType::Bool:
      return "true or false";
    case OptionType::Int: {
      const auto& ints = static_cast<const OptionRecordInt&>(record);
      return formatString("integers from %d to %d", ints.lower_bound, ints.upper_bound);
    }
    case OptionType::Double: {
      const auto& doubles = static_cast<const OptionRecordDouble&>(record);
      return formatString("numbers from %g to %g", doubles.lower_bound, doubles.upper_bound);
    }
    case OptionType::String:
      break;
  }
  const auto& texts = static_cast<const OptionRecordString&>(record);
  // An empty set means no text is refused.
  if (texts.allowed_values.empty()) return "any text";
  std::string list;
  for (const std::string& allowed : texts.allowed_values) {
    // Only the first entry is opened without a comma, so {"a", "b"} gives "a", "b".
    list += list.empty() ? "\"" : ", \"";
    list += allowed + "\"";
  }
  return list + " (in any letter case)";
}

}  // namespace velorium

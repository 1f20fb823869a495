#include "formats/common/decimal_number.hpp"

#include <charconv>
#include <system_error>

#include "core/text/decimal_reader.hpp"

namespace velorium {

namespace {

// The field's rule around the digits, which the one decimal reader reads: one sign, then
// digits or a name of infinity or NaN, and nothing else up to the field's end.
template <bool kReadableBehind>
bool readWholeField(std::string_view field, double& value) {
  const char* first = field.data();
  const char* const last = first + field.size();
  const bool negative = first < last && *first == '-';
  if (first < last && (negative || *first == '+')) ++first;
  if (first == last) return false;
  double magnitude;
  if (const std::size_t used = readDecimal<kReadableBehind>(first, last, magnitude)) {
    if (used != static_cast<std::size_t>(last - first)) return false;
    value = negative ? -magnitude : magnitude;
    return true;
  }
  // "inf", "infinity", "nan" and "nan(...)" in any case, the sign read with them.
  if (*first == '+' || *first == '-') return false;
  auto [ptr, ec] = std::from_chars(negative ? first - 1 : first, last, value, std::chars_format::general);
  return ec == std::errc() && ptr == last;
}

}  // namespace

bool readDecimalNumber(std::string_view field, double& value) { return readWholeField<false>(field, value); }

bool readDecimalNumberOfLine(std::string_view field, double& value) { return readWholeField<true>(field, value); }

}  // namespace velorium

/*
 * Maps the type codes of general-expression nodes to their written names and back. A code is
 * simply a position in one name table. The reverse look-up builds a map from that same table on
 * first use and shares it after that.
 */
#include "core/base/process_state_users.hpp"
#include "formats/export/gen_expr_type_names.hpp"

#include <map>
#include <string>

namespace velorium {

namespace {
// The order of these names fixes each type's code, with CONSTANT as 0, so inserting or reordering
// a name changes the code of every name after it.
constexpr std::string_view kTypeNames[] = {"CONSTANT", "VARIABLE", "MINUS", "PLUS",  "DIVIDE", "MULTIPLY", "SQRT",
                                           "SQUARE",   "POW",      "EXP",   "LOG",   "LOG2",   "LOG10",    "SIN",
                                           "COS",      "TAN",      "LOGISTIC", "TANH", "SIGNPOW"};
constexpr int kTypeCount = static_cast<int>(std::size(kTypeNames));
}  // namespace

std::string_view genExprTypeName(int type) {
  return type >= 0 && type < kTypeCount ? kTypeNames[type] : std::string_view();
}

std::optional<int> genExprTypeByName(std::string_view name) {
  // Built once, under the runtime's guard for function-local statics; read-only afterwards.
  static UntilUnused<const std::map<std::string_view, int>> byName([] {
    std::map<std::string_view, int> map;
    for (int type = 0; type < kTypeCount; ++type) map.emplace(kTypeNames[type], type);
    return map;
  }());
  // Matching is exact and case-sensitive, so "sqrt" finds nothing.
  auto found = byName.get().find(name);
  if (found == byName.get().end()) return std::nullopt;
  return found->second;
}

}  // namespace velorium

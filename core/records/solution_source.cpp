/*
 * Builds name-keyed maps from a solution source's parallel name and number sequences, once per
 * source; callers run ensure_solution_index before reading the three maps.
 */
#include "core/records/solution_source.hpp"

#include <algorithm>

namespace velorium {

ValueByName numbers_by_name(const std::vector<std::string>& names, const std::vector<double>& numbers) {
  ValueByName map;
  // Never reads past the names, whatever the producer left in the sequences.
  const std::size_t count = std::min(names.size(), numbers.size());
  map.reserve(count);
  // emplace leaves an existing key alone, so a repeated name keeps its first number.
  for (std::size_t i = 0; i < count; ++i) map.emplace(names[i], numbers[i]);
  return map;
}

void ensure_solution_index(SolutionSource& source) {
  // If building throws, call_once leaves the flag unset and the next call retries.
  std::call_once(source.index_once, [&source] {
    source.values_by_name = numbers_by_name(source.column_names, source.values);
    source.duals_by_name = numbers_by_name(source.row_names, source.duals);
    source.reduced_costs_by_name = numbers_by_name(source.column_names, source.reduced_costs);
  });
}

}  // namespace velorium

// What a remote calculation hands back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/records/solution_data.hpp"

namespace velorium::nimbrova {

// A plain value. An empty record (after a failure that only the client log reports) has no
// statistics, an empty solution and both texts empty.
struct RemoteCalculationResult {
  // The details reply's "relative_gap", "objective", "best_bound", "processed_nodes",
  // "iterations" and "solve_time"; NaN where the service had no number.
  std::unordered_map<std::string, double> statistics;
  // Values, dual values and reduced costs by the names of the uploaded file.
  SolutionData solution;
  // The result text's "# Columns N": the columns it counts, its values left out included.
  std::optional<std::uint64_t> counted_columns;
  // The details reply's "solution_status_v2".
  std::string solution_status_word;
  // The last status read ("done", "error: REASON", and from the fetch of an earlier result
  // also "queued" or "calculating"), "invalid_api_key", "api_key_not_set", or empty.
  std::string outcome_text;
  // Whether the caller asked for the calculation's end (an interrupt that cancelled it, or
  // ended the operation): a calculation the service ended with "error: CANCELLED" otherwise
  // was cancelled by the service itself.
  bool cancel_asked = false;
  // The identifier of the calculation once it ended "done" (its result is at the service, to
  // be fetched by it); empty before, and for a calculation that did not.
  std::string ended_uid;
  // Why the operation ended without a result, as its client log showed it (a catalogue text,
  // then the reason: "Ошибка: Http result : 404"); empty when nothing failed.
  std::string failure_text;
};

}  // namespace velorium::nimbrova

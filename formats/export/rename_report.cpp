/*
 * Logs, as warnings, the names that the export copy changed. Columns get one line; rows, the
 * objective and general constraints share a second. Each line lists at most kRenamedNamesListed
 * pairs as two bracketed, quoted names and ends with a catalogue note for the rest.
 */
#include "formats/export/rename_report.hpp"

#include <algorithm>

#include "core/log/logger.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/text/quoted_text.hpp"
#include "core/text/text_utils.hpp"

namespace velorium {

std::string composeRenamedNamesLine(std::string_view message, std::size_t limit,
                                    const std::vector<RenamedName>& pairs) {
  std::string line(message);
  std::size_t listed = std::min(limit, pairs.size());
  for (std::size_t i = 0; i < listed; ++i) {
    if (i > 0) line += ", ";
    // A model's name may hold anything a file gave it: quoted as a reader's warning quotes one.
    line += '[';
    line += quotedPart(pairs[i].first);
    line += "] в [";
    line += quotedPart(pairs[i].second);
    line += ']';
  }
  // Message 498 is formatted with the count of pairs left out: 12 pairs with a limit of 10 list 10
  // and pass 2.
  if (pairs.size() > limit) line += formatString(get_message(498), pairs.size() - limit);
  line += '\n';
  return line;
}

void logRenamedNames(const VeloriumLogOptions& log, std::string_view message, std::size_t limit,
                     const std::vector<RenamedName>& pairs) {
  logText(log, kLogLevelWarning, composeRenamedNamesLine(message, limit, pairs).c_str());
}

void reportRenamedNames(const ExportModel& copy, const VeloriumLogOptions& log) {
  apply_message_locale();
  std::vector<RenamedName> columns = collectRenamedNames(copy.columns);
  if (!columns.empty()) logRenamedNames(log, get_message(496), kRenamedNamesListed, columns);

  std::vector<RenamedName> constraints = collectRenamedNames(copy.rows);
  // The objective is added only when the model gave it a name. Its pair comes after the rows and
  // before the general constraints, and that is the order in which the line shows them.
  if (!copy.objective.model_name.empty()) constraints.emplace_back(copy.objective.model_name, copy.objective.name);
  std::vector<RenamedName> general = collectRenamedNames(copy.general_constraints);
  constraints.insert(constraints.end(), general.begin(), general.end());
  // An empty list logs nothing, so a copy whose names all stayed as they were writes no warning.
  if (!constraints.empty()) logRenamedNames(log, get_message(497), kRenamedNamesListed, constraints);
}

}  // namespace velorium

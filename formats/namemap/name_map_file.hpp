// The name-map file: which model name became which generated name when a model was written
// with anonymous names. One line per member: the model name, a blank, the generated name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/log/log_options.hpp"
#include "formats/common/text_source.hpp"
#include "formats/common/text_target.hpp"

namespace velorium {

struct NameMapEntry {
  std::string model_name;
  std::string generated_name;
};

// One entry per renamed member, in the order written (objective, variables, rows). A list
// rather than a map keyed by model name, so that a variable and a row sharing a name both
// keep their line.
using NameMapEntries = std::vector<NameMapEntry>;

// A name map as read: text to text, in the direction asked for.
using NameMap = std::unordered_map<std::string, std::string>;

inline constexpr int kNameMapModelToGenerated = 0;
inline constexpr int kNameMapGeneratedToModel = 1;

// Writes one line per entry to `target`. A target without a name (no path) or an empty list
// writes nothing (nothing is created) and counts as success; false when the target cannot be
// created, not every byte could be written, or a name holds a line feed (nothing is written
// then). A failure is logged as an error through `log` when it is not null, with the system's
// reason.
bool writeNameMap(TextTarget& target, const NameMapEntries& entries, const VeloriumLogOptions* log = nullptr);

// Reads a name map from a source (a file its caller opened). Direction kNameMapModelToGenerated
// (0) gives model name to generated name; any other value generated name to model name. A file
// whose reading failed gives what was read; one with a zero byte (no text file has one) gives an
// empty map, with `failure`, when given, saying where ("a zero byte in line 3"). Throws
// std::invalid_argument for a source that did not open: its opener decides what a map that cannot
// be opened means.
NameMap readNameMap(const TextSource& source, int direction, std::string* failure = nullptr);

}  // namespace velorium

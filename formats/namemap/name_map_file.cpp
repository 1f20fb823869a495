#include "formats/namemap/name_map_file.hpp"

#include "core/log/logger.hpp"
#include "formats/common/file_failures.hpp"
#include "formats/common/source_lines.hpp"
#include "formats/common/text_output.hpp"
#include "formats/namemap/generated_names.hpp"

namespace velorium {

namespace {
constexpr std::size_t kNameMapReadBufferSize = 65536;
constexpr const char* kNameWithLineFeed = "Файл %s не записан: в имени есть перевод строки\n";

void writeNameMapEntries(TextOutput& out, const NameMapEntries& entries) {
  for (const NameMapEntry& entry : entries) {
    std::string& text = out.text();
    text += entry.model_name;
    text += ' ';
    text += entry.generated_name;
    text += '\n';
    out.flushIfFull();
  }
}

// Generated names hold no blank and model names may, so the last blank is the cut. A line
// without a blank maps to itself.
void addLine(NameMap& map, std::string_view line, int direction) {
  const std::size_t cut = line.rfind(' ');
  const std::string_view model_name = cut == std::string_view::npos ? line : line.substr(0, cut);
  const std::string_view generated_name = cut == std::string_view::npos ? line : line.substr(cut + 1);
  if (direction != kNameMapModelToGenerated) {
    map.insert_or_assign(std::string(generated_name), std::string(model_name));
    return;
  }
  // A model name may belong to a variable and to a row or the objective at once; start
  // values are keyed by variable names, so the variable's line wins.
  auto [it, inserted] = map.try_emplace(std::string(model_name), generated_name);
  if (!inserted && (isGeneratedVariableName(generated_name) || !isGeneratedVariableName(it->second))) {
    it->second = generated_name;
  }
}

// A name with a line feed would split its line and map the wrong names to each other.
bool nameMapNamesFitOnLines(const NameMapEntries& entries) {
  for (const NameMapEntry& entry : entries) {
    if (entry.model_name.find('\n') != std::string::npos || entry.generated_name.find('\n') != std::string::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool writeNameMap(TextTarget& target, const NameMapEntries& entries, const VeloriumLogOptions* log) {
  const std::string& path = target.name();
  if (path.empty() || entries.empty()) return true;
  if (!nameMapNamesFitOnLines(entries)) {
    if (log) logLevelFormat(*log, kLogLevelError, kNameWithLineFeed, path.c_str());
    return false;
  }
  TextOutput out;
  if (!out.open(target)) {
    if (log) logUnopenedFile(*log, path, out.error());
    return false;
  }
  writeNameMapEntries(out, entries);
  if (!out.finish()) {
    if (log) logUnwrittenFile(*log, path, out.error());
    return false;
  }
  return true;
}

NameMap readNameMap(const TextSource& source, int direction, std::string* failure) {
  NameMap map;
  const SourceLinesEnd end = readSourceLines(source, kNameMapReadBufferSize, [&](auto& lines) {
    std::string_view line;
    while (lines.nextLine(line)) addLine(map, line, direction);
  });
  if (end.zero_line == 0) return map;
  // A part of the map would leave the names behind the zero byte unmapped.
  if (failure != nullptr) *failure = end.zeroByteReason();
  return NameMap();
}

}  // namespace velorium

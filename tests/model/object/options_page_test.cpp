// The options table of docs/library.md against the option table itself: every option, in
// registration order, with its type, default and allowed values as the library has them, and
// whether (and under which parameter name) a remote solve sends it to the service, found by
// changing each option on a fresh model and comparing the parameters sent.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cloud/upload/remote_request_preparation.hpp"
#include "core/options/option_allowed_text.hpp"
#include "core/options/velorium_options.hpp"
#include "core/text/text_utils.hpp"
#include "model/object/model_impl.hpp"
#include "support/owned.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_dir.hpp"

namespace velorium::cpp_impl {
namespace {

const char* const kPage = VELORIUM_SOURCE_DIR "/docs/library.md";
const char* const kHeader = "| option | type | default | allowed values | what it does | sent to the service |";

struct PageRow {
  std::vector<std::string> cells;  // without the backticks around the name
  std::string line;
};

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The rows of the table under kHeader, in page order.
std::vector<PageRow> page_rows() {
  std::ifstream page(kPage);
  std::string line;
  while (std::getline(page, line) && line != kHeader) {
  }
  std::vector<PageRow> rows;
  std::getline(page, line);  // the alignment row
  while (std::getline(page, line) && line.rfind("| `", 0) == 0) {
    PageRow row{{}, line};
    std::stringstream cells(line.substr(1, line.size() - 2));
    for (std::string cell; std::getline(cells, cell, '|');) row.cells.push_back(trimmed(cell));
    if (!row.cells.empty() && row.cells[0].size() > 2) row.cells[0] = row.cells[0].substr(1, row.cells[0].size() - 2);
    rows.push_back(row);
  }
  return rows;
}

// The text of the page's options section above the table, on one line.
std::string text_above_table() {
  std::ifstream page(kPage);
  std::string line;
  while (std::getline(page, line) && line != "## Options") {
  }
  std::string text;
  while (std::getline(page, line) && line != kHeader) text += line + " ";
  return text;
}

const char* type_name(OptionType type) {
  switch (type) {
    case OptionType::Bool: return "bool";
    case OptionType::Int: return "int";
    case OptionType::Double: return "double";
    case OptionType::String: break;
  }
  return "string";
}

std::string default_text(const OptionRecord& record) {
  switch (record.type) {
    case OptionType::Bool: return static_cast<const OptionRecordBool&>(record).default_value ? "true" : "false";
    case OptionType::Int: return std::to_string(static_cast<const OptionRecordInt&>(record).default_value);
    case OptionType::Double: return formatString("%g", static_cast<const OptionRecordDouble&>(record).default_value);
    case OptionType::String: break;
  }
  return "\"" + static_cast<const OptionRecordString&>(record).default_value + "\"";
}

// Changes the option on `model` to a value other than its default.
void change(ModelImpl& model, const OptionRecord& record, const test::ScratchDir& dir) {
  const char* name = record.name.c_str();
  switch (record.type) {
    case OptionType::Bool:
      model.SetBoolParam(name, !static_cast<const OptionRecordBool&>(record).default_value);
      return;
    case OptionType::Int: {
      const auto& ints = static_cast<const OptionRecordInt&>(record);
      model.SetIntParam(name, ints.default_value != ints.upper_bound ? ints.upper_bound : ints.lower_bound);
      return;
    }
    case OptionType::Double: {
      const auto& doubles = static_cast<const OptionRecordDouble&>(record);
      model.SetDblParam(name, doubles.default_value != doubles.lower_bound ? doubles.lower_bound : doubles.upper_bound);
      return;
    }
    case OptionType::String:
      break;
  }
  const auto& texts = static_cast<const OptionRecordString&>(record);
  std::string value = record.name == "log_file" ? dir.file("model.log") : "changed";
  for (const std::string& allowed : texts.allowed_values) {
    if (!CaseInsensitiveLess{}(allowed, texts.default_value) && !CaseInsensitiveLess{}(texts.default_value, allowed)) {
      continue;
    }
    value = allowed;
    break;
  }
  model.SetStringParam(name, value.c_str());
}

// The parameters a remote solve of a fresh model sends, as name=value texts; `changed` is
// changed first when given.
std::set<std::string> sent_parameters(const OptionRecord* changed, const test::ScratchDir& dir) {
  test::Owned<ModelImpl> model(new ModelImpl());
  model->SetBoolParam("log_to_console", false);
  if (changed) change(*model, *changed, dir);
  EXPECT_EQ(model->GetErrorCode(), 0) << (changed ? changed->name : "") << ": " << model->GetErrorText();
  nimbrova::fill_remote_parameters(*model, model->remote_parameters());
  const nimbrova::RemoteParameters& p = model->remote_parameters();
  std::set<std::string> sent;
  for (const auto& [key, value] : p.string_params) sent.insert(key + "=" + value);
  for (const auto& [key, value] : p.double_params) sent.insert(key + "=" + formatString("%.17g", value));
  for (const auto& [key, value] : p.int_params) sent.insert(key + "=" + std::to_string(value));
  return sent;
}

// The names of the parameters whose values differ between two sets.
std::set<std::string> differing_names(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> names;
  for (const auto* one : {&a, &b}) {
    for (const std::string& entry : *one) {
      if (!(one == &a ? b : a).contains(entry)) names.insert(entry.substr(0, entry.find('=')));
    }
  }
  return names;
}

TEST(OptionsPage, TheTableOfDocsLibraryIsTheOptionTable) {
  test::ScopedEnv no_proxy("VELORIUM_HTTP_PROXY", std::nullopt);
  const test::ScratchDir dir;
  const VeloriumOptions options;
  const std::vector<PageRow> rows = page_rows();
  ASSERT_EQ(rows.size(), options.records.size()) << "the table under \"" << kHeader << "\" in " << kPage;
  const std::set<std::string> unchanged = sent_parameters(nullptr, dir);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const OptionRecord& record = *options.records[i];
    const std::set<std::string> names = differing_names(unchanged, sent_parameters(&record, dir));
    ASSERT_LE(names.size(), 1u) << record.name;
    const std::string sent = names.empty() ? "no" : "as `" + *names.begin() + "`";
    const std::vector<std::string> want = {record.name, type_name(record.type), default_text(record),
                                           allowedValuesText(record)};
    const PageRow& row = rows[i];
    // On a mismatch the row the page should have (its description, if any, kept).
    const std::string expected = "| `" + want[0] + "` | " + want[1] + " | " + want[2] + " | " + want[3] + " | " +
                                 (row.cells.size() > 4 ? row.cells[4] : "") + " | " + sent + " |";
    ASSERT_EQ(row.cells.size(), 6u) << row.line << "\nwant\n" << expected;
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(row.cells[k], want[k]) << "want\n" << expected;
    EXPECT_FALSE(row.cells[4].empty()) << row.line;
    EXPECT_EQ(row.cells[5].rfind(sent, 0), 0u) << row.line << "\nwant\n" << expected;
  }
}

// A parameter that a remote solve sends and that no option row names (as `name`) is named in
// the text above the table, so the table and that text together tell everything sent.
TEST(OptionsPage, EveryParameterSentIsNamedByARowOrAboveTheTable) {
  test::ScopedEnv no_proxy("VELORIUM_HTTP_PROXY", std::nullopt);
  const test::ScratchDir dir;
  std::set<std::string> named_by_rows;
  for (const PageRow& row : page_rows()) {
    const std::string& sent = row.cells.size() == 6 ? row.cells[5] : "";
    if (sent.rfind("as `", 0) == 0) named_by_rows.insert(sent.substr(4, sent.find('`', 4) - 4));
  }
  const std::string above = text_above_table();
  for (const std::string& entry : sent_parameters(nullptr, dir)) {
    const std::string name = entry.substr(0, entry.find('='));
    if (named_by_rows.contains(name)) continue;
    EXPECT_NE(above.find("`" + name + "`"), std::string::npos)
        << name << " is sent, but neither a row of the table nor the text above it in " << kPage << " names it";
  }
}

}  // namespace
}  // namespace velorium::cpp_impl

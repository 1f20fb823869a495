// What both writers do around the text: the file, its replacement, failures, the report.
#include "formats/export/model_file_writer.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/text/message_catalogue.hpp"
#include "formats/common/file_replacement.hpp"
#include "formats/lp/lp_writer.hpp"
#include "formats/mps/mps_writer.hpp"
#include "support/log_capture.hpp"
#include "support/scratch_dir.hpp"
#include "support/test_models.hpp"
#include "support/text_in_memory.hpp"
#include "velorium/velorium.hpp"

namespace velorium {
namespace {

using test::TestModel;

struct WriterCase {
  const char* file;
  std::unique_ptr<ModelFileWriter> (*make)();
};

const WriterCase kWriters[] = {
    {"model.lp", [] { return std::unique_ptr<ModelFileWriter>(new LpWriter); }},
    {"model.mps", [] { return std::unique_ptr<ModelFileWriter>(new MpsWriter); }},
};

TestModel modelWithRenamings(int columns) {
  TestModel m;
  int x = 0;
  for (int i = 0; i < columns; ++i) x = m.addVariable("a b");
  m.addRow("c[1]", -test::kInf, 4, {{x, 1}});
  return m;
}

// The file's text is gathered in blocks that go to the file apart from the output's text: a
// model larger than the blocks, with names larger than them, still gives the same text as
// when every piece is collected in the output's text first (a target with a tap).
TEST(ModelFileWriter, TheFileHoldsTheTextWhateverTheSizeOfItsPieces) {
  TestModel m;
  std::vector<LinearTerm> terms;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = i % 1000 == 7 ? std::string(70000, static_cast<char>('a' + i / 1000)) : "x" + std::to_string(i);
    const int x = m.addVariable(std::string_view(name), 0, i % 3 == 0 ? 1 : test::kInf);
    terms.push_back({x, 1.0 + i / 7.0});
  }
  for (int r = 0; r < 4; ++r) {
    const int row = m.addRow(std::string_view("r" + std::to_string(r)), -test::kInf, r, {});
    for (const LinearTerm& term : terms) m.model.rows[static_cast<std::size_t>(row)].expression.linear_terms.push_back(term);
  }
  for (const WriterCase& w : kWriters) {
    SCOPED_TRACE(w.file);
    test::ScratchDir dir;
    test::LogCapture log;
    const std::string path = dir.file(w.file);
    ReplacedFile file(path);
    ASSERT_EQ(w.make()->writeModelToFile(log.options(), file, m.model), kVeloriumStatusOk);
    test::TextSeenByTap tapped;
    ASSERT_EQ(w.make()->writeModelToFile(log.options(), tapped, m.model), kVeloriumStatusOk);
    const std::string& text = tapped.text();
    EXPECT_GT(text.size(), 1000000u);
    EXPECT_TRUE(test::readFileBytes(path) == text);
  }
}

TEST(ModelFileWriter, WritesTheTextThenReportsRenamings) {
  for (const WriterCase& w : kWriters) {
    SCOPED_TRACE(w.file);
    test::ScratchDir dir;
    TestModel m = modelWithRenamings(1);
    test::LogCapture log;
    std::string path = dir.file(w.file);
    ReplacedFile file(path);
    ASSERT_EQ(w.make()->writeModelToFile(log.options(), file, m.model), kVeloriumStatusOk);
    EXPECT_EQ(test::readFileBytes(path), test::modelFileText(*w.make(), m.model));
    ASSERT_EQ(log.texts().size(), 2u);
    EXPECT_EQ(log.texts()[0].text, std::string(get_message(496)) + "[a b] в [a_b]\n");
    EXPECT_EQ(log.texts()[1].text, std::string(get_message(497)) + "[c[1]] в [c_1_]\n");

    // An existing file is replaced.
    TestModel empty;
    ASSERT_EQ(w.make()->writeModelToFile(log.options(), file, empty.model), kVeloriumStatusOk);
    EXPECT_EQ(test::readFileBytes(path), test::modelFileText(*w.make(), empty.model));
  }
}

TEST(ModelFileWriter, FileThatCannotBeCreated) {
  for (const WriterCase& w : kWriters) {
    SCOPED_TRACE(w.file);
    test::ScratchDir dir;
    TestModel m = modelWithRenamings(1);
    test::LogCapture log;
    std::string path = dir.file(std::string("missing/") + w.file);
    ReplacedFile file(path);
    EXPECT_EQ(w.make()->writeModelToFile(log.options(), file, m.model), kVeloriumStatusError);
    ASSERT_EQ(log.texts().size(), 1u);  // no rename report
    EXPECT_EQ(log.texts()[0].level, 5);
    EXPECT_EQ(log.texts()[0].text, "ОШИБКА: Невозможно открыть файл " + path + ": " + std::strerror(ENOENT) + "\n");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

// A full disk is a failure, not a written file, and the line says why.
TEST(ModelFileWriter, FileThatCannotBeWrittenWhole) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  for (const WriterCase& w : kWriters) {
    SCOPED_TRACE(w.file);
    TestModel m = modelWithRenamings(1000);
    test::LogCapture log;
    ReplacedFile file("/dev/full");
    EXPECT_EQ(w.make()->writeModelToFile(log.options(), file, m.model), kVeloriumStatusError);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.texts()[0].level, 5);
    EXPECT_EQ(log.texts()[0].text, "ОШИБКА: Невозможно записать файл [/dev/full]: " + std::string(std::strerror(ENOSPC)) + "\n");
  }
}

// Building the copy checks the model before anything is written.
TEST(ModelFileWriter, ModelWithAMissingVariableWritesNothing) {
  for (const WriterCase& w : kWriters) {
    SCOPED_TRACE(w.file);
    test::ScratchDir dir;
    TestModel m = modelWithRenamings(1);
    m.model.rows[0].expression.linear_terms.push_back({7, 1.0});
    test::LogCapture log;
    std::string path = dir.file(w.file);
    ReplacedFile file(path);
    EXPECT_THROW(w.make()->writeModelToFile(log.options(), file, m.model), velorium_exception);
    EXPECT_EQ(test::readFileBytes(path), "");
    EXPECT_TRUE(log.texts().empty());
  }
}

}  // namespace
}  // namespace velorium

// Reading LP files: results, messages, file-level decisions.
#include "formats/lp/lp_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/text/message_catalogue.hpp"
#include "lp_test_support.hpp"
#include "support/comma_locale.hpp"
#include "support/scratch_dir.hpp"
#include "support/text_in_memory.hpp"

namespace velorium {
namespace {

using test::columnNames;
using test::LogCapture;

// The reader is given only files that opened: one that does not (missing, a directory) is
// logged, with its path, where it is opened.
TEST(LpReaderFile, MissingFileAndDirectoryDoNotOpen) {
  // The two paths fail for different reasons: the first names a file that was never written, the
  // second is the scratch directory itself, which exists but is no readable file.
  test::ScratchDir dir;
  for (const std::string& path : {dir.file("missing.lp"), dir.path().string()}) {
    LogCapture log;
    TextSource source;
    // openReadSource reports the failure through the log options it is given; exactly one message
    // is expected, and it must contain the whole path.
    EXPECT_FALSE(openReadSource(log.options(), path, source));
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.all().find(path), std::string::npos) << log.all();
  }
}

// A source that did not open is a file that cannot be read (1), never an empty text.
TEST(LpReaderFile, ASourceThatDidNotOpenGivesOne) {
  test::ScratchDir dir;
  const std::string path = dir.file("missing.lp");
  LogCapture log;
  auto previous = std::make_shared<Model>();
  // model starts as a second pointer to previous, so the check after the read can tell that a
  // failed read left the caller's model as it was instead of resetting or replacing it.
  std::shared_ptr<Model> model = previous;
  EXPECT_EQ(readLpModelFile(log.options(), TextSource::openFile(path), model), 1);
  EXPECT_EQ(model, previous);
  ASSERT_EQ(log.texts().size(), 1u);
  EXPECT_NE(log.all().find(path + ": the file cannot be read"), std::string::npos) << log.all();
}

// A file read twice (a Minimize section behind a Maximize section that was read) is read again
// from where it was given, not opened again.
TEST(LpReaderFile, MinimizeAfterMaximizeReadsTheOpenedFileAgain) {
  test::ScratchDir dir;
  const std::string path = dir.write("both.lp", "Maximize\n obj: x\nMinimize\n obj: 2 y\nEnd\n");
  TextSource source = TextSource::openFile(path);
  ASSERT_TRUE(source.isOpen());
  // The file is deleted once it is open, so the read below can only succeed if readLpModelFile
  // reads the open source again when it meets the Minimize section; opening the path again would
  // fail.
  std::filesystem::remove(path);
  LogCapture log;
  std::shared_ptr<Model> model;
  ASSERT_EQ(readLpModelFile(log.options(), source, model), 0) << log.all();
  // Only the later Minimize section counts: sense 0 and the single column y, with x of the
  // Maximize objective gone.
  EXPECT_EQ(model->objective_sense, 0);
  EXPECT_EQ(columnNames(*model), "y");
}

// A file without any section is no LP file: it would read as an empty model and hide a
// wrong path or a broken file.
TEST(LpReaderFile, EmptyFileIsRefused) {
  test::ScratchDir dir;
  LogCapture log;
  std::shared_ptr<Model> model;
  const std::string path = dir.write("empty.lp", "");
  EXPECT_EQ(readLpModelFile(log.options(), TextSource::openFile(path), model), 2);
  EXPECT_FALSE(model);
  EXPECT_NE(log.all().find(path + ": no section"), std::string::npos) << log.all();

  // A file holding only End has a section, so it reads as an empty model; its name is the file
  // name alone, while source_path keeps the whole path.
  const std::string sectionOnly = dir.write("end.lp", "End\n");
  ASSERT_EQ(readLpModelFile(log.options(), TextSource::openFile(sectionOnly), model), 0);
  EXPECT_TRUE(model->variables.empty());
  EXPECT_TRUE(model->rows.empty());
  EXPECT_EQ(model->name, "end.lp");
  EXPECT_EQ(model->source_path, sectionOnly);
}

TEST(LpReaderFile, WholeFileWithMarkCarriageReturnsAndComments) {
  test::ScratchDir dir;
  LogCapture log;
  std::shared_ptr<Model> model;
  // A byte-order mark, a backslash comment holding numbers, a block comment over two lines and
  // carriage returns stand before and between the sections; none of them may reach the model.
  const std::string text =
      "\xEF\xBB\xBF" "\\ some notes 1 2 3\r\n/* more\r\n notes */ Maximize\r\n obj: 2 x + 3 y\r\nSubject To\r\n c1: x + y <= 4\r\n"
      "Bounds\r\n y <= 3\r\nGenerals\r\n y\r\nEnd\r\n";
  // The file name holds two dots, and the model name checked below must keep both, not be cut at
  // the first one.
  ASSERT_EQ(readLpModelFile(log.options(), TextSource::openFile(dir.write("sub.dir.lp", text)), model), 0) << log.all();
  EXPECT_EQ(model->name, "sub.dir.lp");
  EXPECT_EQ(model->objective_sense, 1);
  EXPECT_EQ(columnNames(*model), "x y");
  ASSERT_EQ(model->rows.size(), 1u);
  EXPECT_EQ(model->rows[0].upper, 4);
  // variables[1] is y, since columns are stored in first-use order (x, then y, from the
  // objective); its bound comes from Bounds and its type from Generals.
  EXPECT_EQ(model->variables[1].upper, 3);
  EXPECT_EQ(model->variables[1].type, 2u);
}

TEST(LpReaderFile, SyntaxErrorGivesTwoAndNamesFileAndLine) {
  test::ScratchDir dir;
  LogCapture log;
  auto previous = std::make_shared<Model>();
  std::shared_ptr<Model> model = previous;
  const std::string path = dir.write("bad.lp", "Minimize\n x\nSubject To\n c: x < 3\n");
  EXPECT_EQ(readLpModelFile(log.options(), TextSource::openFile(path), model), 2);
  EXPECT_EQ(model, previous);
  ASSERT_EQ(log.texts().size(), 1u);
  EXPECT_EQ(log.texts()[0].level, 5);
  EXPECT_NE(log.texts()[0].text.find(path + ":4: "), std::string::npos) << log.texts()[0].text;
}

TEST(LpReaderFile, NulByteIsASyntaxErrorNotTheEnd) {
  test::ScratchDir dir;
  LogCapture log;
  std::shared_ptr<Model> model;
  const std::string path = dir.write("nul.lp", std::string("Minimize\n x\n", 12) + std::string(1, '\0') + "\nEnd\n");
  EXPECT_EQ(readLpModelFile(log.options(), TextSource::openFile(path), model), 2);
  EXPECT_FALSE(model);
  EXPECT_NE(log.all().find(path + ":3: "), std::string::npos) << log.all();
}

TEST(LpReaderFile, SosSetsAreRefusedButKept) {
  test::ScratchDir dir;
  LogCapture log;
  std::shared_ptr<Model> model;
  // A set in the SOS section makes the read give 2, yet the model is still handed back holding the
  // set, and catalogue message 68 is logged.
  EXPECT_EQ(readLpModelFile(log.options(), TextSource::openFile(dir.write("sos.lp", "Minimize\n x\nSOS\n s1: S1:: x:1 y:2\nEnd\n")), model), 2);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->sos_sets.size(), 1u);
  EXPECT_NE(log.all().find(get_message(68)), std::string::npos) << log.all();

  // A fresh capture keeps the messages above out of this check: an SOS section without sets reads
  // with 0 and logs nothing.
  LogCapture quiet;
  std::shared_ptr<Model> emptySos;
  EXPECT_EQ(readLpModelFile(quiet.options(), TextSource::openFile(dir.write("nosos.lp", "Minimize\n x\nSOS\nEnd\n")), emptySos), 0);
  EXPECT_TRUE(quiet.texts().empty());
}

TEST(LpReaderFile, NumbersIgnoreTheProcessLocale) {
  test::ScopedCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma";
  // Under a decimal-comma locale, locale-dependent parsing would stop at the point of "2.5"; every
  // number here must read as written, and 1e1 as 10.
  auto model = parseLpFile(test::textSource("Minimize\n 2.5 x + 0.25\nBounds\n 1.5 <= x <= 1e1\n"));
  EXPECT_EQ(model->objective.linear_terms[0].coefficient, 2.5);
  EXPECT_EQ(model->objective.constant, 0.25);
  EXPECT_EQ(model->variables[0].lower, 1.5);
  EXPECT_EQ(model->variables[0].upper, 10);
}

TEST(LpReaderFile, VeryLongLineReads) {
  // One objective line of 200000 terms (a few megabytes).
  std::string text = "Minimize\n obj:";
  const int terms = 200000;
  // Coefficients cycle through 1 to 7, one per column x0, x1, ...; the last term, i = 199999, gets
  // 199999 % 7 + 1 = 3.
  for (int i = 0; i < terms; ++i) text += " + " + std::to_string(i % 7 + 1) + " x" + std::to_string(i);
  text += "\nEnd\n";
  test::ScratchDir dir;
  // Read from a file rather than from a text in memory, so the one line of several megabytes goes
  // through the file reading.
  auto model = parseLpFile(TextSource::openFile(dir.write("long.lp", text)));
  EXPECT_EQ(model->variables.size(), static_cast<std::size_t>(terms));
  EXPECT_EQ(model->objective.linear_terms.back().coefficient, (terms - 1) % 7 + 1);
}

}  // namespace
}  // namespace velorium

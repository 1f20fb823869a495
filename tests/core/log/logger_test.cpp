/*
 * Checks the logging functions through one options structure whose output_flag, log_to_console and
 * log_display_systime point at fields of the fixture, so each test flips a plain bool. Text can go
 * to a log file opened with replaceLogFile, to stdout (read back through StdoutCapture) and to a
 * hook. The hook records the level, the text, the user pointer and what the file held at that
 * moment, so a test can compare all three destinations and their order. The cases cover the output
 * gate, level prefixes, verbatim and formatted text, long messages, the log file's append mode and
 * permissions, setLogFile, and time stamps, including fixed instants read in UTC.
 */
#include "core/log/logger.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/log/log_file.hpp"
#include "support/stdout_capture.hpp"

namespace velorium {
namespace {

using test::readFileBytes;
using test::ScratchDir;
using test::StdoutCapture;

// One call of the hook, kept in order in hook_calls; file_at_call lets a test show that the file
// was already written when the hook ran.
struct HookCall {
  int level;
  std::string text;
  void* user;
  std::string file_at_call;  // what the log file held when the hook ran
};

// Log options with their own flags, an optional log file and a recording hook.
class LoggerTest : public ::testing::Test {
 protected:
  // The options keep pointers, not values, so the tests change these fields and the next log call
  // sees the change; the fields are declared before options and so outlive nothing they point
  // into.
  LoggerTest() {
    options.output_flag = &output_flag;
    options.log_to_console = &log_to_console;
    options.log_display_systime = &log_display_systime;
  }
  // An empty name closes and drops any open stream (LogFileAppendsAcrossOpenings sees log_stream
  // become null), so no log file stays open after a test.
  ~LoggerTest() override { replaceLogFile(options, ""); }

  // Reopening the same path appends, so tests that need a file holding only one case's text close
  // it, remove the file and call this again.
  void openLogFile() { replaceLogFile(options, log_path.string()); }
  void installHook() {
    options.log_hook = &LoggerTest::recordHook;
    options.log_hook_user = this;
  }
  // Reads the whole log file at the moment of the call; the hook's user pointer is the fixture,
  // set by installHook.
  static void recordHook(int level, const char* text, void* user) {
    auto* self = static_cast<LoggerTest*>(user);
    self->hook_calls.push_back({level, text, user, readFileBytes(self->log_path)});
  }

  ScratchDir folder;
  // Built from folder, which must therefore be declared above it.
  std::filesystem::path log_path = folder.file("model.log");
  bool output_flag = true;
  bool log_to_console = false;
  bool log_display_systime = false;
  VeloriumLogOptions options;
  std::vector<HookCall> hook_calls;
};

// Both ways of turning output off are tried: a false flag and no flag pointer at all. Every entry
// point is called, including one through an installed hook, and the console, the file and the hook
// must all stay empty.
TEST_F(LoggerTest, OutputFlagOffOrMissingWritesNothingAnywhere) {
  for (bool flag_missing : {false, true}) {
    SCOPED_TRACE(flag_missing ? "flag pointer null" : "flag false");
    output_flag = false;
    options.output_flag = flag_missing ? nullptr : &output_flag;
    log_to_console = true;
    openLogFile();
    StdoutCapture console;
    logLevelFormat(options, kLogLevelError, "format %d\n", 1);
    logCatalogueMessage(options, kLogLevelWarning, 69, "a.lp");
    logText(options, kLogLevelInfo, "text\n");
    installHook();
    logText(options, kLogLevelInfo, "text\n");
    // Taken off again so the next pass starts its first three calls without a hook.
    options.log_hook = nullptr;
    EXPECT_EQ(console.finish(), "");
    EXPECT_EQ(readFileBytes(log_path), "");
    EXPECT_TRUE(hook_calls.empty());
  }
}

// No file is open and log_to_console is false, so the text has nowhere to go and the console stays
// empty.
TEST_F(LoggerTest, NoDestinationMeansNoOutput) {
  StdoutCapture console;
  logLevelFormat(options, kLogLevelError, "lost %s\n", "text");
  EXPECT_EQ(console.finish(), "");
}

// Catalogue message 69 with a file name gives the text in `opened`. Only warning and error levels
// get a prefix; info and level 2 get none, and logText never adds one.
TEST_F(LoggerTest, LevelPrefixesAreTheRussianCatalogueTexts) {
  struct Case {
    int level;
    bool verbatim;
    std::string expected;
  };
  const std::string opened = "Невозможно открыть файл модель.lp\n";
  const std::vector<Case> cases = {
      {kLogLevelWarning, false, "ПРЕДУПРЕЖДЕНИЕ: " + opened},
      {kLogLevelError, false, "ОШИБКА: " + opened},
      {kLogLevelInfo, false, opened},
      {2, false, opened},
      {kLogLevelWarning, true, opened},
      {kLogLevelError, true, opened},
  };
  openLogFile();
  installHook();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Closing, deleting and reopening leaves a file that holds this case's output alone, since an
    // open appends.
    replaceLogFile(options, "");
    std::filesystem::remove(log_path);
    openLogFile();
    hook_calls.clear();
    if (c.verbatim) {
      logText(options, c.level, opened.c_str());
    } else {
      logCatalogueMessage(options, c.level, 69, "модель.lp");
    }
    EXPECT_EQ(readFileBytes(log_path), c.expected);
    ASSERT_EQ(hook_calls.size(), 1u);
    EXPECT_EQ(hook_calls[0].level, c.level);
    EXPECT_EQ(hook_calls[0].text, c.expected);
  }
}

// Passed as a format, %s and %n would read or write through arguments that do not exist; the text
// must come out byte for byte, %% included.
TEST_F(LoggerTest, VerbatimTextIsNeverUsedAsAFormat) {
  const std::string text = "100% done: %s %n %d %%\n";
  openLogFile();
  installHook();
  logText(options, kLogLevelInfo, text.c_str());
  EXPECT_EQ(readFileBytes(log_path), text);
  ASSERT_EQ(hook_calls.size(), 1u);
  EXPECT_EQ(hook_calls[0].text, text);
}

// 6000 bytes, more than a 4095-byte buffer holds, must all reach the file.
TEST_F(LoggerTest, VerbatimTextIsNotCutAt4095Bytes) {
  const std::string text = std::string(6000, 'r') + "\n";
  openLogFile();
  logText(options, kLogLevelWarning, text.c_str());
  EXPECT_EQ(readFileBytes(log_path), text);
}

// A formatted message of any length reaches the file and the hook whole, its end and line feed
// included, so the message after it starts a line of its own (with the time stamps too).
TEST_F(LoggerTest, ALongFormattedMessageKeepsItsEndAndItsLineFeed) {
  openLogFile();
  installHook();
  const std::string path = "/" + std::string(9000, 'p') + "/model.lp";
  // Lengths just below and at 1024 and 4096 bytes and one far above, each with and without time
  // stamps; the 9000-byte path makes the catalogue line long as well.
  for (std::size_t length : {1023u, 1024u, 4095u, 4096u, 100000u}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    for (bool stamped : {false, true}) {
      log_display_systime = stamped;
      hook_calls.clear();
      replaceLogFile(options, "");
      std::filesystem::remove(log_path);
      openLogFile();
      logLevelFormat(options, kLogLevelWarning, "name \"%s\" ends here\n", name.c_str());
      // The catalogue message goes through logCatalogueLine here, and its expected text ends with
      // a line feed.
      logCatalogueLine(options, kLogLevelError, 69, path.c_str());
      logLevelFormat(options, kLogLevelInfo, "next\n");
      const std::vector<std::string> wanted = {"ПРЕДУПРЕЖДЕНИЕ: name \"" + name + "\" ends here\n",
                                               "ОШИБКА: Невозможно открыть файл " + path + "\n", "next\n"};
      ASSERT_EQ(hook_calls.size(), wanted.size());
      std::string filed;
      for (std::size_t i = 0; i < wanted.size(); ++i) {
        const std::string& text = hook_calls[i].text;
        filed += text;
        // Compared with == so that a failure does not print kilobytes of text.
        if (stamped) {
          // With stamps the text starts with '[' and ends with the unstamped text; its only line
          // feed is the last byte, so the long message was stamped once and not split into lines.
          EXPECT_TRUE(text.starts_with("[") && text.ends_with(wanted[i])) << i << ": " << text.size() << " bytes";
          EXPECT_EQ(text.find('\n'), text.size() - 1) << i;
        } else {
          EXPECT_TRUE(text == wanted[i]) << i << ": " << text.size() << " bytes";
        }
      }
      // The file must hold the hook texts joined in call order, stamps included.
      EXPECT_TRUE(readFileBytes(log_path) == filed);
    }
  }
}

// With a hook set, the console gets nothing even though log_to_console is on; file_at_call equal
// to the full text shows the file is written before the hook is called.
TEST_F(LoggerTest, HookReceivesTextAfterTheFileAndReplacesTheConsole) {
  log_to_console = true;
  openLogFile();
  installHook();
  StdoutCapture console;
  logLevelFormat(options, kLogLevelWarning, "bound %g\n", 2.5);
  EXPECT_EQ(console.finish(), "");
  EXPECT_EQ(readFileBytes(log_path), "ПРЕДУПРЕЖДЕНИЕ: bound 2.5\n");
  ASSERT_EQ(hook_calls.size(), 1u);
  EXPECT_EQ(hook_calls[0].level, kLogLevelWarning);
  EXPECT_EQ(hook_calls[0].text, "ПРЕДУПРЕЖДЕНИЕ: bound 2.5\n");
  EXPECT_EQ(hook_calls[0].user, this);
  EXPECT_EQ(hook_calls[0].file_at_call, "ПРЕДУПРЕЖДЕНИЕ: bound 2.5\n");
}

TEST_F(LoggerTest, ConsoleAndFileBothReceiveTheTextWithoutAHook) {
  log_to_console = true;
  openLogFile();
  StdoutCapture console;
  logLevelFormat(options, kLogLevelError, "row %s\n", "C#1");
  EXPECT_EQ(console.finish(), "ОШИБКА: row C#1\n");
  EXPECT_EQ(readFileBytes(log_path), "ОШИБКА: row C#1\n");
}

// With the log stream set to stdout and the console on, the text must appear once. The "console"
// line after replaceLogFile also shows that stdout was dropped and not closed.
TEST_F(LoggerTest, LogFileThatIsStdoutIsNotWrittenTwice) {
  log_to_console = true;
  StdoutCapture console;
  options.log_stream = stdout;
  logLevelFormat(options, kLogLevelInfo, "once\n");
  replaceLogFile(options, "");  // drops stdout without closing it
  EXPECT_EQ(options.log_stream, nullptr);
  logLevelFormat(options, kLogLevelInfo, "console\n");
  EXPECT_EQ(console.finish(), "once\nconsole\n");
}

// A file that already exists keeps its contents and receives new text at its end; while no file is
// open, text is not buffered for later.
TEST_F(LoggerTest, LogFileAppendsAcrossOpenings) {
  {
    std::ofstream earlier(log_path);
    earlier << "earlier\n";
  }
  openLogFile();
  logLevelFormat(options, kLogLevelInfo, "first\n");
  replaceLogFile(options, "");
  EXPECT_EQ(options.log_stream, nullptr);
  logLevelFormat(options, kLogLevelInfo, "not written\n");
  openLogFile();
  logLevelFormat(options, kLogLevelInfo, "second\n");
  EXPECT_EQ(readFileBytes(log_path), "earlier\nfirst\nsecond\n");
}

// Under umask 022 a new file would get mode 0644; 0600 shows the logger creates the file readable
// by its owner only. The caller's umask is put back before the assertions that may return early.
TEST_F(LoggerTest, ALogFileItCreatesIsItsOwnersAloneAndOneThereKeepsItsMode) {
  // The log may show a remote calculation's parameters and identifier: under the usual umask
  // a new file would be readable by every local user.
  const mode_t umask_before = ::umask(022);
  openLogFile();
  logLevelFormat(options, kLogLevelInfo, "private\n");
  replaceLogFile(options, "");
  struct stat status{};
  ASSERT_EQ(::stat(log_path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // The caller's own file: appended to, its mode left as the caller set it.
  std::filesystem::permissions(log_path, std::filesystem::perms(0644));
  openLogFile();
  logLevelFormat(options, kLogLevelInfo, "more\n");
  replaceLogFile(options, "");
  ::umask(umask_before);
  ASSERT_EQ(::stat(log_path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  EXPECT_EQ(readFileBytes(log_path), "private\nmore\n");
}

// A stand-in for the options structure: the two fields the log file operation uses.
struct OptionsWithLogFile {
  // Holds the options that the log calls read; setLogFile sets its log_stream.
  VeloriumLogOptions log_options;
  // The name setLogFile records, kept even when the file cannot be opened.
  std::string log_file;
};

// An open that fails in a missing folder closes the previous file (its "kept" line is in it) and
// leaves no stream; an empty name also leaves no stream and records an empty name.
TEST_F(LoggerTest, SetLogFileRecordsTheNameEvenWhenTheOpenFails) {
  OptionsWithLogFile holder;
  bool on = true;
  holder.log_options.output_flag = &on;
  setLogFile(holder, log_path.string());
  ASSERT_NE(holder.log_options.log_stream, nullptr);
  EXPECT_EQ(holder.log_file, log_path.string());
  logText(holder.log_options, kLogLevelInfo, "kept\n");

  const std::string unopenable = folder.file("missing-folder/x.log");
  setLogFile(holder, unopenable);
  EXPECT_EQ(holder.log_options.log_stream, nullptr);
  EXPECT_EQ(holder.log_file, unopenable);
  EXPECT_EQ(readFileBytes(log_path), "kept\n");

  setLogFile(holder, log_path.string());
  setLogFile(holder, "");
  EXPECT_EQ(holder.log_options.log_stream, nullptr);
  EXPECT_EQ(holder.log_file, "");
}

// Ids outside the catalogue, below or far above it, write nothing.
TEST_F(LoggerTest, UnknownCatalogueIdLogsNothing) {
  openLogFile();
  logCatalogueMessage(options, kLogLevelError, -1);
  logCatalogueMessage(options, kLogLevelError, 100000);
  EXPECT_EQ(readFileBytes(log_path), "");
}

// The stamp as it must look: "[YYYY-MM-DD hh:mm:ss.mmm] ".
const std::string kStamp = R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] )";

// Each line gets its own stamp, and the level prefix follows the first stamp only. A leading
// carriage return stays in front of the stamp, a message with no final line feed still stamps its
// last part, and an empty message gets a bare stamp. The message is a format, so "%%" becomes "%".
TEST_F(LoggerTest, TimeStampStandsBeforeEveryLineAndThePrefix) {
  struct Case {
    int level;
    const char* message;
    std::string pattern;
  };
  const std::vector<Case> cases = {
      {kLogLevelInfo, "one\ntwo\n", kStamp + "one\n" + kStamp + "two\n"},
      {kLogLevelError, "one\n\nthree", kStamp + "ОШИБКА: one\n" + kStamp + "\n" + kStamp + "three"},
      {kLogLevelInfo, "\rprogress 50%%\n", "\r" + kStamp + "progress 50%\n"},
      {kLogLevelInfo, "", kStamp},
      {kLogLevelError, "", kStamp + "ОШИБКА: "},
      {kLogLevelWarning, "\n", kStamp + "ПРЕДУПРЕЖДЕНИЕ: \n"},
  };
  log_display_systime = true;
  installHook();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    hook_calls.clear();
    logLevelFormat(options, c.level, c.message);
    ASSERT_EQ(hook_calls.size(), 1u);
    EXPECT_TRUE(std::regex_match(hook_calls[0].text, std::regex(c.pattern))) << hook_calls[0].text;
  }
}

// logText stamps each line the same way, though its text is not a format.
TEST_F(LoggerTest, VerbatimTextIsStampedToo) {
  log_display_systime = true;
  openLogFile();
  logText(options, kLogLevelWarning, "a\nb\n");
  EXPECT_TRUE(std::regex_match(readFileBytes(log_path), std::regex(kStamp + "a\n" + kStamp + "b\n")));
}

// Runs the body with the local time zone set to UTC, so stamps are reproducible.
class UtcTimeZone {
 public:
  // Keeps the caller's TZ and whether it was set at all, then switches the process to UTC; tzset
  // makes localtime see the change.
  UtcTimeZone() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    // Tells an unset TZ apart from an empty one, so the destructor can restore either.
    had_ = std::getenv("TZ") != nullptr;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  // Puts TZ back as found, or removes it if it was unset, then tzset so later local times use it
  // again.
  ~UtcTimeZone() {
    if (had_) {
      ::setenv("TZ", saved_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// Fixed instants turned into stamps in UTC. The last millisecond before midnight must not roll
// over into the next day, and -1 ms must give 23:59:59.999 of the previous day: the milliseconds
// and the seconds come from the same time point, so a negative instant rounds down, not toward
// zero.
TEST(LogTimeStamp, SecondsAndMillisecondsComeFromOneReading) {
  using namespace std::chrono;
  UtcTimeZone utc;
  struct Case {
    milliseconds since_epoch;
    const char* stamp;
  };
  const Case cases[] = {
      {milliseconds(1709251199999), "[2024-02-29 23:59:59.999] "},
      {milliseconds(1709251200000), "[2024-03-01 00:00:00.000] "},
      {milliseconds(7), "[1970-01-01 00:00:00.007] "},
      {milliseconds(-1), "[1969-12-31 23:59:59.999] "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(makeLogTimeStamp(system_clock::time_point(c.since_epoch)), c.stamp);
  }
  // Puts the stamp for the given instant before each line of the text, in place.
  std::string text = "x\ny\n";
  formatLogTimeStamp(text, system_clock::time_point(milliseconds(1709251199999)));
  EXPECT_EQ(text, "[2024-02-29 23:59:59.999] x\n[2024-02-29 23:59:59.999] y\n");
}

}  // namespace
}  // namespace velorium

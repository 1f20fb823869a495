#include "cloud/run/client_log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/text/message_catalogue.hpp"
#include "support/comma_locale.hpp"
#include "support/scratch_dir.hpp"
#include "support/stdout_capture.hpp"

namespace velorium::nimbrova {
namespace {

class ClientLogTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_client_log_for_testing(); }
  void TearDown() override { reset_client_log_for_testing(); }
  test::ScratchDir dir_;
};

TEST_F(ClientLogTest, WithBothSinksOffNothingIsWritten) {
  set_log_output(false, "");
  test::StdoutCapture console;
  log_line("quiet\n");
  EXPECT_EQ(console.finish(), "");
  EXPECT_FALSE(client_log_file_open());
}

TEST_F(ClientLogTest, TheConsoleGetsTheTextUnchanged) {
  set_log_output(true, "");
  test::StdoutCapture console;
  log_line("Ожидание .");
  log_line(" .\n");
  EXPECT_EQ(console.finish(), "Ожидание . .\n");
}

// Lines never run together: a whole line ends the line a sink left open, and the states of a
// progress line are lines of their own on a console that is no terminal (here a capture) and
// in the log file.
TEST_F(ClientLogTest, LinesNeverRunTogether) {
  const std::string file = dir_.file("client.log");
  set_log_output(true, file);
  test::StdoutCapture console;
  log_line("Ожидание .");
  log_whole_line("Отмена");
  log_whole_line("готово\n");
  log_line("Начало . . .");
  log_progress("Загрузка :  50.00 %", false);
  log_progress("Загрузка : 100.00 %", true);
  log_line("a piece without its end");
  end_open_line();
  end_open_line();  // the line is ended already
  const std::string expected = "Ожидание .\nОтмена\nготово\nНачало . . .\nЗагрузка :  50.00 %\nЗагрузка : 100.00 %\n"
                               "a piece without its end\n";
  EXPECT_EQ(console.finish(), expected);
  EXPECT_EQ(test::readFileBytes(file), expected);
}

TEST(OneLineServiceText, KeepsATextOnItsLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"X\nFAKE: solved OK", "X FAKE: solved OK"},
      {"a\r\nb\tc", "a b c"},
      {"\x1b[31mred\x07\xc2\x9b", "[31mred"},
      {"Ошибка", "Ошибка"},
      // Bytes that are not UTF-8 (a compressed reply, a text cut inside a character) are
      // escaped, so every text the client shows or keeps is valid UTF-8.
      {"\x1f\x8b\x08\x08gz\xff", "\\x8Bgz\\xFF"},
      {"cut \xd0", "cut \\xD0"},
      {"stray \x9f continuation", "stray \\x9F continuation"},
      {"overlong \xc0\xaf, surrogate \xed\xa0\x80", "overlong \\xC0\\xAF, surrogate \\xED\\xA0\\x80"},
      {"beyond U+10FFFF \xf4\x90\x80\x80", "beyond U+10FFFF \\xF4\\x90\\x80\\x80"},
      {"four bytes \xf0\x9f\x98\x80", "four bytes \xf0\x9f\x98\x80"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(one_line_service_text(text), shown) << text;
}

TEST_F(ClientLogTest, TheFirstLogFileWinsForTheProcessAndIsAppendedTo) {
  const std::string first = dir_.write("first.log", "model's own line\n");
  const std::string second = dir_.file("second.log");
  set_log_output(false, first);
  log_line("one\n");
  set_log_output(false, second);  // a later path leaves the first file in place
  log_line("two\n");
  EXPECT_EQ(test::readFileBytes(first), "model's own line\none\ntwo\n");
  EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(ClientLogTest, AFileThatCannotBeOpenedLeavesFileOutputOffUntilALaterPathOpens) {
  set_log_output(false, dir_.file("missing-folder/client.log"));
  EXPECT_FALSE(client_log_file_open());
  const std::string good = dir_.file("client.log");
  set_log_output(false, good);
  EXPECT_TRUE(client_log_file_open());
  log_message(171);
  EXPECT_EQ(test::readFileBytes(good), get_message(171));
}

TEST_F(ClientLogTest, BannerEndsWithAnEmptyLine) {
  const std::string path = dir_.file("banner.log");
  set_log_output(false, path);
  print_banner();
  const std::string text = test::readFileBytes(path);
  EXPECT_EQ(text.rfind("Запуск Nimbrova\n", 0), 0u);
  EXPECT_TRUE(text.ends_with("\n\n"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST_F(ClientLogTest, LaunchParametersLeaveOutSolverAddressAndFlags) {
  const std::string path = dir_.file("parameters.log");
  set_log_output(false, path);
  RemoteParameters parameters;
  parameters.string_params["solver"] = "best";
  parameters.string_params["presolve"] = "on";
  parameters.string_params["http_proxy"] = "http://proxy:3128";
  parameters.double_params["time_limit"] = 1000000;
  parameters.double_params["gap"] = 0.0001;
  parameters.int_params["remote_timeout"] = 300;
  parameters.bool_params["log_to_console"] = false;
  print_launch_parameters(parameters);
  EXPECT_EQ(test::readFileBytes(path),
            "Параметры запуска:\n"
            "http_proxy : http://proxy:3128\n"
            "presolve : on\n"
            "gap : 0.0001\n"
            "time_limit : 1e+06\n"
            "remote_timeout : 300\n");
}

TEST_F(ClientLogTest, AProxysUserInformationIsNeverShown) {
  const std::string path = dir_.file("proxy.log");
  set_log_output(false, path);
  RemoteParameters parameters;
  parameters.string_params["http_proxy"] = "http://user:secret@proxy:3128";
  print_launch_parameters(parameters);
  EXPECT_EQ(test::readFileBytes(path), "Параметры запуска:\nhttp_proxy : http://proxy:3128\n");
}

TEST_F(ClientLogTest, ALogFileItCreatesIsReadableByItsOwnerAlone) {
  const std::string path = dir_.file("private.log");
  set_log_output(false, path);
  log_line("parameters\n");
  struct stat status{};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(DoubleToText, WritesGeneralNotationWithSixDigitsWhateverTheLocale) {
  test::ScopedCommaLocale comma;
  const struct {
    double value;
    const char* text;
  } cases[] = {{300, "300"},
               {0.0001, "0.0001"},
               {0.000001, "1e-06"},
               {1000000, "1e+06"},
               {1.5, "1.5"},
               {-0.25, "-0.25"},
               {123456789, "1.23457e+08"},
               {std::numeric_limits<double>::infinity(), "inf"},
               {std::nan(""), "nan"}};
  for (const auto& c : cases) EXPECT_EQ(double_to_text(c.value), c.text);
}

}  // namespace
}  // namespace velorium::nimbrova

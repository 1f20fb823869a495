// Both readers name a model after the file it was read from, alike: the model keeps the path
// as its source path, and its name (which the MPS writer writes as the NAME line) is the
// path's file-name part.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formats/lp/lp_reader.hpp"
#include "formats/mps/mps_reader.hpp"
#include "support/log_capture.hpp"
#include "support/text_in_memory.hpp"

namespace velorium {
namespace {

TEST(ReadModelName, BothReadersNameTheModelAfterTheFileNamePartOfThePath) {
  const struct {
    std::string path;
    std::string name;
  } cases[] = {
      {"model.lp", "model.lp"},
      {"dir/sub/model.lp", "model.lp"},
      {"/model.lp", "model.lp"},
      {"dir\\model.lp", "model.lp"},
      {"dir/sub\\model.lp", "model.lp"},
      {"c:\\dir\\model.lp", "model.lp"},
      // A drive letter without a folder, as a Windows path names a file in the drive's folder.
      {"C:model.lp", "model.lp"},
      {"z:m", "m"},
      {"C:", ""},
      {"dir/", ""},
      {"", ""},
      // Only a letter and a colon at the start are a drive.
      {"1:model.lp", "1:model.lp"},
      {"model:1.lp", "model:1.lp"},
      {"dir/C:model.lp", "C:model.lp"},
  };
  const std::string lp = "Minimize\n obj: x\nEnd\n";
  const std::string mps = "NAME kept_nowhere\nROWS\n N obj\nCOLUMNS\n x obj 1\nENDATA\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::shared_ptr<Model> from_lp = parseLpFile(test::textSource(lp, c.path));
    test::LogCapture log;
    std::shared_ptr<Model> from_mps = readMpsFile(log.options(), test::textSource(mps, c.path));
    ASSERT_NE(from_mps, nullptr) << log.all();
    EXPECT_EQ(from_lp->name, c.name);
    EXPECT_EQ(from_mps->name, c.name);
    EXPECT_EQ(from_lp->source_path, c.path);
    EXPECT_EQ(from_mps->source_path, c.path);
  }
}

}  // namespace
}  // namespace velorium

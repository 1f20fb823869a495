// Uploads to the local service's storage address, as its journal records them.
#include "cloud/upload/multipart_upload.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cloud/service/calculation_state.hpp"
#include "cloud/service/service_requests.hpp"
#include "cloud/support/recording_reporter.hpp"
#include "cloud/support/service_fixture.hpp"

namespace velorium::nimbrova {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test starts from a calculation created on the local service and a journal cleared
// afterwards, so sent("upload") holds only the upload's own requests.
class MultipartUploadTest : public test::ServiceTest {
 protected:
  void SetUp() override {
    test::ServiceTest::SetUp();
    // The base SetUp may have skipped the test; nothing further is set up then.
    if (IsSkipped()) return;
    create_calculation();
    // Drops the calculation's create request from the journal.
    service_->clear_journal();
    // Given no folder, an upload builds its body in a private folder beside the file; the
    // system's temporary folder (here one the test can watch) is never used.
    temporary_ = std::make_unique<test::ScopedEnv>("TMPDIR", tmp_.path().string());
  }
  // TMPDIR is restored before the base fixture tears down the service state.
  void TearDown() override {
    temporary_.reset();
    test::ServiceTest::TearDown();
  }
  std::unique_ptr<TemporaryFile> model_file(const std::string& name, const std::string& content) {
    files_.write(name, content);
    // Made removable with the form, which the emptiness checks on files_ rely on.
    return std::make_unique<TemporaryFile>(name, "", files_.path().string(), true, false);
  }
  // One rule answering uploads with 500: with attempts given only those attempts fail ({1, 2}
  // fails the first two, so the third succeeds), with none every attempt fails.
  static void status_fault(json::array attempts) {
    json::object rule{{"endpoint", "upload"}, {"action", "status"}, {"code", 500}};
    if (!attempts.empty()) rule["attempts"] = attempts;
    service_->faults({rule});
  }
  test::ScratchDir files_;
  test::ScratchDir tmp_;
  std::unique_ptr<test::ScopedEnv> temporary_;
};

TEST_F(MultipartUploadTest, TheModelArrivesCompressedWithTheFormFieldsAndNoApiKey) {
  upload_file(current_calculation_copy(), model_file("small.mps", test::kSmallMps), true, nullptr, nullptr);
  const json::value entry = sent("upload").at(0);
  std::vector<std::string> names;
  // Header names in the order they were sent; the expected list below has no API key among them.
  for (const json::value& header : entry.at("headers").as_array()) names.emplace_back(header.as_array().at(0).as_string());
  EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Content-Type", "Accept-Encoding", "Connection", "Host",
                                             "Content-Length"}));
  EXPECT_EQ(test::journal_header(entry, "Content-Type"),
            std::string("multipart/form-data; boundary=") + kMultipartBoundary);
  EXPECT_EQ(test::journal_header(entry, "Accept"), "*/*");
  const json::value upload = service_->calculations().back().at("uploads").at(0);
  EXPECT_EQ(upload.at("filename").as_string(), "small.mps.gz");
  EXPECT_EQ(upload.at("kind").as_string(), "model");
  // The stored size is that of the gzip part that arrived, not of the model text.
  EXPECT_GT(upload.at("bytes").to_number<std::size_t>(), 0u);  // what arrived: the compressed part
}

TEST_F(MultipartUploadTest, TwoFailuresThenSuccessSendTheSameBodyThreeTimes) {
  status_fault({1, 2});
  upload_file(current_calculation_copy(), model_file("small.mps", test::kSmallMps), true, nullptr, nullptr);
  const json::array uploads = sent("upload");
  ASSERT_EQ(uploads.size(), 3u);
  // All three attempts carry the same body hash: the body is built once and sent again unchanged.
  EXPECT_EQ(uploads.at(0).at("body_sha256"), uploads.at(2).at("body_sha256"));
  EXPECT_EQ(uploads.at(1).at("body_sha256"), uploads.at(2).at("body_sha256"));
  EXPECT_EQ(uploads.at(2).at("reply_status").to_number<int>(), 204);
  // Retry gaps double, 300 ms then 600 ms; the fake clock records them without waiting.
  EXPECT_EQ(clock_->sleeps(), (std::vector<std::chrono::milliseconds>{300ms, 600ms}));
  // No body folder is left in the temporary folder or beside the source, and the source itself is
  // gone.
  EXPECT_TRUE(fs::is_empty(tmp_.path()));
  EXPECT_TRUE(fs::is_empty(files_.path()));
}

TEST_F(MultipartUploadTest, ThreeFailuresThrowTheLastAndLeaveNoFileBehind) {
  status_fault({});
  try {
    upload_file(current_calculation_copy(), model_file("small.mps", test::kSmallMps), true, nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // After three failed attempts the last status is thrown as it stands.
    EXPECT_STREQ(e.what(), "Http result : 500");
  }
  EXPECT_EQ(sent("upload").size(), 3u);
  EXPECT_TRUE(fs::is_empty(tmp_.path()));
  EXPECT_TRUE(fs::is_empty(files_.path()));
}

// A 4xx other than 408 (a timeout) and 429 (come back later) is the answer to this body: it
// is not sent again, and the refusal names the status, the reason and the address.
TEST_F(MultipartUploadTest, AnUploadRefusedWithA4xxOtherThan408And429IsSentOnce) {
  // Each status with the number of requests it should cause: 1 when it is final, 3 when it is
  // retried until the attempts run out.
  const struct {
    int code;
    std::size_t attempts;
  } cases[] = {{413, 1}, {400, 1}, {401, 1}, {403, 1}, {404, 1}, {408, 3}, {429, 3}};
  for (const auto& c : cases) {
    // A rule without attempts fails every attempt of this case.
    service_->faults({json::object{{"endpoint", "upload"}, {"action", "status"}, {"code", c.code}}});
    // Cleared per case so the counts of earlier cases are not added in.
    service_->clear_journal();
    std::string failure;
    try {
      upload_file(current_calculation_copy(), model_file("small.mps", test::kSmallMps), true, nullptr, nullptr);
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
    EXPECT_EQ(sent("upload").size(), c.attempts) << c.code;
    if (c.attempts == 1) {
      const std::string status = "Http result : " + std::to_string(c.code) + " (";
      EXPECT_TRUE(failure.starts_with("the upload was refused: " + status)) << failure;
      // The refusal names the upload address and the calculation uid.
      EXPECT_NE(failure.find(") from " + current_calculation_copy().upload_url + "; the calculation " +
                             current_calc_uid() + " created for it"),
                std::string::npos)
          << failure;
    } else {
      // Retried codes end as a plain status, the same as a 500 does.
      EXPECT_EQ(failure, "Http result : " + std::to_string(c.code));
    }
    EXPECT_TRUE(fs::is_empty(files_.path())) << c.code;
  }
}

TEST_F(MultipartUploadTest, TheUploadReporterCountsTheWholeRequestFromZeroEachAttempt) {
  test::RecordingReporter uploading;
  // Only the first attempt fails, so the upload is started twice.
  status_fault({1});
  // Not gzipped: the solution file is sent as it is.
  upload_file(current_calculation_copy(), model_file("start.sol", "# Velorium Solution File Version 1.1\n"), false,
              nullptr, &uploading);
  EXPECT_EQ(uploading.starts, 2);
  const json::value entry = sent("upload").at(1);
  // The total is the body length the service received on the second attempt.
  EXPECT_EQ(uploading.total, entry.at("body_length").to_number<std::uint64_t>());
  EXPECT_GT(uploading.values.back(), uploading.total);  // the request line and header count as well
}

// The one test that waits for the retry gaps in real time.
TEST_F(MultipartUploadTest, RetryGapsTakeRealTimeWithTheSteadyClock) {
  // Without the fake clock installed, the client waits in real time.
  clock_.reset();
  status_fault({1, 2});
  const auto started = std::chrono::steady_clock::now();
  upload_file(current_calculation_copy(), model_file("small.mps", test::kSmallMps), true, nullptr, nullptr);
  // The two gaps add up to 300 + 600 = 900 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 900ms);
  EXPECT_EQ(sent("upload").size(), 3u);
}

}  // namespace
}  // namespace velorium::nimbrova

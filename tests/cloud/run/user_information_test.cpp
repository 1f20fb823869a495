// An address with user information, in every form it may take and on every road an address
// reaches the client by: the password shows nowhere and nothing is sent.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

#include "cloud/run/client_log.hpp"
#include "cloud/run/nimbrova_client.hpp"
#include "cloud/support/service_fixture.hpp"
#include "cloud/upload/temporary_file.hpp"
#include "support/collecting_log.hpp"
#include "support/owned.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_dir.hpp"
#include "support/stdout_capture.hpp"
#include "velorium/velorium.hpp"

namespace velorium {
namespace {

namespace json = boost::json;
using test::CollectingCallback;
using test::Owned;

// Every password below holds "zQkX", whole or cut in two by the character that hides it from a
// strict reading of the address.
const char* const kForms[] = {
    "HTTPS://u:zQkX@",   // a scheme in capitals is the same scheme
    "https:/u:zQkX@",    // one slash
    "https://u:zQ/kX@",  // read strictly: the host "u", the port "zQ"
    "https://u:zQ?kX@",
    "https://u:zQ#kX@",
    "https://u:8443?zQkX@",  // read strictly: the host "u", the port 8443, a query
    "https://u:8443#zQkX@",
};

// `text` shows no piece of the password.
void expect_no_password(const std::string& where, const std::string& text) {
  for (const char* piece : {"zQ", "kX"}) EXPECT_EQ(text.find(piece), std::string::npos) << where << ": " << text;
}

class UserInformationTest : public test::ServiceTest {
 protected:
  // "127.0.0.1:P" of the service.
  static std::string authority(const std::string& url) {
    const std::size_t start = url.find("//") + 2;
    return url.substr(start, url.find('/', start) - start);
  }
  test::ScratchDir temp_;
};

enum class Road { service_address, proxy_option, environment_proxy, location };

// The service's address, the option http_proxy, VELORIUM_HTTP_PROXY and a redirect's
// "Location" with user information: a solve fails saying why, without the password on the
// console, in the client's log file, in the model's log callback or in the failure's text, and
// nothing reaches the service, the proxy or the redirect's target.
TEST_F(UserInformationTest, APasswordInAnyFormOfAnAddressIsNeverShownAndNothingIsSent) {
  const std::string base = service_->base();  // "https://127.0.0.1:P/api/v1/calculations/"
  const std::string service_authority = authority(base);
  const std::string path = base.substr(base.find('/', 8));
  const struct {
    Road road;
    const char* name;
  } roads[] = {{Road::service_address, "service address"},
               {Road::proxy_option, "proxy option"},
               {Road::environment_proxy, "environment proxy"},
               {Road::location, "Location"}};
  int count = 0;
  for (const char* form : kForms) {
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(road.name) + ", " + form);
      service_->faults(json::array());
      service_->clear_journal();
      nimbrova::reset_client_log_for_testing();
      std::string logged;
      nimbrova::set_client_log_tap_for_testing([&logged](std::string_view text) { logged += text; });
      const std::string log_file = temp_.file("client" + std::to_string(++count) + ".log");
      std::optional<test::ScopedEnv> address;
      std::optional<test::ScopedEnv> environment_proxy;
      Owned<IModel> model(CreateModel());
      model->SetStringParam("temp_folder_path", temp_.path().string().c_str());
      model->SetStringParam("log_file", log_file.c_str());
      Owned<IVariable>(model->AddVariable(0, 2, 1, variable_type::continuous, "x"));
      model->SetObjectiveSense(objective_sense::maximize);
      CollectingCallback callback;
      model->SetLogCallback(&callback);
      const std::string proxy = std::string(form) + authority(service_->relay_url() + "/");
      std::string reason = "the address holds user information (user:password@)";
      switch (road.road) {
        case Road::service_address:
          address.emplace("NIMBROVA_TEST_SERVER_ADDRESS", form + service_authority + path);
          break;
        case Road::proxy_option:
          model->SetStringParam("http_proxy", proxy.c_str());
          reason = "proxy addresses with user information (user:password@) are not supported";
          break;
        case Road::environment_proxy:
          environment_proxy.emplace("VELORIUM_HTTP_PROXY", proxy);
          reason = "proxy addresses with user information (user:password@) are not supported";
          break;
        case Road::location:
          service_->faults({json::object{{"endpoint", "result"},
                                         {"action", "redirect"},
                                         {"location", form + service_authority + "{target}"}}});
          break;
      }
      test::StdoutCapture console;
      Owned<ISolveResult> result(model->SolveRemote(""));
      ASSERT_NE(result.get(), nullptr) << model->GetErrorText();
      EXPECT_EQ(result->GetSolveResult(), solve_result::fail);
      const std::string failure = result->GetErrorText();
      model->SetLogCallback(nullptr);
      const std::string shown = console.finish();
      EXPECT_NE(failure.find(reason), std::string::npos) << failure;
      expect_no_password("failure", failure);
      expect_no_password("console", shown);
      expect_no_password("client log", logged);
      expect_no_password("log file", test::readFileBytes(log_file));
      expect_no_password("log callback", callback.all());
      EXPECT_NE(test::readFileBytes(log_file).find(reason), std::string::npos);
      EXPECT_NE(shown.find(reason), std::string::npos) << shown;
      // Shown with the scheme as written and without the user information.
      const std::string_view written(form);
      const std::string scheme(written.substr(0, written.find_first_not_of('/', written.find(':') + 1)));
      if (road.road == Road::service_address) {
        EXPECT_NE(logged.find("Set test server address to " + scheme + service_authority + path + "\n"),
                  std::string::npos)
            << logged;
      }
      if (road.road == Road::proxy_option || road.road == Road::environment_proxy) {
        EXPECT_NE(logged.find("http_proxy : " + scheme + authority(service_->relay_url() + "/") + "\n"),
                  std::string::npos)
            << logged;
      }
      EXPECT_TRUE(service_->relay_journal().empty());
      const json::array journal = service_->journal();
      if (road.road == Road::location) {
        // The service answered the result's request with the redirect; its target, which would
        // have been asked without the key, got nothing. Only the upload goes without it.
        EXPECT_FALSE(sent("result").empty());
        for (const json::value& entry : journal) {
          if (entry.at("endpoint") == "upload") continue;
          EXPECT_EQ(entry.at("api_key"), "present") << entry.at("endpoint") << " " << entry.at("target");
        }
      } else {
        EXPECT_TRUE(journal.empty()) << json::serialize(journal);
      }
    }
  }
}

// The client's own parameter remote_solver_address, as a program that builds a client sets it.
TEST_F(UserInformationTest, AServiceAddressParameterWithAPasswordInAnyFormIsRefused) {
  const test::ScopedEnv no_address("NIMBROVA_TEST_SERVER_ADDRESS", std::nullopt);
  const std::string base = service_->base();
  for (const char* form : kForms) {
    SCOPED_TRACE(form);
    service_->clear_journal();
    std::string logged;
    nimbrova::set_client_log_tap_for_testing([&logged](std::string_view text) { logged += text; });
    nimbrova::RemoteParameters parameters;
    parameters.string_params[nimbrova::kRemoteSolverAddressParameter] =
        form + authority(base) + base.substr(base.find('/', 8));
    parameters.bool_params["log_to_console"] = false;
    temp_.write("small.mps", test::kSmallMps);
    auto file = std::make_unique<nimbrova::TemporaryFile>("small.mps", "", temp_.path().string(), true, false);
    nimbrova::Client client(std::move(file), parameters, nullptr);
    const nimbrova::RemoteCalculationResult result = client.solve();
    EXPECT_NE(result.failure_text.find("the address holds user information"), std::string::npos)
        << result.failure_text;
    expect_no_password("failure", result.failure_text);
    expect_no_password("client log", logged);
    EXPECT_TRUE(service_->journal().empty());
  }
}

}  // namespace
}  // namespace velorium

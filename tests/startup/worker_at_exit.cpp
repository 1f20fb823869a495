// A program whose worker thread is still writing a model when main returns: the library's
// process-wide objects (the pool of names the writer reads, the core object, ...) stay while the
// model lives, and the process ends with main's own status. Under the sanitizers a use of a
// destroyed object stops the process; without them the teardown observer says so.
//
// The program runs itself several times in fresh processes (fork), each writing into a folder
// of its own that the parent removes.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "model/startup/process_state.hpp"
#include "velorium/velorium.hpp"

namespace {

constexpr int kOwnStatus = 3;
constexpr int kRuns = 5;
constexpr int kVariables = 100000;

std::atomic<bool> worker_running{false};

void observeTeardown(velorium::startup::StartupStep step) {
  if (!worker_running.load()) return;
  std::printf("FAILED: process-wide object %d destroyed under a running worker\n", static_cast<int>(step));
  std::fflush(stdout);
  _exit(1);
}

// The child: a model of named variables, a worker that writes it again and again, and main's
// return once the first file is whole.
int runChild(const std::string& folder) {
  velorium::IModel* model = CreateModel();
  model->SetBoolParam("log_to_console", false);
  for (int k = 0; k < kVariables; ++k) {
    const std::string name = "x" + std::to_string(k);
    model->AddVariable(0.0, 1.0, 1.0, velorium::variable_type::continuous, name.c_str())->Release();
  }
  std::atomic<bool> written{false};
  const std::string path = folder + "/model.mps";
  std::thread([model, path, &written] {
    worker_running.store(true);
    for (;;) {
      model->WriteMps(path.c_str(), "");
      written.store(true);
    }
  }).detach();
  while (!written.load()) std::this_thread::yield();
  velorium::startup::set_teardown_observer_for_testing(&observeTeardown);
  return kOwnStatus;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/velorium-worker-at-exit-XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (folder == nullptr) {
    std::printf("FAILED: no temporary folder\n");
    return 1;
  }
  int failures = 0;
  for (int run = 0; run < kRuns; ++run) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) return runChild(folder);
    int status = 0;
    const bool ended = child > 0 && waitpid(child, &status, 0) == child;
    const bool own = ended && WIFEXITED(status) && WEXITSTATUS(status) == kOwnStatus;
    std::printf("%s: run %d ends with main's status (wait status %d)\n", own ? "ok" : "FAILED", run, status);
    if (!own) ++failures;
  }
  std::filesystem::remove_all(folder);
  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}

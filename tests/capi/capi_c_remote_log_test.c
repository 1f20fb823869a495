/* A calculation's log through the function interface, fetched from the local calculation service
 * that run_with_served_log.py starts: a log holding NUL bytes comes back whole, its length from
 * Model_GetRemoteSolveLogLength and its bytes as the service sent them, while as a C string it
 * ends at the first NUL. Argument: the file holding the bytes that the service sends. */
#include <stdio.h>
#include <string.h>

#include "c_check.h"
#include "velorium/velorium.h"

enum { kMaxLog = 4096 };

/* The file's bytes and their number; 0 when it cannot be read whole into `out`. */
static size_t read_file(const char* path, char* out) {
  size_t length = 0;
  int whole = 0;
  FILE* file = fopen(path, "rb");
  if (file == NULL) return 0;
  length = fread(out, 1, kMaxLog, file);
  whole = length < kMaxLog && !ferror(file);
  fclose(file);
  return whole ? length : 0;
}

static void a_log_holding_nul_bytes_comes_back_whole(const char* served_path) {
  static char served[kMaxLog];
  const size_t served_length = read_file(served_path, served);
  const char* first_nul = served_length > 0 ? memchr(served, '\0', served_length) : NULL;
  VeloriumModel* model = Model_Create();
  const char* log;

  if (!CHECK(first_nul != NULL, "the served log can be read and holds a NUL byte")) {
    Model_Release(model);
    return;
  }
  Model_SetBoolParam(model, "log_to_console", 0);
  CHECK(Model_GetRemoteSolveLogLength(model) == 0, "no length before the first fetch");

  log = Model_GetRemoteSolveLog(model, "calculation");
  if (CHECK(log != NULL, "the log is fetched")) {
    CHECK(Model_GetErrorCode(model) == 0, "without an error");
    CHECK(Model_GetRemoteSolveLogLength(model) == served_length,
          "its length is that of the whole log, NUL bytes included");
    CHECK(memcmp(log, served, served_length) == 0, "its bytes are the ones the service sent");
    CHECK(strlen(log) == (size_t)(first_nul - served), "as a C string it ends at the first NUL");
  } else {
    printf("  %s\n", Model_GetErrorText(model));
  }

  CHECK(Model_GetRemoteSolveLog(model, "../x") == NULL && Model_GetErrorCode(model) == -1,
        "a fetch with an identifier the service cannot have fails");
  CHECK(Model_GetRemoteSolveLogLength(model) == 0, "and gives no length");
  CHECK(log != NULL && memcmp(log, served, served_length) == 0,
        "while the text of the fetch before stays where it was");
  Model_Release(model);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    printf("usage: %s FILE_OF_THE_SERVED_LOG (run_with_served_log.py gives it)\n", argv[0]);
    return 2;
  }
  a_log_holding_nul_bytes_comes_back_whole(argv[1]);
  return c_check_summary();
}

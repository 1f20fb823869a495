/* A calculation's log through the function interface, fetched from the local calculation service
 * that run_with_served_log.py starts: a log holding NUL bytes comes back whole, its length from
 * Model_GetRemoteSolveLogLength and its bytes as the service sent them, while as a C string it
 * ends at the first NUL. With "ranges" (run_with_served_log.py --ranges), from a service behind
 * a gateway or cache that answers with other ranges than the ones asked for: the fetch gives the
 * whole log or fails saying why, never a part of it as all of it. The calculation is solved
 * first; its log's requests are then answered, in turn, with a 206 from byte 6,400 (a cache's
 * reply to the solve's last request), and with a 206 of the log's first 1,000 bytes followed
 * by slices of 1,000 bytes of what is left.
 * Arguments: the file holding the bytes of the log that the service sends, and "ranges" or none. */
#include <stdio.h>
#include <string.h>

#include "c_check.h"
#include "velorium/velorium.h"

enum { kMaxLog = 65536 };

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

static void a_fetched_log_is_whole_or_fails(const char* log_path) {
  static char served[kMaxLog];
  const size_t served_length = read_file(log_path, served);
  VeloriumModel* model = Model_Create();
  VeloriumVariable* x = Model_AddVariable(model, 0.0, 3.0, 1.0, VELORIUM_CONTINUOUS, "x");
  VeloriumSolveResult* result;
  const char* uid;
  const char* log;

  CHECK(served_length > 6400, "the served log can be read");
  Model_SetBoolParam(model, "log_to_console", 0);
  Model_SetObjectiveSense(model, VELORIUM_MAXIMIZE);
  result = Model_SolveRemote(model, "");
  CHECK(result != NULL && SolveResult_GetSolveResult(result) == 0, "the model is solved remotely");
  uid = Model_GetCalcUID(model);

  log = Model_GetRemoteSolveLog(model, uid);
  CHECK(log == NULL && Model_GetErrorCode(model) == -1, "a 206 from byte 6,400 fails the fetch");
  CHECK_CONTAINS(Model_GetErrorText(model),
                 "the log did not come whole: the log's reply starts at byte 6400, after the 0 bytes held",
                 "saying why");
  CHECK(Model_GetRemoteSolveLogLength(model) == 0, "and gives no length");

  log = Model_GetRemoteSolveLog(model, uid);
  if (CHECK(log != NULL, "a 206 of the log's start, then slices of the rest, bring the log")) {
    CHECK(Model_GetRemoteSolveLogLength(model) == served_length, "whole");
    CHECK(memcmp(log, served, served_length) == 0, "its bytes as the service has them");
  } else {
    printf("  %s\n", Model_GetErrorText(model));
  }

  SolveResult_Release(result);
  Variable_Release(x);
  Model_Release(model);
}

int main(int argc, char** argv) {
  if (argc == 2) {
    a_log_holding_nul_bytes_comes_back_whole(argv[1]);
  } else if (argc == 3 && strcmp(argv[2], "ranges") == 0) {
    a_fetched_log_is_whole_or_fails(argv[1]);
  } else {
    printf("usage: %s FILE_OF_THE_SERVED_LOG [ranges] (run_with_served_log.py gives them)\n", argv[0]);
    return 2;
  }
  return c_check_summary();
}

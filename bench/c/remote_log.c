/* One remote solve of a one-variable model through the function interface, as a C program
 * makes it, against the local calculation service that bench/python/remote_log_memory.py starts
 * and scripts: the calculation's log comes as one piece, of the size the script gives. Prints the
 * process's resident memory before the solve and its peak ("baseline_kib N peak_kib M").
 *
 *     bench_c_remote_log LOG_FILE     (the client log's file; "-" for the console instead)
 *
 * The environment names the service and its key (NIMBROVA_TEST_SERVER_ADDRESS, X_API_KEY,
 * VELORIUM_TEST_ROOTS); the build must trust the service's authority (VELORIUM_TEST_TRUST). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "velorium/velorium.h"

/* A field of /proc/self/status given in kB ("VmRSS:", "VmHWM:"); 0 when it is not there. */
static long status_kib(const char* field) {
  char line[256];
  long value = 0;
  FILE* status = fopen("/proc/self/status", "r");
  if (status == NULL) return 0;
  while (fgets(line, sizeof line, status) != NULL) {
    if (strncmp(line, field, strlen(field)) == 0) {
      value = strtol(line + strlen(field), NULL, 10);
      break;
    }
  }
  fclose(status);
  return value;
}

int main(int argc, char** argv) {
  VeloriumModel* model;
  VeloriumVariable* x;
  VeloriumSolveResult* result;
  long baseline;
  int solved;
  if (argc != 2) {
    fprintf(stderr, "usage: %s LOG_FILE (\"-\": the console)\n", argv[0]);
    return 2;
  }
  model = Model_Create();
  x = Model_AddVariable(model, 0.0, 3.0, 1.0, VELORIUM_CONTINUOUS, "x");
  Model_SetObjectiveSense(model, VELORIUM_MAXIMIZE);
  if (strcmp(argv[1], "-") != 0) {
    Model_SetBoolParam(model, "log_to_console", 0);
    Model_SetStringParam(model, "log_file", argv[1]);
  }
  baseline = status_kib("VmRSS:");
  result = Model_SolveRemote(model, "");
  solved = result != NULL && SolveResult_GetSolveResult(result) == 0;
  if (!solved) fprintf(stderr, "the solve failed: %s\n", result ? SolveResult_GetErrorText(result) : "no result");
  printf("baseline_kib %ld peak_kib %ld\n", baseline, status_kib("VmHWM:"));
  SolveResult_Release(result);
  Variable_Release(x);
  Model_Release(model);
  return solved ? 0 : 1;
}

/* A standing model that is edited for hours, as a rolling horizon or a service does: each round
 * adds M variables (objective coefficient 1) and M rows x[i] + 2 x[i+1] <= 10 (T terms with
 * --terms T), writes the model as LP at a few sampled rounds, and removes every member it added
 * (rows first, through Model_RemoveConstr, then variables, through Model_RemoveVar), so the live
 * model is the same every round.
 *
 *     bench_c_churn [--rounds R] [--members M] [--terms T] [--every K] [--unnamed]
 *
 * R is 2000, M 1000, T 2, K 400 by default; members are named "r<round>_x<i>" and
 * "r<round>_c<i>" unless --unnamed (then "x#k" and "C#k"). Per sampled round (0, K, 2K, ...
 * and the last) it prints the resident set once the round's members are removed, the median
 * of five writes of the round's live model, and the time one member's addition and removal
 * took on average since the previous sample. With named members the pool of names grows by
 * the round's new names (a process keeps every distinct name): --unnamed leaves that out.
 * Writes go to a folder of its own under the system's temporary folder, removed at the end. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "velorium/velorium.h"

static double seconds_now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* The resident set in bytes (/proc/self/status, VmRSS). */
static double resident_bytes(void) {
  FILE* status = fopen("/proc/self/status", "r");
  char line[256];
  double bytes = 0;
  if (!status) return 0;
  while (fgets(line, sizeof line, status)) {
    if (strncmp(line, "VmRSS:", 6) == 0) {
      bytes = strtod(line + 6, NULL) * 1024.0;
      break;
    }
  }
  fclose(status);
  return bytes;
}

static int compare_doubles(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

/* The median time of five writes of `model` to `path`, or -1 when a write failed. */
static double median_write_seconds(VeloriumModel* model, const char* path) {
  double spent[5];
  for (int k = 0; k < 5; ++k) {
    const double start = seconds_now();
    Model_WriteLp(model, path);
    spent[k] = seconds_now() - start;
    if (Model_GetErrorCode(model) != 0) {
      fprintf(stderr, "write failed: %s\n", Model_GetErrorText(model));
      return -1;
    }
  }
  qsort(spent, 5, sizeof spent[0], compare_doubles);
  return spent[2];
}

int main(int argc, char** argv) {
  int rounds = 2000, members = 1000, terms = 2, every = 400, named = 1;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--members") == 0 && i + 1 < argc) {
      members = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--terms") == 0 && i + 1 < argc) {
      terms = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--every") == 0 && i + 1 < argc) {
      every = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--unnamed") == 0) {
      named = 0;
    } else {
      fprintf(stderr, "usage: %s [--rounds R] [--members M] [--terms T] [--every K] [--unnamed]\n", argv[0]);
      return 2;
    }
  }
  if (rounds < 1 || members < 2 || terms < 1 || every < 1) return 2;

  char folder[] = "/tmp/churn-XXXXXX";
  const char* temp = getenv("TMPDIR");
  char template_path[4096];
  snprintf(template_path, sizeof template_path, "%s/churn-XXXXXX", temp && *temp ? temp : "/tmp");
  char* made = mkdtemp(strlen(template_path) < sizeof template_path - 1 ? template_path : folder);
  if (!made) return 1;
  char path[4200];
  snprintf(path, sizeof path, "%s/model.lp", made);

  VeloriumModel* model = Model_Create();
  VeloriumVariable** variables = malloc((size_t)members * sizeof *variables);
  VeloriumConstraint** rows = malloc((size_t)members * sizeof *rows);
  if (!model || !variables || !rows) return 1;

  printf("%d rounds of %d variables and %d rows of %d terms, %s\n", rounds, members, members, terms,
         named ? "named" : "unnamed");
  printf("%8s %12s %12s %22s\n", "round", "RSS MB", "write ms", "add+remove ns/member");
  double spent_editing = 0;
  int rounds_since_sample = 0;
  int failed = 0;
  for (int round = 0; round < rounds && !failed; ++round) {
    char name[64];
    const double start = seconds_now();
    for (int i = 0; i < members; ++i) {
      snprintf(name, sizeof name, "r%d_x%d", round, i);
      variables[i] = Model_AddVariable(model, 0.0, 10.0, 1.0, VELORIUM_CONTINUOUS, named ? name : NULL);
    }
    for (int i = 0; i < members; ++i) {
      VeloriumLinearExpression* expression = LinearExpression_Create();
      for (int t = 0; t < terms; ++t) LinearExpression_AddTerm(expression, variables[(i + t) % members], 1.0 + t);
      snprintf(name, sizeof name, "r%d_c%d", round, i);
      rows[i] = Model_AddConstraintLinear1(model, expression, VELORIUM_LESS_EQUAL, 10.0, named ? name : NULL);
      LinearExpression_Release(expression);
    }
    double edit = seconds_now() - start;
    if (Model_GetVariablesCount(model) != members || Model_GetConstraintsCount(model) != members) failed = 1;

    const int sampled = round % every == 0 || round == rounds - 1;
    const double write_seconds = sampled ? median_write_seconds(model, path) : 0;
    if (write_seconds < 0) failed = 1;

    const double removal_start = seconds_now();
    for (int i = 0; i < members; ++i) {
      Model_RemoveConstr(model, rows[i]);
      Constraint_Release(rows[i]);
    }
    for (int i = 0; i < members; ++i) {
      Model_RemoveVar(model, variables[i]);
      Variable_Release(variables[i]);
    }
    edit += seconds_now() - removal_start;
    if (Model_GetVariablesCount(model) != 0 || Model_GetConstraintsCount(model) != 0) failed = 1;
    spent_editing += edit;
    ++rounds_since_sample;
    if (sampled) {
      printf("%8d %12.1f %12.3f %22.0f\n", round, resident_bytes() / 1e6, write_seconds * 1e3,
             spent_editing / rounds_since_sample / (2.0 * members) * 1e9);
      fflush(stdout);
      spent_editing = 0;
      rounds_since_sample = 0;
    }
  }
  Model_Clear(model);
  printf("after Model_Clear: RSS %.1f MB\n", resident_bytes() / 1e6);
  Model_Release(model);
  free(variables);
  free(rows);
  unlink(path);
  rmdir(made);
  if (failed) fprintf(stderr, "the model did not hold the members it should\n");
  return failed;
}

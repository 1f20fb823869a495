/* Reads model files through the library's function interface and writes, for each, what a
 * caller of the library sees: the read's error code and text, every log line of the reading,
 * and the model read, member by member through the getters (numbers with 17 significant digits,
 * so that two different doubles never print alike), and its indicator links, which no getter
 * gives: the INDICATORS section of the model written as MPS. Whatever library LD_LIBRARY_PATH gives is
 * the one used: tools/reader-differential runs this one program against two builds.
 *
 *   read_model LIST OUT_DIR [SECONDS]
 *   read_model --which
 *
 * LIST has one file a line: "mps<TAB>path<TAB>key" or "lp<TAB>path<TAB>key"; the result of each
 * goes to OUT_DIR/key. Each file is read in a child process of its own, so that a crash, a
 * hang (ended after SECONDS, 300 by default) or a model's memory stays with that file; the
 * parent then notes how the child ended. While a file of 1 MiB or more is read, a thread of the
 * child counts the process's threads; the most seen besides the child's own two go to
 * OUT_DIR/key.threads, which tells whether the reader used threads (not part of the result, which
 * must not depend on them). --which prints the path of the library loaded. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "velorium/velorium.h"

static FILE* out;

/* Bytes as they are, except those that would break the result's lines or hide in it. */
static void put_text(const char* text) {
  if (text == NULL) {
    fputs("(null)", out);
    return;
  }
  for (const unsigned char* c = (const unsigned char*)text; *c != '\0'; ++c) {
    if (*c == '\\') {
      fputs("\\\\", out);
    } else if (*c == '\n') {
      fputs("\\n", out);
    } else if (*c == '\r') {
      fputs("\\r", out);
    } else if (*c == '\t') {
      fputs("\\t", out);
    } else if (*c < 0x20 || *c == 0x7f) {
      fprintf(out, "\\x%02x", *c);
    } else {
      fputc(*c, out);
    }
  }
}

static void put_number(double value) { fprintf(out, "%.17g", value); }

static void put_bounds(double lower, double upper) {
  fputs(" lower ", out);
  put_number(lower);
  fputs(" upper ", out);
  put_number(upper);
}

static void on_log_line(const char* text, void* user) {
  (void)user;
  fputs("log: ", out);
  put_text(text);
  fputc('\n', out);
}

static void put_linear_terms(VeloriumLinearExpression* expression) {
  const int count = LinearExpression_GetTermsCount(expression);
  fputs(" terms", out);
  for (int i = 0; i < count; ++i) {
    fprintf(out, " %d:", LinearExpression_GetTermVariableIndex(expression, i));
    put_number(LinearExpression_GetTermCoeff(expression, i));
  }
}

static void put_quad_terms(VeloriumQuadExpression* expression) {
  const int count = QuadExpression_GetTermsCount(expression);
  if (count == 0) return;
  fputs(" quad", out);
  for (int i = 0; i < count; ++i) {
    fprintf(out, " %d,%d:", QuadExpression_GetTermVariable1Index(expression, i),
            QuadExpression_GetTermVariable2Index(expression, i));
    put_number(QuadExpression_GetTermCoeff(expression, i));
  }
}

static void put_variable_name(VeloriumVariable* variable) {
  if (variable == NULL) {
    fputs("(none)", out);
    return;
  }
  put_text(Variable_GetName(variable));
  Variable_Release(variable);
}

/* A general expression as type(children), constants and variables as leaves. */
static void put_general_expression(VeloriumGeneralExpression* expression) {
  if (expression == NULL) {
    fputs("(none)", out);
    return;
  }
  const int type = GeneralExpression_GetType(expression);
  if (type == VELORIUM_EXPR_CONSTANT) {
    put_number(GeneralExpression_GetConstant(expression));
  } else if (type == VELORIUM_EXPR_VARIABLE) {
    fputc('$', out);
    put_variable_name(GeneralExpression_GetVariable(expression));
  } else {
    fprintf(out, "%d(", type);
    const int count = GeneralExpression_GetExprCount(expression);
    for (int i = 0; i < count; ++i) {
      if (i > 0) fputc(' ', out);
      put_general_expression(GeneralExpression_GetExpr(expression, i));
    }
    fputc(')', out);
  }
  GeneralExpression_Release(expression);
}

/* An expression's constant, linear terms and quadratic terms; releases the two views. */
static void put_expression(VeloriumLinearExpression* linear, VeloriumQuadExpression* quad) {
  if (linear != NULL) {
    fputs(" constant ", out);
    put_number(LinearExpression_GetConstant(linear));
    put_linear_terms(linear);
    LinearExpression_Release(linear);
  }
  if (quad != NULL) {
    put_quad_terms(quad);
    QuadExpression_Release(quad);
  }
}

/* The head of a member's line; false (the line ended) when the model gave no object. */
static int put_member_head(const char* kind, int index, const void* member) {
  fprintf(out, "%s %d ", kind, index);
  if (member == NULL) fputs("(none)\n", out);
  return member != NULL;
}

static void put_model(VeloriumModel* model) {
  fputs("model name ", out);
  put_text(Model_GetName(model));
  fprintf(out, "\nobjective sense %d", Model_GetObjectiveSense(model));
  VeloriumLinearExpression* objective = Model_GetObjective(model);
  if (objective != NULL) {
    fputs(" name ", out);
    put_text(LinearExpression_GetName(objective));
  }
  put_expression(objective, Model_GetQuadObjective(model));
  fputc('\n', out);

  const int variables = Model_GetVariablesCount(model);
  for (int j = 0; j < variables; ++j) {
    VeloriumVariable* variable = Model_GetVariable(model, j);
    if (!put_member_head("column", j, variable)) continue;
    put_text(Variable_GetName(variable));
    fprintf(out, " type %d", Variable_GetType(variable));
    put_bounds(Variable_GetLowerBound(variable), Variable_GetUpperBound(variable));
    fputc('\n', out);
    Variable_Release(variable);
  }

  const int rows = Model_GetConstraintsCount(model);
  for (int i = 0; i < rows; ++i) {
    VeloriumConstraint* row = Model_GetConstraint(model, i);
    if (!put_member_head("row", i, row)) continue;
    put_text(Constraint_GetName(row));
    put_bounds(Constraint_GetLowerBound(row), Constraint_GetUpperBound(row));
    put_expression(Constraint_GetLinearExpression(row), Constraint_GetQuadExpression(row));
    fputc('\n', out);
    Constraint_Release(row);
  }

  const int general = Model_GetGeneralConstraintsCount(model);
  for (int g = 0; g < general; ++g) {
    VeloriumGeneralConstraint* constraint = Model_GetGeneralConstraint(model, g);
    if (!put_member_head("general", g, constraint)) continue;
    put_text(GeneralConstraint_GetName(constraint));
    fputs(" variable ", out);
    put_variable_name(GeneralConstraint_GetVariable(constraint));
    fputs(" expression ", out);
    put_general_expression(GeneralConstraint_GetExpression(constraint));
    fputc('\n', out);
    GeneralConstraint_Release(constraint);
  }
}

/* The lines of the INDICATORS section of the model written as MPS next to `result`. */
static void put_indicators(VeloriumModel* model, const char* result) {
  char path[4200];
  snprintf(path, sizeof path, "%s.mps", result);
  /* The writer's own lines (names it made legal) are no part of the reading. */
  Model_SetLogCallbackFn(model, NULL, NULL);
  Model_WriteMps(model, path);
  if (Model_GetErrorCode(model) != 0) {
    fputs("indicators not written: ", out);
    put_text(Model_GetErrorText(model));
    fputc('\n', out);
    remove(path);
    return;
  }
  FILE* written = fopen(path, "r");
  char* line = NULL;
  size_t capacity = 0;
  ssize_t length;
  int inside = 0;
  while (written != NULL && (length = getline(&line, &capacity, written)) > 0) {
    if (line[0] != ' ') inside = strncmp(line, "INDICATORS", 10) == 0;
    if (inside && line[0] == ' ') {
      if (line[length - 1] == '\n') line[length - 1] = '\0';
      fputs("indicator", out);
      put_text(line);
      fputc('\n', out);
    }
  }
  free(line);
  if (written != NULL) fclose(written);
  remove(path);
}

static const off_t kSampledBytes = 1 << 20;
static atomic_int sampling;
static atomic_int most_threads;

static int count_threads(void) {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == NULL) return 0;
  int count = 0;
  for (struct dirent* entry; (entry = readdir(tasks)) != NULL;) count += entry->d_name[0] != '.';
  closedir(tasks);
  return count;
}

static void* sample_threads(void* unused) {
  (void)unused;
  while (atomic_load(&sampling)) {
    const int count = count_threads();
    if (count > atomic_load(&most_threads)) atomic_store(&most_threads, count);
    usleep(200);
  }
  return NULL;
}

static void write_thread_count(const char* result) {
  char path[4200];
  snprintf(path, sizeof path, "%s.threads", result);
  FILE* note = fopen(path, "w");
  if (note == NULL) return;
  const int most = atomic_load(&most_threads);
  fprintf(note, "%d\n", most > 2 ? most - 2 : 0);
  fclose(note);
}

/* The child's whole work: read one file and write its result. */
static int read_one(const char* format, const char* path, const char* result, unsigned seconds) {
  out = fopen(result, "w");
  if (out == NULL) return 3;
  alarm(seconds);
  struct stat file;
  pthread_t sampler;
  const int sampled = stat(path, &file) == 0 && file.st_size >= kSampledBytes;
  if (sampled) {
    atomic_store(&sampling, 1);
    if (pthread_create(&sampler, NULL, sample_threads, NULL) != 0) return 3;
  }
  VeloriumModel* model = Model_Create();
  Model_SetBoolParam(model, "log_to_console", 0);
  Model_SetLogCallbackFn(model, on_log_line, NULL);
  fprintf(out, "format %s\n", format);
  if (strcmp(format, "mps") == 0) {
    Model_ReadMps(model, path);
  } else {
    Model_ReadLp(model, path);
  }
  if (sampled) {
    atomic_store(&sampling, 0);
    pthread_join(sampler, NULL);
    write_thread_count(result);
  }
  fprintf(out, "read code %d text ", Model_GetErrorCode(model));
  put_text(Model_GetErrorText(model));
  fputc('\n', out);
  put_model(model);
  put_indicators(model, result);
  /* Nothing of the model is needed any more: the process ends here. */
  return fclose(out) == 0 ? 0 : 3;
}

/* Appends how a child that did not end normally ended, where the result's reader sees it. */
static void note_ending(const char* result, int status) {
  FILE* note = fopen(result, "a");
  if (note == NULL) return;
  if (WIFSIGNALED(status)) {
    fprintf(note, "\nended by signal %d%s\n", WTERMSIG(status), WTERMSIG(status) == SIGALRM ? " (time limit)" : "");
  } else {
    fprintf(note, "\nended with status %d\n", WEXITSTATUS(status));
  }
  fclose(note);
}

static int print_library(void) {
  Dl_info info;
  if (dladdr((void*)(uintptr_t)&Model_Create, &info) == 0 || info.dli_fname == NULL) return 1;
  printf("%s\n", info.dli_fname);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--which") == 0) return print_library();
  if (argc != 3 && argc != 4) {
    fprintf(stderr, "usage: %s LIST OUT_DIR [SECONDS] | --which\n", argv[0]);
    return 2;
  }
  const unsigned seconds = argc == 4 ? (unsigned)strtoul(argv[3], NULL, 10) : 300;
  FILE* list = fopen(argv[1], "r");
  if (list == NULL) {
    fprintf(stderr, "read_model: cannot open %s: %s\n", argv[1], strerror(errno));
    return 1;
  }
  char* line = NULL;
  size_t capacity = 0;
  ssize_t length;
  int failed = 0;
  while ((length = getline(&line, &capacity, list)) > 0) {
    if (line[length - 1] == '\n') line[length - 1] = '\0';
    char* format = line;
    char* path = strchr(format, '\t');
    char* key = path != NULL ? strchr(path + 1, '\t') : NULL;
    if (key == NULL) {
      fprintf(stderr, "read_model: a list line without three fields: %s\n", line);
      failed = 1;
      continue;
    }
    *path++ = '\0';
    *key++ = '\0';
    char result[4096];
    if (snprintf(result, sizeof result, "%s/%s", argv[2], key) >= (int)sizeof result) {
      failed = 1;
      continue;
    }
    fflush(NULL);
    const pid_t child = fork();
    if (child < 0) {
      fprintf(stderr, "read_model: fork: %s\n", strerror(errno));
      failed = 1;
      break;
    }
    if (child == 0) _exit(read_one(format, path, result, seconds));
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) {
        status = 0xff00;
        break;
      }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) note_ending(result, status);
  }
  free(line);
  fclose(list);
  return failed;
}

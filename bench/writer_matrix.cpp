// Our MPS and LP writers against glpsol's on the shapes of the reader matrix
// (bench/reader_matrix.cpp): an ordinary shape (short names, numbers of 1 to 3 digits, about
// 100 MB as MPS with one entry a line), the 17-digit shape with names such as "x123" (200,000
// columns and rows, 100 MB) and the set-partitioning shape (36 rows, 87,482 binary columns,
// fixed MPS, 26 MB).
//
// Each model's file is written once; then, --rounds times and in turns (who goes first
// alternates): this program started afresh reads it with our reader and writes it as free MPS
// or LP, timing the write alone; glpsol reads it and writes it (`glpsol --check --freemps IN
// --wfreemps OUT`, or --wlp; --mps for fixed MPS); and glpsol reads it alone (`glpsol --check
// --freemps IN`). glpsol's writing time is the median of the first less the median of the
// second, printed "-" (and no ratio) when that is not larger than the spread of either run's
// timings (in one round: when it is not positive). Every file goes into a temporary folder of
// the benchmark's own, removed at the end.
//
// Prints one Markdown table row per model and format: our write, glpsol's times, the ratio.
//
//   bench_writer_matrix [--rounds N] [--megabytes M] [--only TEXT]
// --megabytes scales the models' columns (100: the sizes above); --only keeps the rows whose
// label holds TEXT, for instance "LP" or "x123".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/log/log_options.hpp"
#include "core/records/model.hpp"
#include "formats/common/file_replacement.hpp"
#include "formats/lp/lp_writer.hpp"
#include "formats/mps/mps_writer.hpp"
#include "matrix_files.hpp"
#include "matrix_model.hpp"
#include "reader_runs.hpp"
#include "text_file_out.hpp"

namespace {

using namespace velorium;
using namespace velorium::bench;

constexpr const char* kWriteOnlyFlag = "--write-only";

// The writing mode: reads `input` (MPS) with our reader, writes it to `output` as "mps" or
// "lp", sends the write's wall time to `report_fd` and exits without freeing the model.
int writeOnly(const std::string& input, const std::string& format, const std::string& output, int report_fd) {
  const std::shared_ptr<Model> model = readModelQuietly("mps", input);
  if (!model) return 1;
  bool quiet = false;
  VeloriumLogOptions log;
  log.output_flag = &quiet;
  MpsWriter mps;
  LpWriter lp;
  ModelFileWriter& writer = format == "lp" ? static_cast<ModelFileWriter&>(lp) : mps;
  ReplacedFile file(output);
  const auto start = std::chrono::steady_clock::now();
  if (writer.writeModelToFile(log, file, *model) != 0) return 1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool sent = ::write(report_fd, &seconds, sizeof seconds) == sizeof seconds;
  ::_exit(sent ? 0 : 1);
}

struct Options {
  int rounds = 3;
  double megabytes = 100;
  std::string only;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (flag == "--rounds" && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos &&
        std::atoi(value.c_str()) > 0) {
      options.rounds = std::atoi(value.c_str());
    } else if (flag == "--megabytes" && std::atof(value.c_str()) > 0) {
      options.megabytes = std::atof(value.c_str());
    } else if (flag == "--only") {
      options.only = value;
    } else {
      return false;
    }
  }
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double loadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

struct Measured {
  double ours = 0;            // our write, median
  double glpsol_both = 0;     // glpsol reading and writing, median
  double glpsol_reading = 0;  // glpsol reading alone, median
  double glpsol_spread = 0;   // the widest spread of the two glpsol runs' timings (0 in one round)
  double file_mb = 0;         // our file

  // glpsol's write: the difference of the two medians, when it stands out of the timings'
  // spread; otherwise not measured (a small write in a long read, on a busy machine, gives
  // differences of either sign).
  std::optional<double> glpsolWrite() const {
    const double write = glpsol_both - glpsol_reading;
    if (write <= glpsol_spread) return std::nullopt;
    return write;
  }
};

// The three programs in turns, `rounds` times; false, with the reason printed, when one fails.
bool measure(const std::string& input, bool fixed, const std::string& format, const std::string& dir, int rounds,
             Measured& result) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string ours_output = dir + "/ours." + format;
  const std::string glpsol_output = dir + "/glpsol." + format;
  const std::string input_flag = fixed ? "--mps" : "--freemps";
  const std::vector<std::string> glpsol_both = {"glpsol", "--check", input_flag, input,
                                                format == "lp" ? "--wlp" : "--wfreemps", glpsol_output};
  const std::vector<std::string> glpsol_reading = {"glpsol", "--check", input_flag, input};
  std::vector<double> ours;
  std::vector<double> both;
  std::vector<double> reading;
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 3; ++turn) {
      const int which = (turn + round) % 3;  // who goes first turns round
      ProgramTime time;
      if (which == 0) {
        int channel[2];
        if (::pipe(channel) != 0) return false;
        const bool ran = timeProgram({self, kWriteOnlyFlag, input, format, ours_output, std::to_string(channel[1])}, time);
        ::close(channel[1]);
        double seconds = 0;
        const bool reported = ::read(channel[0], &seconds, sizeof seconds) == sizeof seconds;
        ::close(channel[0]);
        if (!ran || !reported) {
          std::printf("our reader or writer failed on %s\n", input.c_str());
          return false;
        }
        ours.push_back(seconds);
      } else if (!timeProgram(which == 1 ? glpsol_both : glpsol_reading, time)) {
        std::printf("glpsol failed on %s\n", input.c_str());
        return false;
      } else {
        (which == 1 ? both : reading).push_back(time.wall_seconds);
      }
    }
  }
  result.ours = median(ours);
  result.glpsol_both = median(both);
  result.glpsol_reading = median(reading);
  for (const std::vector<double>* timings : {&both, &reading}) {
    const auto [low, high] = std::minmax_element(timings->begin(), timings->end());
    result.glpsol_spread = std::max(result.glpsol_spread, *high - *low);
  }
  result.file_mb = static_cast<double>(std::filesystem::file_size(ours_output)) / 1e6;
  std::filesystem::remove(ours_output);
  std::filesystem::remove(glpsol_output);
  return true;
}

struct WriterShape {
  std::string label;
  bool fixed;  // the input as fixed MPS
  std::function<MatrixModel()> make;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], kWriteOnlyFlag) == 0) return writeOnly(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--rounds N] [--megabytes M] [--only TEXT]\n", argv[0]);
    return 2;
  }
  if (std::system("command -v glpsol >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "glpsol is not installed (tools/setup-machine installs it)\n");
    return 1;
  }
  std::string dir = (std::filesystem::temp_directory_path() / "velorium-writer-matrix-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  const double scale = options.megabytes / 100;
  const auto ordinary_columns = std::max<std::size_t>(static_cast<std::size_t>(339000 * scale), 20);
  const auto numbered_columns = std::max<std::size_t>(static_cast<std::size_t>(200000 * scale), 20);
  const auto partitioning_columns = std::max<std::size_t>(static_cast<std::size_t>(87482 * scale), 1);
  const std::vector<WriterShape> shapes = {
      {"short names, 1-3 digits", false, [&] { return makeMatrixModel(ordinary_columns, ModelStyle{}, 8); }},
      {"x123, r45678, 17 digits", false,
       [&] { return makeMatrixModel(numbered_columns, ModelStyle{false, true, false, true}, 101, numbered_columns, 10); }},
      {"set partitioning: 36 rows", true, [&] { return makeSetPartitioningModel(partitioning_columns, 36, 7.5, 138); }},
  };

  std::printf("Writer matrix: %d rounds in turns with glpsol, medians; load average %.1f at the start.\n\n",
              options.rounds, loadAverage());
  std::printf("| Model | Nonzeros | Written as | Our file MB | Ours s | glpsol read and write s | glpsol read s | "
              "glpsol write s | Times as fast |\n");
  std::printf("|---|---:|---|---:|---:|---:|---:|---:|---:|\n");
  std::fflush(stdout);
  bool all_written = true;
  for (const WriterShape& shape : shapes) {
    std::vector<std::string> formats;
    for (const char* format : {"mps", "lp"}) {
      const std::string row = "| " + shape.label + " | " + (std::strcmp(format, "lp") == 0 ? "LP" : "free MPS");
      if (options.only.empty() || row.find(options.only) != std::string::npos) formats.push_back(format);
    }
    if (formats.empty()) continue;
    const std::string input = dir + (shape.fixed ? "/input-fixed.mps" : "/input.mps");
    ExpectedCounts counts;
    {
      const MatrixModel model = shape.make();
      TextFileOut out(input);
      MatrixFileWriter writer(model, out);
      counts = shape.fixed ? writer.writeFixedMps() : writer.writeMps(1);
      const bool opened = out.isOpen();
      if (!out.close() || !opened) {
        std::printf("cannot write %s\n", input.c_str());
        all_written = false;
        break;
      }
    }
    for (const std::string& format : formats) {
      Measured m;
      if (!measure(input, shape.fixed, format, dir, options.rounds, m)) {
        all_written = false;
        continue;
      }
      // "-" where glpsol's write is not measured, rather than a ratio of noise.
      const std::optional<double> glpsol_write = m.glpsolWrite();
      char write_text[32] = "-";
      char ratio_text[32] = "-";
      if (glpsol_write) {
        std::snprintf(write_text, sizeof write_text, "%.2f", *glpsol_write);
        if (m.ours > 0) std::snprintf(ratio_text, sizeof ratio_text, "%.1f", *glpsol_write / m.ours);
      }
      std::printf("| %s | %.2fM | %s | %.0f | %.3f | %.2f | %.2f | %s | %s |\n", shape.label.c_str(),
                  static_cast<double>(counts.nonzeros) / 1e6, format == "lp" ? "LP" : "free MPS", m.file_mb, m.ours,
                  m.glpsol_both, m.glpsol_reading, write_text, ratio_text);
      std::fflush(stdout);
    }
    std::filesystem::remove(input);
  }
  std::filesystem::remove_all(dir);
  std::printf("\nLoad average %.1f at the end.\n", loadAverage());
  return all_written ? 0 : 1;
}

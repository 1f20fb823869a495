// Throughput of the solution file: writing and reading a result with many columns, and the
// line reader underneath.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/common/line_reader.hpp"
#include "formats/common/file_replacement.hpp"
#include "formats/solution/solution_reader.hpp"
#include "formats/solution/solution_writer.hpp"

namespace {

// Builds a result of `columns` values and as many duals under distinct names, with has_duals set:
// value 1/(i+1) and dual -i/2, so column_3 gets 0.25 and row_3 gets -1.5.
velorium::SolutionData makeSolution(std::size_t columns) {
  velorium::SolutionData data;
  data.has_duals = true;
  for (std::size_t i = 0; i < columns; ++i) {
    data.values.emplace("column_" + std::to_string(i), 1.0 / static_cast<double>(i + 1));
    data.duals.emplace("row_" + std::to_string(i), -static_cast<double>(i) * 0.5);
  }
  return data;
}

std::string scratchPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

void BM_WriteSolutionFile(benchmark::State& state) {
  // The data is built before the loop, so only the writes are timed; every iteration writes the
  // same data to the same path.
  const auto data = makeSolution(static_cast<std::size_t>(state.range(0)));
  const std::string path = scratchPath("velorium-bench-write.sol");
  velorium::ReplacedFile file(path);
  for (auto _ : state) benchmark::DoNotOptimize(velorium::writeSolutionFile(data, file));
  std::remove(path.c_str());
  // Two items per column (its value and its dual): 2^20 columns count 2^21 items an iteration.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_WriteSolutionFile)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_ReadSolutionFile(benchmark::State& state) {
  const std::string path = scratchPath("velorium-bench-read.sol");
  velorium::ReplacedFile file(path);
  // The file is written once before the loop, so only reading is timed; the same data object takes
  // every read.
  velorium::writeSolutionFile(makeSolution(static_cast<std::size_t>(state.range(0))), file);
  velorium::SolutionData data;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velorium::readSolutionFile(data, velorium::TextSource::openFile(path)));
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_ReadSolutionFile)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The argument is the line reader's buffer size; the file holds a 2^20-column solution, read whole
// each iteration.
void BM_LineReader(benchmark::State& state) {
  const std::string path = scratchPath("velorium-bench-lines.txt");
  velorium::ReplacedFile file(path);
  velorium::writeSolutionFile(makeSolution(1 << 20), file);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const velorium::TextSource source = velorium::TextSource::openFile(path);
    velorium::LineReader reader(source.file(), static_cast<std::size_t>(state.range(0)));
    std::string_view line;
    // Reset each pass so that `bytes` holds one read's count, which is then multiplied by the
    // iterations; each line adds its size plus one.
    bytes = 0;
    while (reader.nextLine(line)) bytes += line.size() + 1;
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_LineReader)->Arg(4096)->Arg(262144)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

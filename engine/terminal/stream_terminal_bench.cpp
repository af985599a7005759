// Stream throughput into a real terminal, at 80x24 and 120x40, for the
// shapes of output a terminal mostly sees, 32 MiB of each fed in 64 KiB
// slices as a read of a pty gives them, with a 10 MB history limit as a
// user would set one. "Warm" runs on a terminal whose history is already
// full (steady state); "Fresh" builds a new terminal for each pass, so page
// blocks are touched for the first time; "NoHistory" is warm with a history
// limit of 0, as the alternate screen has. Each pass is timed on the
// thread's processor clock, which other load on the machine moves less than
// the elapsed time, and each figure is the median of its passes, against
// its target, the shape of the input's lines named beside it, with the
// memory the terminal holds afterwards and the page faults of a pass. Plain
// text's target is set on lines of 79 bytes, as `cat` of a file of 79
// columns gives them; the lines of 20-79 bytes that the engine has always
// been measured on are reported beside it. Plain text runs, pass by pass,
// beside a model that only
// stores its rows (row_store_model_bench_util.h): "vs_model" is the
// terminal's rate over the model's in the same round. Beside them, what a
// history of some of the shapes takes once compressed, at both sizes, in
// bytes per cell against its target. Instructions per byte come from
// callgrind with --toggle-collect='*stream_terminal_bench_feed*'.
#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/bench_scale.h"
#include "engine/base/bench_target.h"
#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/row_store_model_bench_util.h"
#include "engine/terminal/stream_terminal_bench_util.h"

namespace plinket::terminal {

inline constexpr size_t kPtyReadBytes = 64u << 10;

inline void feed_in_reads(TerminalStream& stream, std::string_view all) {
  for (size_t offset = 0; offset < all.size(); offset += kPtyReadBytes) {
    stream_next_slice(stream, all.substr(offset, std::min(kPtyReadBytes, all.size() - offset)));
  }
}

// Out of line and named, so that a profiler can count only the measured bytes.
[[gnu::noinline]] void stream_terminal_bench_feed(TerminalStream& stream, const std::string& input) {
  feed_in_reads(stream, input);
}

namespace {

constexpr uint64_t kHistoryBytes = 10'000'000;

size_t input_bytes() { return bench_size<size_t>(32u << 20, 256u << 10); }
int64_t passes() { return bench_size<int64_t>(5, 1); }

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The shapes of output and how their terminal keeps its history.
enum class Shape : uint8_t { plain_ascii_79, plain_ascii, sgr_heavy, sgr_palette, cjk, scrolling_log };
inline constexpr size_t kShapeCount = 6;
enum class History : uint8_t { warm, fresh, none };

bool plain(Shape shape) { return shape == Shape::plain_ascii_79 || shape == Shape::plain_ascii; }

// The rate each must reach, in MB/s, whatever the history: a fresh
// terminal and one without history are never slower than a warm one. Plain
// text's lines of 20-79 bytes have none of their own: they are reported
// beside the target of 79-byte lines.
std::optional<double> target_mb_per_s(Shape shape) {
  switch (shape) {
    case Shape::plain_ascii_79:
      return 3000;
    case Shape::plain_ascii:
      return std::nullopt;
    case Shape::sgr_heavy:
    case Shape::sgr_palette:
      return 600;
    case Shape::cjk:
      return 2500;
    case Shape::scrolling_log:
      return 1200;
  }
  return 0;
}

// What the lines of each input are, for the label beside its figure.
const char* line_shape(Shape shape) {
  switch (shape) {
    case Shape::plain_ascii_79:
      return "lines of 79 bytes";
    case Shape::plain_ascii:
      return "lines of 20-79 bytes (49.5 on average), beside the target of 79-byte lines";
    case Shape::sgr_heavy:
      return "lines of 76 letters, an SGR of colour and bold every 4";
    case Shape::sgr_palette:
      return "lines of 76 letters, an SGR every 4, half from the 256-colour palette";
    case Shape::cjk:
      return "lines of 38 ideographs (76 cells)";
    case Shape::scrolling_log:
      return "log lines: time stamp, coloured level, 3-27 words, some wider than 80 columns";
  }
  return "";
}

std::string make_input(Shape shape) {
  switch (shape) {
    case Shape::plain_ascii_79:
      return bench_plain_ascii(input_bytes(), 79);
    case Shape::plain_ascii:
      return bench_plain_ascii(input_bytes());
    case Shape::sgr_heavy:
      return bench_sgr_heavy(false, input_bytes());
    case Shape::sgr_palette:
      return bench_sgr_heavy(true, input_bytes());
    case Shape::cjk:
      return bench_cjk(input_bytes());
    case Shape::scrolling_log:
      return bench_scrolling_log(std::nullopt, input_bytes());
  }
  return {};
}

// Made when first asked for, so that a filtered run makes only its own.
const std::string& input_of(Shape shape) {
  static std::string inputs[kShapeCount];
  std::string& input = inputs[size_t(shape)];
  if (input.empty()) input = make_input(shape);
  return input;
}

// The row-store models of plain text at the terminal's size, with a ring
// as large as the terminal's rows and history; the seconds of each pass.
struct Models {
  RowStoreModel rows;
  RowStoreModel cells;
  std::vector<double> rows_seconds;
  std::vector<double> cells_seconds;

  Models(uint32_t cols, uint64_t bytes) : rows(cols, bytes), cells(cols, bytes) {}

  void pass(const std::string& input) {
    rows_seconds.push_back(timed(rows, input, RowStoreMode::whole_rows));
    cells_seconds.push_back(timed(cells, input, RowStoreMode::printed_cells));
  }

  static double timed(RowStoreModel& model, const std::string& input, RowStoreMode mode) {
    const double start = thread_seconds();
    row_store_model_feed(model, input, mode);
    benchmark::DoNotOptimize(model.next);
    return thread_seconds() - start;
  }
};

// Each pass timed; the ratio to the models is the median of the rounds'.
void report(benchmark::State& state, const std::string& input, const BenchTerminal& bench, long faults,
            const std::vector<double>& seconds, const Models* models, Shape shape) {
  const auto bytes = double(input.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
  const double pass = median(seconds);
  if (const std::optional<double> target = target_mb_per_s(shape)) {
    bench_target_megabytes(state, bytes, pass, *target);
    state.SetLabel(fmt::format("target >= {:g} MB/s on {}", *target, line_shape(shape)));
  } else {
    state.counters["MB/s"] = bytes / pass / 1e6;
    state.SetLabel(line_shape(shape));
  }
  state.counters["ns_per_KiB"] = pass / bytes * 1024 * 1e9;
  state.counters["page_bytes"] = double(bench.pages.live_bytes);
  state.counters["other_bytes"] = double(bench.general.live_bytes);
  state.counters["faults"] = double(faults) / double(std::max<int64_t>(state.iterations(), 1));
  if (models == nullptr || models->rows_seconds.size() != seconds.size()) return;
  std::vector<double> ratios;
  for (size_t i = 0; i < seconds.size(); ++i) ratios.push_back(models->rows_seconds[i] / seconds[i]);
  state.counters["model_rows_MB/s"] = bytes / median(models->rows_seconds) / 1e6;
  state.counters["model_cells_MB/s"] = bytes / median(models->cells_seconds) / 1e6;
  state.counters["vs_model"] = median(ratios);
}

std::unique_ptr<BenchTerminal> make_terminal(const benchmark::State& state, History history) {
  const uint64_t limit = history == History::none ? 0 : kHistoryBytes;
  return std::make_unique<BenchTerminal>(uint16_t(state.range(0)), uint16_t(state.range(1)), limit);
}

std::unique_ptr<Models> make_models(const benchmark::State& state, Shape shape, History history) {
  if (!plain(shape) || !terminal_print_cells_avx2_chosen) return nullptr;
  const auto cols = uint32_t(state.range(0));
  const uint64_t bytes = history == History::none ? uint64_t{cols} * uint64_t(state.range(1)) * 8 : kHistoryBytes;
  return std::make_unique<Models>(cols, bytes);
}

void run(benchmark::State& state, Shape shape, History history) {
  const std::string& input = input_of(shape);
  std::unique_ptr<BenchTerminal> bench = make_terminal(state, history);
  std::unique_ptr<Models> models = make_models(state, shape, history);
  if (history != History::fresh) feed_in_reads(bench->stream, input);
  if (models) {
    models->pass(input);
    models->rows_seconds.clear();
    models->cells_seconds.clear();
  }
  std::vector<double> seconds;
  long faults = 0;
  for (auto _ : state) {
    if (history == History::fresh) {
      bench.reset();
      bench = make_terminal(state, history);
    }
    const long before = minor_faults();
    const double start = thread_seconds();
    stream_terminal_bench_feed(bench->stream, input);
    benchmark::DoNotOptimize(bench->terminal.active->cursor.x);
    const double pass = thread_seconds() - start;
    faults += minor_faults() - before;
    seconds.push_back(pass);
    state.SetIterationTime(pass);
    if (models) models->pass(input);
  }
  report(state, input, *bench, faults, seconds, models.get(), shape);
}

// The history a shape of output leaves, compressed by a full pass: the
// compressed pages' bytes over the cells of their rows.
void run_compressed_history(benchmark::State& state, Shape shape, double target) {
  const std::string& input = input_of(shape);
  for (auto _ : state) {
    BenchTerminal bench(uint16_t(state.range(0)), uint16_t(state.range(1)));
    stream_terminal_bench_feed(bench.stream, input);
    PageList& list = bench.terminal.active->pages;
    compress_scrollback_pages(list, CompressionMode::full);
    uint64_t encoded = 0;
    uint64_t cells = 0;
    for (const PageNode* node = list.first; node != nullptr; node = node->next) {
      if (!node->compressed) continue;
      encoded += node->compressed_data.length;
      cells += uint64_t{node->page.size.rows} * node->page.size.cols;
    }
    bench_target(state, "B/cell", cells != 0 ? double(encoded) / double(cells) : 0, target,
                 BenchBetter::lower);
  }
}

void register_all() {
  struct Named {
    const char* name;
    Shape shape;
  };
  static constexpr Named kShapes[] = {{"PlainAscii79", Shape::plain_ascii_79},
                                      {"PlainAscii", Shape::plain_ascii},
                                      {"SgrHeavy", Shape::sgr_heavy},
                                      {"SgrPalette", Shape::sgr_palette},
                                      {"Cjk", Shape::cjk},
                                      {"ScrollingLog", Shape::scrolling_log}};
  struct Kept {
    const char* name;
    History history;
  };
  static constexpr Kept kHistories[] = {
      {"Warm", History::warm}, {"Fresh", History::fresh}, {"NoHistory", History::none}};
  for (const Named& shape : kShapes) {
    for (const Kept& kept : kHistories) {
      const std::string name = std::string("BM_Terminal") + shape.name + kept.name;
      benchmark::RegisterBenchmark(name.c_str(),
                                   [shape, kept](benchmark::State& state) { run(state, shape.shape, kept.history); })
          ->Args({80, 24})
          ->Args({120, 40})
          ->Iterations(passes())
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  // SGR-heavy output has the tighter bound; a log is typical output.
  struct Compressed {
    const char* name;
    Shape shape;
    double bytes_per_cell;
  };
  static constexpr Compressed kCompressed[] = {{"SgrHeavy", Shape::sgr_heavy, 3},
                                               {"SgrPalette", Shape::sgr_palette, 3},
                                               {"ScrollingLog", Shape::scrolling_log, 4}};
  for (const Compressed& shape : kCompressed) {
    const std::string name = std::string("BM_TerminalHistoryCompressed") + shape.name;
    benchmark::RegisterBenchmark(name.c_str(), [shape](benchmark::State& state) {
      run_compressed_history(state, shape.shape, shape.bytes_per_cell);
    })
        ->Args({80, 24})
        ->Args({120, 40})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
}

const bool kRegistered = (register_all(), true);

}  // namespace
}  // namespace plinket::terminal

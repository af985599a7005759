// Snapshot speed: encoding and decoding an 80x24 terminal with 10,000 lines
// of coloured log output in its history, in snapshot bytes per second. The
// counters give the snapshot's size and its bytes per history cell.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/page_memory.h"
#include "engine/terminal/snapshot_decode.h"
#include "engine/terminal/snapshot_encode.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

constexpr int kHistoryLines = 10000;

std::string log_output() {
  // The fixed seed gives the same text on every run. The standard fixes mt19937's sequence, and
  // plain remainders avoid the distributions, whose results vary between libraries.
  std::mt19937 rng(5);
  static constexpr const char* kLevels[] = {"\x1b[32mINFO\x1b[0m", "\x1b[33mWARN\x1b[0m", "\x1b[31mERROR\x1b[0m",
                                            "DEBUG"};
  static constexpr const char* kWords[] = {"request", "served", "in", "ms", "user", "cache", "miss", "connection",
                                           "reset", "retrying", "GET", "/api/v1/items", "200", "404", "upstream"};
  std::string out;
  // The 24 extra lines match the rows BenchTerminal sets, so the screen is filled on top of the
  // history lines.
  for (int line = 0; line < kHistoryLines + 24; ++line) {
    out += "12:00:" + std::to_string(line % 60) + " ";
    out += kLevels[rng() % 4];
    // 3 to 14 words, so some lines pass 80 columns.
    const int words = 3 + int(rng() % 12);
    for (int w = 0; w < words; ++w) {
      out += ' ';
      out += kWords[rng() % std::size(kWords)];
    }
    out += "\r\n";
  }
  return out;
}

// The stream's handler points at the terminal member, so an object must stay where it was built.
struct BenchTerminal {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  Terminal terminal;
  TerminalStream stream;

  BenchTerminal() {
    TerminalOptions options;
    options.cols = 80;
    options.rows = 24;
    terminal = terminal_init_from_options(pages.allocator(), general.allocator(), options).value();
    stream.handler.terminal = &terminal;
    stream_next_slice(stream, log_output());
  }
  ~BenchTerminal() {
    // The stream goes first, while the terminal its handler points at still exists.
    stream_terminal_deinit(stream);
    terminal_deinit(terminal, general.allocator());
  }
};

// Call it after the timing loop, when iterations() is final; `bytes` is the size of one snapshot.
void report(benchmark::State& state, const Terminal& terminal, size_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
  state.counters["snapshot_bytes"] = double(bytes);
  const PageList& list = terminal.screens.primary->pages;
  // Divides by all rows of the primary page list, not by kHistoryLines: 10,000 rows of 80 columns
  // and 1,600,000 bytes would give 2.0.
  state.counters["bytes_per_cell"] = double(bytes) / double(list.total_rows * list.cols);
}

void BM_SnapshotEncode(benchmark::State& state) {
  BenchTerminal bench;
  SnapshotMemorySink sink{c_allocator()};
  for (auto _ : state) {
    // Rewinds the sink without freeing its buffer, so the length after the loop is that of one
    // snapshot.
    sink.length = 0;
    if (!snapshot_encode(c_allocator(), sink.sink(), bench.terminal)) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(sink.data);
  }
  report(state, bench.terminal, sink.length);
  snapshot_memory_sink_free(sink);
}
BENCHMARK(BM_SnapshotEncode);

void BM_SnapshotDecode(benchmark::State& state) {
  BenchTerminal bench;
  SnapshotMemorySink sink{c_allocator()};
  if (!snapshot_encode(c_allocator(), sink.sink(), bench.terminal)) state.SkipWithError("encode failed");
  // Plain allocators, not BenchTerminal's counting ones, so their bookkeeping is not timed.
  const Allocator pages = page_block_allocator();
  const Allocator general = c_allocator();
  for (auto _ : state) {
    // Decoding consumes the input, so each iteration starts with a new one.
    SnapshotInput input = snapshot_input_memory(sink.bytes());
    SnapshotDecoder decoder;
    decoder.input = &input;
    SnapshotDecodeResult result;
    // The history phase runs only if the first succeeded.
    if (!snapshot_decode(result, decoder, general, pages) || !snapshot_decode_history(decoder)) {
      state.SkipWithError("decode failed");
    }
    benchmark::DoNotOptimize(result.terminal.rows);
    // Freed inside the loop, so the time reported includes releasing the decoded terminal.
    snapshot_decode_result_free(result, general);
  }
  report(state, bench.terminal, sink.length);
  snapshot_memory_sink_free(sink);
}
BENCHMARK(BM_SnapshotDecode);

}  // namespace
}  // namespace plinket::terminal

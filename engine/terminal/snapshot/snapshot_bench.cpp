// Snapshot speed: encoding and decoding an 80x24 terminal with 10,000 lines
// of coloured log output in its history, in snapshot bytes per second. The
// counters give the snapshot's size and its bytes per history cell.
#include <benchmark/benchmark.h>

#include "engine/terminal/snapshot/snapshot_decode.h"
#include "engine/terminal/snapshot/snapshot_encode.h"
#include "engine/terminal/stream_terminal_bench_util.h"

namespace plinket::terminal {
namespace {

constexpr int kHistoryLines = 10000;

// A terminal whose history holds kHistoryLines lines of coloured log.
struct LoggedTerminal : BenchTerminal {
  LoggedTerminal() { stream_next_slice(stream, bench_scrolling_log(kHistoryLines + 24)); }
};

void report(benchmark::State& state, const Terminal& terminal, size_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
  state.counters["snapshot_bytes"] = double(bytes);
  const PageList& list = terminal.screens.primary->pages;
  state.counters["bytes_per_cell"] = double(bytes) / double(list.total_rows * list.cols);
}

void BM_SnapshotEncode(benchmark::State& state) {
  LoggedTerminal bench;
  SnapshotMemorySink sink{c_allocator()};
  for (auto _ : state) {
    sink.length = 0;
    if (!snapshot_encode(c_allocator(), sink.sink(), bench.terminal)) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(sink.data);
  }
  report(state, bench.terminal, sink.length);
  snapshot_memory_sink_free(sink);
}
BENCHMARK(BM_SnapshotEncode);

void BM_SnapshotDecode(benchmark::State& state) {
  LoggedTerminal bench;
  SnapshotMemorySink sink{c_allocator()};
  if (!snapshot_encode(c_allocator(), sink.sink(), bench.terminal)) state.SkipWithError("encode failed");
  const Allocator pages = page_block_allocator();
  const Allocator general = c_allocator();
  for (auto _ : state) {
    SnapshotInput input = snapshot_input_memory(sink.bytes());
    SnapshotDecoder decoder;
    decoder.input = &input;
    SnapshotDecodeResult result;
    if (!snapshot_decode(result, decoder, general, pages) || !snapshot_decode_history(decoder)) {
      state.SkipWithError("decode failed");
    }
    benchmark::DoNotOptimize(result.terminal.rows);
    snapshot_decode_result_free(result, general);
  }
  report(state, bench.terminal, sink.length);
  snapshot_memory_sink_free(sink);
}
BENCHMARK(BM_SnapshotDecode);

}  // namespace
}  // namespace plinket::terminal

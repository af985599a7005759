// The terminal benchmarks of the benchmark command, each run through the
// command once per iteration over a generated file of program output; the
// time is the run's signpost interval (the step alone), and the counters
// give bytes of input per second where a step reads the whole file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/base/bench_scale.h"
#include "engine/base/global_state.h"
#include "engine/bench/bench_runner.h"
#include "engine/bench/signpost.h"

namespace plinket::bench {

namespace {

// The smoke run only checks that each benchmark still runs: the data file
// is smaller, and the steps that repeat "loops" times a large count do their
// first pass only.
size_t data_bytes() { return bench_size<size_t>(16u << 20, 256u << 10); }
std::string_view repeated_loops() { return bench_size<std::string_view>("", " --loops=0"); }

// A coloured log with wrapped lines, CJK text and a kitty image now and
// then, in a temporary file removed at exit.
struct DataFile {
  std::string path;
  size_t bytes = 0;

  DataFile() {
    char name[] = "/tmp/plinket-terminal-bench-XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    std::string chunk;
    for (int i = 0; chunk.size() < 65536; ++i) {
      chunk += "\x1b[3" + std::to_string(i % 8) + "m" + std::to_string(i) + " INFO\x1b[0m request served in " +
               std::to_string(i * 7 % 1000) + "ms error=none \xE6\xBC\xA2\xE5\xAD\x97 path=/api/v1/items/" +
               std::to_string(i) + "\r\n";
      if (i % 200 == 0) chunk += "\x1b_Ga=t,f=24,s=1,v=1,i=7;AAAA\x1b\\";
    }
    while (bytes < data_bytes()) {
      if (write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size())) break;
      bytes += chunk.size();
    }
    close(fd);
  }
  ~DataFile() { unlink(path.c_str()); }
};

const DataFile& data_file() {
  static const DataFile file;
  return file;
}

// `with_data` adds the data file; `reads_file` counts its bytes.
void run(benchmark::State& state, BenchmarkAction action, const std::string& args, bool with_data, bool reads_file) {
  const std::string full = with_data ? args + " --data=" + data_file().path : args;
  for (auto _ : state) {
    signpost_recorder_clear();
    if (Result<void> ran = benchmark_cli_run(global_state().allocator, action, full); !ran) {
      state.SkipWithError("the benchmark failed");
      return;
    }
    const SignpostRecord record = signpost_recorder_at(0);
    state.SetIterationTime(double(record.end_ns - record.begin_ns) / 1e9);
  }
  if (reads_file) state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data_file().bytes));
}

void register_all() {
  struct Entry {
    const char* name;
    BenchmarkAction action;
    const char* args;
    bool reads_file;
  };
  static const Entry kEntries[] = {
      {"terminal-parser", BenchmarkAction::terminal_parser, "", true},
      {"apc-parser", BenchmarkAction::apc_parser, "", true},
      {"codepoint-width/wcwidth", BenchmarkAction::codepoint_width, "--mode=wcwidth", true},
      {"codepoint-width/simd", BenchmarkAction::codepoint_width, "--mode=simd", true},
      {"codepoint-width/table", BenchmarkAction::codepoint_width, "--mode=table", true},
      {"grapheme-break/noop", BenchmarkAction::grapheme_break, "--mode=noop", true},
      {"grapheme-break/table", BenchmarkAction::grapheme_break, "--mode=table", true},
      {"page-compression/compress", BenchmarkAction::page_compression, "--mode=compress", true},
      {"page-compression/decompress", BenchmarkAction::page_compression, "--mode=decompress", true},
      {"page-compression/store", BenchmarkAction::page_compression, "--mode=store", true},
      {"scrollback-compression/compress", BenchmarkAction::scrollback_compression, "--mode=compress", false},
      {"scrollback-compression/incremental", BenchmarkAction::scrollback_compression, "--mode=incremental", false},
      {"scrollback-compression/restore", BenchmarkAction::scrollback_compression, "--mode=restore", false},
      {"scrollback-search/typing", BenchmarkAction::scrollback_search, "--mode=typing", false},
      {"scrollback-search/typing-compressed", BenchmarkAction::scrollback_search, "--mode=typing --compress", false},
      {"terminal-formatter/plain", BenchmarkAction::terminal_formatter, "--emit=plain --loops=1", false},
      {"terminal-formatter/vt", BenchmarkAction::terminal_formatter, "--emit=vt --loops=1", false},
      {"terminal-formatter/html", BenchmarkAction::terminal_formatter, "--emit=html --loops=1", false},
      {"terminal-resize/cols", BenchmarkAction::terminal_resize, "--mode=cols --fill-lines=2000", false},
      {"terminal-resize/cols-no-reflow", BenchmarkAction::terminal_resize, "--mode=cols-no-reflow --fill-lines=2000",
       false},
      {"terminal-resize/rows", BenchmarkAction::terminal_resize, "--mode=rows --fill-lines=2000", false},
      {"screen-clone/render", BenchmarkAction::screen_clone, "--mode=render", false},
      {"screen-clone/render-clean", BenchmarkAction::screen_clone, "--mode=render-clean", false},
      {"screen-clone/render-partial", BenchmarkAction::screen_clone, "--mode=render-partial", false},
      {"screen-clone/render-scroll", BenchmarkAction::screen_clone, "--mode=render-scroll", false},
      {"screen-clone/render-output", BenchmarkAction::screen_clone, "--mode=render-output", false},
      {"hyperlink-map/lookup", BenchmarkAction::hyperlink_map, "--mode=lookup --loops=1000", false},
      {"hyperlink-map/churn", BenchmarkAction::hyperlink_map, "--mode=churn --loops=1000", false},
  };
  for (const Entry& entry : kEntries) {
    // hyperlink-map reads no file: its option table has no "data".
    const bool with_data = entry.action != BenchmarkAction::hyperlink_map;
    const bool repeated = entry.action == BenchmarkAction::screen_clone ||
                          entry.action == BenchmarkAction::terminal_resize ||
                          entry.action == BenchmarkAction::hyperlink_map;
    const std::string args = std::string(entry.args) + std::string(repeated ? repeated_loops() : "");
    benchmark::RegisterBenchmark(entry.name,
                                 [entry, args, with_data](benchmark::State& state) {
                                   run(state, entry.action, args, with_data, entry.reads_file);
                                 })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
}

const bool kRegistered = (register_all(), true);

}  // namespace

}  // namespace plinket::bench

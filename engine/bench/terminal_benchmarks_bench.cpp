// The benchmarks of the benchmark command, each run through the command
// once per iteration over a generated file of program output (the OSC
// parser's over a file of OSC bodies); the time is the run's signpost
// interval (the step alone), and the counters give bytes of input per
// second where a step reads the whole file.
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
std::string_view shaping_passes() { return bench_size<std::string_view>("", " --iterations=1"); }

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

// The bodies of the OSC sequences programs send most (titles, colours and
// their queries, hyperlinks, working directories, clipboard writes,
// notifications, program status), each after its 8-byte little-endian
// length, in a temporary file removed at exit.
struct OscRecordsFile {
  std::string path;
  size_t bytes = 0;

  OscRecordsFile() {
    char name[] = "/tmp/plinket-osc-bench-XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    std::string chunk;
    for (int i = 0; chunk.size() < 65536; ++i) {
      const std::string n = std::to_string(i);
      const std::string bodies[] = {
          "0;build " + n + " of the project",
          "4;" + std::to_string(i % 256) + ";rgb:" + std::to_string(10 + i % 80) + "/20/30",
          "10;?",
          "8;id=" + n + ";https://example.com/items/" + n,
          "8;;",
          "7;file://host/home/user/src/" + n,
          "52;c;aGVsbG8gd29ybGQgZnJvbSB0aGUgYmVuY2htYXJr",
          "9;job " + n + " finished",
          "7501;state=running;progress=" + std::to_string(i % 100),
      };
      for (const std::string& body : bodies) {
        const uint64_t length = body.size();
        for (int b = 0; b < 8; ++b) chunk += char((length >> (8 * b)) & 0xFF);
        chunk += body;
      }
    }
    while (bytes < data_bytes()) {
      if (write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size())) break;
      bytes += chunk.size();
    }
    close(fd);
  }
  ~OscRecordsFile() { unlink(path.c_str()); }
};

const OscRecordsFile& osc_records_file() {
  static const OscRecordsFile file;
  return file;
}

// `with_data` adds the data file; `reads_file` counts its bytes.
void run(benchmark::State& state, BenchmarkAction action, const std::string& args, bool with_data, bool reads_file) {
  const bool osc = action == BenchmarkAction::osc_parser;
  const std::string& path = osc ? osc_records_file().path : data_file().path;
  const size_t bytes = osc ? osc_records_file().bytes : data_file().bytes;
  const std::string full = with_data ? args + " --data=" + path : args;
  for (auto _ : state) {
    signpost_recorder_clear();
    if (Result<void> ran = benchmark_cli_run(global_state().allocator, action, full); !ran) {
      state.SkipWithError("the benchmark failed");
      return;
    }
    const SignpostRecord record = signpost_recorder_at(0);
    state.SetIterationTime(double(record.end_ns - record.begin_ns) / 1e9);
  }
  if (reads_file) state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  // Each figure names the shape of the input it was measured on.
  if (with_data) {
    state.SetLabel(osc ? "OSC bodies of 3-45 bytes (23 on average) of nine common kinds"
                       : "log lines of 78-84 bytes, coloured, two ideographs each, a kitty image every 200");
  }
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
      {"screen-clone/clone", BenchmarkAction::screen_clone, "--mode=clone", false},
      {"screen-clone/render", BenchmarkAction::screen_clone, "--mode=render", false},
      {"screen-clone/render-clean", BenchmarkAction::screen_clone, "--mode=render-clean", false},
      {"screen-clone/render-partial", BenchmarkAction::screen_clone, "--mode=render-partial", false},
      {"screen-clone/render-scroll", BenchmarkAction::screen_clone, "--mode=render-scroll", false},
      {"screen-clone/render-output", BenchmarkAction::screen_clone, "--mode=render-output", false},
      {"hyperlink-map/lookup", BenchmarkAction::hyperlink_map, "--mode=lookup --loops=1000", false},
      {"hyperlink-map/churn", BenchmarkAction::hyperlink_map, "--mode=churn --loops=1000", false},
      {"terminal-stream", BenchmarkAction::terminal_stream, "", true},
      {"osc-parser", BenchmarkAction::osc_parser, "", true},
      {"is-symbol/uucode", BenchmarkAction::is_symbol, "--mode=uucode", true},
      {"is-symbol/table", BenchmarkAction::is_symbol, "--mode=table", true},
      {"terminal-snapshot/encode", BenchmarkAction::terminal_snapshot, "--mode=encode", false},
      {"terminal-snapshot/decode", BenchmarkAction::terminal_snapshot, "--mode=decode", false},
      {"terminal-snapshot/decode-ready", BenchmarkAction::terminal_snapshot, "--mode=decode-ready", false},
      {"shaper-rows/runs", BenchmarkAction::shaper_rows, "--mode=runs", false},
      {"shaper-rows/shape", BenchmarkAction::shaper_rows, "--mode=shape", false},
  };
  for (const Entry& entry : kEntries) {
    // hyperlink-map reads no file: its option table has no "data".
    const bool with_data = entry.action != BenchmarkAction::hyperlink_map;
    const bool repeated = entry.action == BenchmarkAction::screen_clone ||
                          entry.action == BenchmarkAction::terminal_resize ||
                          entry.action == BenchmarkAction::hyperlink_map;
    const bool shapes = entry.action == BenchmarkAction::shaper_rows;
    const std::string args = std::string(entry.args) + std::string(repeated ? repeated_loops() : "") +
                             std::string(shapes ? shaping_passes() : "");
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

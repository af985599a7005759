// Stream throughput into a handler that does nothing, in bytes per second,
// for the shapes of output a terminal mostly sees.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plinket_source_dir.h"
#include "engine/terminal/stream.h"
#include "engine/terminal/stream_terminal_bench_util.h"

namespace plinket::terminal {
namespace {

struct NullHandler {
  size_t seen = 0;
  Result<void> vt(const StreamAction& action) {
    // Printed text counts by its length and other actions as 1, so seen depends on what was
    // decoded.
    seen += action.tag == StreamActionTag::print_slice ? action.print_slice.size() : 1;
    return {};
  }
};

// The text files of this project's tree, concatenated.
std::string source_tree() {
  namespace fs = std::filesystem;
  std::string out;
  fs::path root = PLINKET_SOURCE_DIR;
  std::error_code error;
  // With the error_code overload a root that cannot be opened gives the end iterator, so the
  // result is empty and run() reports it.
  fs::recursive_directory_iterator it(root, error);
  for (fs::recursive_directory_iterator end; it != end && !error; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (it->is_directory() && (name == "build" || name.starts_with("."))) {
      // Keeps the walk out of build trees and hidden directories. The continue still reaches
      // it.increment, which then steps past the directory.
      it.disable_recursion_pending();
      continue;
    }
    std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".md" && ext != ".txt" &&
                                   ext != ".cmake")) {
      continue;
    }
    std::ifstream file(it->path(), std::ios::binary);
    out.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // Tested after a whole file is appended, so the result can exceed the target by part of the
    // last file.
    if (out.size() >= bench_input_bytes()) break;
  }
  return out;
}

void run(benchmark::State& state, const std::string& input) {
  if (input.empty()) {
    state.SkipWithError("no input");
    return;
  }
  // One stream serves all iterations, so parser state left at the end of a pass carries into the
  // next, and setup stays outside the timed loop.
  Stream<NullHandler> stream;
  for (auto _ : state) {
    stream_next_slice(stream, input);
    benchmark::DoNotOptimize(stream.handler.seen);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  stream_deinit(stream);
}

void BM_StreamPlainAscii(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the input is built just once.
  static const std::string input = bench_plain_ascii();
  run(state, input);
}
void BM_StreamSgrHeavy(benchmark::State& state) {
  static const std::string input = bench_sgr_heavy();
  run(state, input);
}
void BM_StreamCjk(benchmark::State& state) {
  static const std::string input = bench_cjk();
  run(state, input);
}
void BM_StreamSourceTree(benchmark::State& state) {
  static const std::string input = source_tree();
  run(state, input);
}

BENCHMARK(BM_StreamPlainAscii);
BENCHMARK(BM_StreamSgrHeavy);
BENCHMARK(BM_StreamCjk);
BENCHMARK(BM_StreamSourceTree);

}  // namespace
}  // namespace plinket::terminal

// tmux control-mode throughput in bytes per second: pane output as tmux
// sends it (%output lines with escaped text), once straight into the DCS
// handler and once through a terminal stream from DCS 1000 p on.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/base/allocator.h"
#include "engine/base/bench_scale.h"
#include "engine/terminal/dcs_handler.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

// A fixed seed gives the same text for the same size. Lines are added whole, so the text can pass
// the requested size by part of a line.
std::string output_lines() {
  std::mt19937 rng(4);
  std::string out;
  const size_t bytes = bench_size<size_t>(4u << 20, 128u << 10);
  while (out.size() < bytes) {
    out += "%output %" + std::to_string(rng() % 8) + " ";
    const int length = 20 + int(rng() % 60);
    // Codes 0x20 to 0x7e only, so the random text holds no line feed that would split the line and
    // no escape that would end the DCS.
    for (int i = 0; i < length; ++i) out += char(0x20 + rng() % 95);
    // The pane's carriage return and line feed are spelled out as backslash and octal digits, as
    // tmux does; only the last character is a real line feed, and it ends the line.
    out += "\\015\\012\n";
  }
  return out;
}

void BM_TmuxOutputIntoDcsHandler(benchmark::State& state) {
  const std::string body = output_lines();
  static constexpr uint16_t kParams[] = {1000};
  const ParserDcs hook{.intermediates = {}, .params = kParams, .final = 'p'};
  size_t notifications = 0;
  for (auto _ : state) {
    DcsHandler dcs;
    dcs_handler_hook(dcs, c_allocator(), hook);
    // Counting the results and passing the count to DoNotOptimize keeps the parsing from being
    // optimized away.
    for (char c : body) notifications += dcs_handler_put(dcs, static_cast<uint8_t>(c)).has_value();
    dcs_handler_unhook(dcs, true);
  }
  benchmark::DoNotOptimize(notifications);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_TmuxOutputIntoDcsHandler)->Unit(benchmark::kMillisecond);

void BM_TmuxOutputThroughStream(benchmark::State& state) {
  // The closing ESC and backslash end the DCS string, so each iteration opens a new one on the
  // same stream.
  const std::string input = "\x1bP1000p" + output_lines() + "\x1b\\";
  TerminalOptions options;
  options.cols = 80;
  options.rows = 24;
  Terminal terminal = terminal_init_from_options(page_block_allocator(), c_allocator(), options).value();
  TerminalStream stream;
  stream.handler.terminal = &terminal;
  for (auto _ : state) stream_next_slice(stream, input);
  stream_terminal_deinit(stream);
  terminal_deinit(terminal, c_allocator());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK(BM_TmuxOutputThroughStream)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plinket::terminal

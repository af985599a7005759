// The parser's table on its own: every byte through `parser_next`, events
// discarded.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/terminal/parser.h"

namespace plinket::terminal {
namespace {

void BM_ParserNextSgr(benchmark::State& state) {
  std::string input;
  while (input.size() < (1u << 20)) input += "\x1b[1;38;5;208mword\x1b[0m ";
  Parser parser;
  for (auto _ : state) {
    for (char c : input) benchmark::DoNotOptimize(parser_next(parser, static_cast<uint8_t>(c)));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  parser_deinit(parser);
}
BENCHMARK(BM_ParserNextSgr);

}  // namespace
}  // namespace plinket::terminal

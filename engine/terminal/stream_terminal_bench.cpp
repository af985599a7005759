// Stream throughput into a real terminal, in bytes per second, at 80x24 and
// 120x40, for the shapes of output a terminal mostly sees. Each run also
// reports the memory the terminal holds afterwards (page blocks and
// everything else), with a 10 MB history limit as a user would set one.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/page_memory.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

constexpr size_t kInputBytes = 4u << 20;

std::string plain_ascii() {
  std::mt19937 rng(1);
  std::string out;
  while (out.size() < kInputBytes) {
    const int length = 20 + int(rng() % 60);
    for (int i = 0; i < length; ++i) out += char(0x20 + rng() % 95);
    out += "\r\n";
  }
  return out;
}

// Colours and bold changing every few letters, as a coloured diff or a
// syntax-highlighted listing does.
std::string sgr_heavy() {
  std::mt19937 rng(2);
  std::string out;
  while (out.size() < kInputBytes) {
    for (int cell = 0; cell < 76; cell += 4) {
      out += "\x1b[" + std::to_string(rng() % 2) + ";" + std::to_string(30 + rng() % 8) + "m";
      for (int i = 0; i < 4; ++i) out += char('a' + rng() % 26);
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

std::string cjk() {
  std::mt19937 rng(3);
  std::string out;
  while (out.size() < kInputBytes) {
    for (int i = 0; i < 38; ++i) {
      const uint32_t cp = 0x4E00 + rng() % (0x9FFF - 0x4E00);
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
    out += "\r\n";
  }
  return out;
}

// A service log: time stamps, a coloured level, and messages of every
// length, some longer than a row.
std::string scrolling_log() {
  std::mt19937 rng(4);
  static constexpr const char* kLevels[] = {"\x1b[32mINFO\x1b[0m", "\x1b[33mWARN\x1b[0m", "\x1b[31mERROR\x1b[0m",
                                            "DEBUG"};
  static constexpr const char* kWords[] = {"request", "served", "in", "ms", "user", "cache", "miss", "connection",
                                           "reset", "retrying", "GET", "/api/v1/items", "200", "404", "upstream"};
  std::string out;
  for (uint64_t line = 0; out.size() < kInputBytes; ++line) {
    char stamp[32];
    const int n = std::snprintf(stamp, sizeof stamp, "2026-12-17T%02u:%02u:%02u.%03u ", unsigned(line / 3600000 % 24),
                                unsigned(line / 60000 % 60), unsigned(line / 1000 % 60), unsigned(line % 1000));
    out.append(stamp, size_t(n));
    out += kLevels[rng() % 4];
    const int words = 3 + int(rng() % 25);
    for (int w = 0; w < words; ++w) {
      out += ' ';
      out += kWords[rng() % std::size(kWords)];
    }
    out += "\r\n";
  }
  return out;
}

struct BenchTerminal {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  Terminal terminal;
  TerminalStream stream;

  BenchTerminal(uint16_t cols, uint16_t rows) {
    TerminalOptions options;
    options.cols = cols;
    options.rows = rows;
    options.history_max_bytes = 10'000'000;
    terminal = terminal_init_from_options(pages.allocator(), general.allocator(), options).value();
    stream.handler.terminal = &terminal;
  }
  ~BenchTerminal() {
    stream_terminal_deinit(stream);
    terminal_deinit(terminal, general.allocator());
  }
};

void run(benchmark::State& state, const std::string& input) {
  BenchTerminal bench(uint16_t(state.range(0)), uint16_t(state.range(1)));
  for (auto _ : state) {
    stream_next_slice(bench.stream, input);
    benchmark::DoNotOptimize(bench.terminal.active->cursor.x);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * input.size()));
  state.counters["page_bytes"] = double(bench.pages.live_bytes);
  state.counters["other_bytes"] = double(bench.general.live_bytes);
}

void BM_TerminalPlainAscii(benchmark::State& state) {
  static const std::string input = plain_ascii();
  run(state, input);
}
void BM_TerminalSgrHeavy(benchmark::State& state) {
  static const std::string input = sgr_heavy();
  run(state, input);
}
void BM_TerminalCjk(benchmark::State& state) {
  static const std::string input = cjk();
  run(state, input);
}
void BM_TerminalScrollingLog(benchmark::State& state) {
  static const std::string input = scrolling_log();
  run(state, input);
}

BENCHMARK(BM_TerminalPlainAscii)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalSgrHeavy)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalCjk)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalScrollingLog)->Args({80, 24})->Args({120, 40});

}  // namespace
}  // namespace plinket::terminal

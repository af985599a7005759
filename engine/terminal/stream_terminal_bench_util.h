// What the benchmarks that feed a real terminal share: the terminal behind a
// stream with counting allocators (their live bytes are the memory the
// terminal holds), and the shapes of output a terminal mostly sees.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "engine/base/bench_scale.h"
#include "engine/base/failing_allocator.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

struct BenchTerminal {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  Terminal terminal;
  TerminalStream stream;

  explicit BenchTerminal(uint16_t cols = 80, uint16_t rows = 24,
                         std::optional<uint64_t> history_max_bytes = std::nullopt) {
    TerminalOptions options;
    options.cols = cols;
    options.rows = rows;
    options.history_max_bytes = history_max_bytes;
    terminal = terminal_init_from_options(pages.allocator(), general.allocator(), options).value();
    stream.handler.terminal = &terminal;
  }
  ~BenchTerminal() {
    stream_terminal_deinit(stream);
    terminal_deinit(terminal, general.allocator());
  }
  BenchTerminal(const BenchTerminal&) = delete;
  BenchTerminal& operator=(const BenchTerminal&) = delete;
};

// The size of each generated shape of output.
inline size_t bench_input_bytes() { return bench_size<size_t>(4u << 20, 256u << 10); }

// Printable ASCII in lines of 20 to 79 bytes (49.5 on average), each ended
// by CR LF; with `length`, every line that long, as `cat` of a file of
// 79-column lines gives a terminal.
inline std::string bench_plain_ascii(size_t bytes = bench_input_bytes(), std::optional<int> length = std::nullopt) {
  std::mt19937 rng(1);
  std::string out;
  while (out.size() < bytes) {
    const int n = length ? *length : 20 + int(rng() % 60);
    for (int i = 0; i < n; ++i) out += char(0x20 + rng() % 95);
    out += "\r\n";
  }
  return out;
}

// Colours and bold changing every few letters, as a coloured diff or a
// syntax-highlighted listing does; with `palette`, half of the colours come
// from the 256-colour palette, as most highlighters' themes take them.
inline std::string bench_sgr_heavy(bool palette = false, size_t bytes = bench_input_bytes()) {
  std::mt19937 rng(2);
  std::string out;
  while (out.size() < bytes) {
    for (int cell = 0; cell < 76; cell += 4) {
      if (palette && rng() % 2 == 0) {
        out += "\x1b[38;5;" + std::to_string(rng() % 256) + "m";
      } else {
        out += "\x1b[" + std::to_string(rng() % 2) + ";" + std::to_string(30 + rng() % 8) + "m";
      }
      for (int i = 0; i < 4; ++i) out += char('a' + rng() % 26);
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

inline std::string bench_cjk(size_t bytes = bench_input_bytes()) {
  std::mt19937 rng(3);
  std::string out;
  while (out.size() < bytes) {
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
// length, some longer than a row; `lines` of them, or `bytes` of them.
inline std::string bench_scrolling_log(std::optional<uint64_t> lines = std::nullopt,
                                       size_t bytes = bench_input_bytes()) {
  std::mt19937 rng(4);
  static constexpr const char* kLevels[] = {"\x1b[32mINFO\x1b[0m", "\x1b[33mWARN\x1b[0m", "\x1b[31mERROR\x1b[0m",
                                            "DEBUG"};
  static constexpr const char* kWords[] = {"request", "served", "in", "ms", "user", "cache", "miss", "connection",
                                           "reset", "retrying", "GET", "/api/v1/items", "200", "404", "upstream"};
  std::string out;
  for (uint64_t line = 0; lines ? line < *lines : out.size() < bytes; ++line) {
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

}  // namespace plinket::terminal

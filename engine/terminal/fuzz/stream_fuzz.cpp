// Fuzz target: bytes into a terminal through its own stream, with resizes.
// The first two bytes give the grid (columns, rows); later, a 0xFF byte and
// the two bytes after it resize the terminal instead of reaching the
// stream. After every resize and at the end both screens' pages must agree
// with their cells, the terminal must encode as a snapshot, and nothing may
// leak once it is freed.
#include "engine/base/failing_allocator.h"
#include "engine/terminal/fuzz/fuzz_target.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_resize.h"

namespace plinket::terminal::fuzz {
namespace {

uint16_t cols_of(uint8_t byte) { return static_cast<uint16_t>(1 + byte % 120); }
uint16_t rows_of(uint8_t byte) { return static_cast<uint16_t>(1 + byte % 50); }

void run(std::span<const uint8_t> input) {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  TerminalOptions options;
  options.cols = cols_of(input[0]);
  options.rows = rows_of(input[1]);
  options.history_max_bytes = uint64_t{1} << 20;
  Terminal terminal = terminal_init_from_options(pages.allocator(), general.allocator(), options).value();
  {
    TerminalStream stream;
    stream.handler.terminal = &terminal;
    size_t at = 2;
    while (at < input.size()) {
      size_t end = at;
      while (end < input.size() && input[end] != 0xFF) ++end;
      stream_next_slice(stream, std::string_view(reinterpret_cast<const char*>(input.data() + at), end - at));
      if (end + 2 >= input.size()) break;
      ResizeRequest request{.cols = cols_of(input[end + 1]), .rows = rows_of(input[end + 2])};
      (void)terminal_resize(terminal, general.allocator(), request);
      fuzz_require_sound_terminal(terminal, general.allocator());
      at = end + 3;
    }
    fuzz_require_sound_terminal(terminal, general.allocator());
    stream_terminal_deinit(stream);
  }
  terminal_deinit(terminal, general.allocator());
  fuzz_require("no page memory left", pages.live_bytes == 0);
  fuzz_require("no other memory left", general.live_bytes == 0);
}

}  // namespace
}  // namespace plinket::terminal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 2) plinket::terminal::fuzz::run({data, size});
  return 0;
}

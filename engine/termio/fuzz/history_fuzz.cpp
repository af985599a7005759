// Fuzz target: bytes fed as kept history into a fresh terminal through its
// termio stream, written back as history (with and without the prompt
// stop), and that history fed into a second fresh terminal. The first two
// bytes give the grid (columns, rows), the third the line count of the
// writes. A fresh terminal must always take history, every terminal must
// stay sound, the second must write back exactly the history it was fed,
// and nothing may leak. Input that names grapheme clustering (mode 2027)
// may leave cells joined by rules a fresh terminal, with the mode off, does
// not apply: for it the second terminal's history must come back unchanged
// from a third.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/surface_history.h"
#include "engine/terminal/fuzz/fuzz_target.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/termio_harness_test_util.h"
#include "engine/termio/termio_history_feed.h"

namespace plinket::terminal::fuzz {
namespace {

// Control bytes as \xNN, for the report of a failed input.
std::string escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

uint16_t cols_of(uint8_t byte) { return static_cast<uint16_t>(1 + byte % 120); }
uint16_t rows_of(uint8_t byte) { return static_cast<uint16_t>(1 + byte % 50); }

struct Fresh {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  Terminal terminal;
  std::optional<termio::TermioHarness> harness;

  Fresh(uint16_t cols, uint16_t rows) {
    TerminalOptions options;
    options.cols = cols;
    options.rows = rows;
    options.history_max_bytes = uint64_t{1} << 20;
    terminal = terminal_init_from_options(pages.allocator(), general.allocator(), options).value();
    harness.emplace(terminal, general.allocator());
    // Nobody drains the mailboxes while the feed runs: senders drop instead
    // of waiting for room.
    harness->closing = true;
  }
  ~Fresh() {
    while (auto message = mailbox_pop(&harness->io_mailbox)) runtime::termio_message_deinit(*message);
    while (auto message = mailbox_pop(&harness->app)) runtime::surface_message_deinit(message->message);
    harness.reset();
    terminal_deinit(terminal, general.allocator());
    fuzz_require("no page memory left", pages.live_bytes == 0);
    fuzz_require("no other memory left", general.live_bytes == 0);
  }

  void feed(std::string_view bytes) {
    bool fed = termio::termio_feed_history(*harness->termio,
                                           {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    fuzz_require("a fresh terminal takes history", fed);
    fuzz_require_sound_terminal(terminal, general.allocator());
  }

  // Without a prompt stop (as when the shell has exited) the history ends
  // at the last text, as a terminal fed history without marks writes it.
  std::string history(uint64_t lines, bool prompt_stop) {
    plinket_string_s out{};
    fuzz_require("history is written",
                 runtime::surface_write_history(terminal, !prompt_stop, lines, general.allocator(), out));
    std::string text(out.ptr == nullptr ? "" : out.ptr, out.len);
    general.allocator().free(const_cast<char*>(out.ptr), out.len, 1);
    return text;
  }
};

std::string round_trip(uint16_t cols, uint16_t rows, std::string_view kept) {
  Fresh fresh(cols, rows);
  fresh.feed(kept);
  return fresh.history(0, true);
}

void run(std::span<const uint8_t> input) {
  const uint16_t cols = cols_of(input[0]);
  const uint16_t rows = rows_of(input[1]);
  const uint64_t lines = input[2] % 8;
  std::string_view bytes(reinterpret_cast<const char*>(input.data() + 3), input.size() - 3);
  std::string kept;
  {
    Fresh first(cols, rows);
    first.feed(bytes);
    (void)first.history(lines, true);
    kept = first.history(lines, false);
  }
  std::string again = round_trip(cols, rows, kept);
  if (bytes.find("2027") != std::string_view::npos) {
    kept = again;
    again = round_trip(cols, rows, kept);
  }
  if (again != kept) {
    std::fprintf(stderr, "fed:     %s\nwritten: %s\n", escaped(kept).c_str(), escaped(again).c_str());
  }
  fuzz_require("history written back as it was fed", again == kept);
}

}  // namespace
}  // namespace plinket::terminal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 3) plinket::terminal::fuzz::run({data, size});
  return 0;
}

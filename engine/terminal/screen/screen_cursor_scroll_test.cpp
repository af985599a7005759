/*
 * Drives a terminal shrunk to one row through its byte stream until its output has spilled over
 * several pages, then checks that the cursor and its row came out right. Each case builds its own
 * terminal on two counting allocators, feeds the bytes in one slice, runs the structural check and
 * compares the probed state. Teardown comes before the leak check, so both allocators must read
 * zero at the end.
 */
#include "engine/terminal/screen/screen_cursor_scroll.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/page/reflow_test_util.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {
namespace screen_cursor_scroll_test {

// A one-row screen scrolls every line into its history, so each page it
// fills hands the cursor on to the next page.
TEST(ScreenCursorScroll, AOneRowScreenFollowsItsLinesIntoEachNewPage) {
  std::string lines;
  for (int i = 0; i < 6000; ++i) lines += fmt::format("{:09}\r\n", i);
  struct Case {
    std::string_view name;
    uint16_t cols;
    uint16_t rows;  // before the screen is made one row high
    std::optional<uint64_t> history_bytes;
    std::string bytes;
    std::string_view row;
    std::string_view cursor;
  };
  // The last case prints one cell and repeats it 300000 times, 300001 cells in all. At 49 columns
  // that is 6122 full rows (299978 cells) with 23 left over, hence 23 zeros and cursor x 23. The
  // line cases end in a linefeed, so their one row is blank.
  const Case cases[] = {
      {"6000 lines of 11 bytes, from 80x24, with 1 MiB of history", 80, 24, 1 << 20, lines, "", "0,0"},
      {"the same lines in red", 80, 1, 1 << 20, "\x1b[31m" + lines, "", "0,0"},
      {"one cell repeated 300000 times", 49, 1, std::nullopt, "0\x1b[300000b", "00000000000000000000000",
       "23,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    FailingAllocator pages{.parent = page_block_allocator()};
    FailingAllocator general;
    TerminalOptions options;
    options.cols = c.cols;
    options.rows = c.rows;
    options.history_max_bytes = c.history_bytes;
    Terminal terminal = terminal_init_from_options(pages.allocator(), general.allocator(), options).value();
    ASSERT_TRUE(resize_to(terminal, general.allocator(), c.cols, 1));
    TerminalStream stream;
    stream.handler.terminal = &terminal;
    stream_next_slice(stream, c.bytes);
    EXPECT_EQ(screen_check(*terminal.active), std::vector<std::string>{});
    const ProbeState state = probe_state(terminal);
    // The probe's row text is compared up to its first '|'.
    EXPECT_EQ(state.rows[0].substr(0, state.rows[0].find('|')), c.row);
    EXPECT_EQ(state.cursor, c.cursor);
    stream_terminal_deinit(stream);
    terminal_deinit(terminal, general.allocator());
    EXPECT_EQ(pages.live_bytes, 0u);
    EXPECT_EQ(general.live_bytes, 0u);
  }
}

}  // namespace screen_cursor_scroll_test
}  // namespace plinket::terminal

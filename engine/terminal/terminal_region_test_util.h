// Test helpers for the operations on the scroll region's lines and columns:
// cases fed as bytes through a stream over a 10x5 grid of five filled rows,
// each with the text and cursor it leaves.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {

struct EditCase {
  std::string_view name;
  std::string_view input;
  std::vector<std::string> text;
  std::string_view cursor;
  bool margins_mode = false;  // mode 69
};

// Five rows "a" to "e" of "0123456789" shapes on a 10x5 grid first.
inline constexpr std::string_view kFill = "aaaaaaaaaa\r\nbbbbbbbbbb\r\ncccccccccc\r\ndddddddddd\r\neeeeeeeeee";

inline void check_edits(std::span<const EditCase> cases) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    StreamTerminalTest st(10, 5);
    modes_set(st.terminal().modes, Mode::enable_left_and_right_margin, c.margins_mode);
    st.feed(kFill);
    st.feed(c.input);
    EXPECT_EQ(st.text(), c.text);
    EXPECT_EQ(st.cursor(), c.cursor);
    std::vector<std::string> problems = screen_check(st.screen());
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

}  // namespace plinket::terminal

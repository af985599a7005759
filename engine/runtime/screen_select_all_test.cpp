// Select-all's bounds over the screen and its history.
#include "engine/runtime/screen_select_all.h"

#include <gtest/gtest.h>

#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/runtime/terminal_print_message.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::runtime {
namespace {

using terminal::PointTag;

// Turns a pin into column and row counted from the top of the history, so that expected bounds can
// be written as plain numbers instead of page nodes.
std::pair<uint64_t, uint64_t> where(terminal::Screen& screen, terminal::Pin pin) {
  terminal::Point point = terminal::page_list_point_from_pin(screen.pages, PointTag::screen, pin).value();
  return {point.x, point.y};
}

TEST(ScreenSelectAll, FromTheFirstTextToTheLast) {
  struct Case {
    std::string_view text;
    std::optional<std::pair<std::pair<uint64_t, uint64_t>, std::pair<uint64_t, uint64_t>>> bounds;
  };
  // In the third case the tab takes a single cell: tab at 0, space at 1, c at 2 and d at 3, hence
  // the end {3, 1}. In the last, eight newlines make nine rows, of which four leave the 5-row
  // screen, so the "a" on row 2 is found in the history.
  const Case cases[] = {
      {"", std::nullopt},
      {" \t  \n   ", std::nullopt},
      {"  ab  \n\t cd \t", {{{2, 0}, {3, 1}}}},
      {"x", {{{0, 0}, {0, 0}}}},
      {"a  b", {{{0, 0}, {3, 0}}}},
      // Scrolled into the history of a 5-row screen.
      {"\n\n   a\n\n\n\n\n\n", {{{3, 2}, {3, 2}}}},
  };
  for (const Case& c : cases) {
    terminal::TestTerminal t(10, 5);
    ASSERT_TRUE(terminal_print_message(t.terminal, c.text));
    terminal::Screen& screen = *t.terminal.active;
    std::optional<terminal::Selection> all = screen_select_all(screen);
    ASSERT_EQ(all.has_value(), c.bounds.has_value()) << c.text;
    // The assertion above has already matched this with the expected bounds, so none is a pass
    // here.
    if (!all) continue;
    EXPECT_FALSE(all->rectangle);
    EXPECT_EQ(all->tracking, terminal::SelectionTracking::untracked);
    EXPECT_EQ(where(screen, all->untracked.start), c.bounds->first) << c.text;
    EXPECT_EQ(where(screen, all->untracked.end), c.bounds->second) << c.text;
  }
}

}  // namespace
}  // namespace plinket::runtime

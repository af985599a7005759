#include "engine/terminal/tmux/tmux_pane_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {
namespace tmux_pane_state_test {

// An 80 by 24 pane and a list-panes line for it with fields replaced.
class TmuxPaneStateTest : public ::testing::Test {
 protected:
  using Fields = std::vector<std::pair<size_t, std::string_view>>;

  void apply(const Fields& changes) {
    std::vector<std::string> fields = {"%3", "0", "0", "1", "", "", "1", "0", "0", "0", "0", "1", "0",
                                       "0",  "0", "0", "0", "0", "0", "0", "0", "0", "0", "23", ""};
    for (const auto& [index, value] : changes) fields[index] = value;
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : ";") + field;
    auto state = tmux_list_panes_line_parse(line);
    ASSERT_TRUE(state) << line;
    ASSERT_TRUE(tmux_pane_state_apply(t.terminal, *state));
  }

  TestTerminal t{80, 24};
};

TEST_F(TmuxPaneStateTest, CursorMovesOnlyInsideTheScreen) {
  struct Case {
    std::string_view x, y, cursor;
  };
  const Case cases[] = {{"5", "3", "5,3"}, {"79", "23", "79,23"}, {"80", "3", "0,0"}, {"3", "24", "0,0"},
                        {"70000", "1", "0,0"}};
  for (const Case& c : cases) {
    screen_cursor_absolute(*t.terminal.active, 0, 0);
    apply({{1, c.x}, {2, c.y}});
    EXPECT_EQ(probe_state(t.terminal).cursor, c.cursor) << c.x << "," << c.y;
  }
}

TEST_F(TmuxPaneStateTest, CursorShapeByNameOnly) {
  apply({{4, "bar"}});
  EXPECT_EQ(t.terminal.active->cursor.shape, 0u);
  apply({{4, "underline"}});
  EXPECT_EQ(t.terminal.active->cursor.shape, 2u);
  apply({{4, "beam"}});
  EXPECT_EQ(t.terminal.active->cursor.shape, 2u);
  apply({{4, ""}});
  EXPECT_EQ(t.terminal.active->cursor.shape, 2u);
}

TEST_F(TmuxPaneStateTest, AlternateScreenAndItsCursor) {
  apply({{7, "1"}, {1, "2"}, {2, "2"}, {8, "4"}, {9, "5"}});
  EXPECT_EQ(t.terminal.active_key, ScreenKey::alternate);
  EXPECT_EQ(probe_state(t.terminal).cursor, "4,5");
  apply({{7, "0"}, {1, "6"}, {2, "7"}, {8, "80"}, {9, "1"}});
  EXPECT_EQ(t.terminal.active_key, ScreenKey::primary);
  EXPECT_EQ(probe_state(t.terminal).cursor, "6,7");
  EXPECT_EQ(t.terminal.screens.alternate->cursor.x, 4u);
}

TEST_F(TmuxPaneStateTest, FourteenModesFollowTheirFlags) {
  const std::vector<std::pair<size_t, Mode>> flags = {
      {3, Mode::cursor_visible},      {6, Mode::cursor_blinking},     {10, Mode::insert},
      {11, Mode::wraparound},         {12, Mode::keypad_keys},        {13, Mode::cursor_keys},
      {14, Mode::origin},             {15, Mode::mouse_event_any},    {16, Mode::mouse_event_button},
      {17, Mode::mouse_event_normal}, {18, Mode::mouse_format_utf8},  {19, Mode::mouse_format_sgr},
      {20, Mode::focus_event},        {21, Mode::bracketed_paste}};
  modes_set(t.terminal.modes, Mode::reverse_colors, true);
  for (std::string_view value : {"1", "0"}) {
    Fields all;
    for (const auto& [index, mode] : flags) all.emplace_back(index, value);
    apply(all);
    for (const auto& [index, mode] : flags) EXPECT_EQ(modes_get(t.terminal.modes, mode), value == "1") << index;
    EXPECT_TRUE(modes_get(t.terminal.modes, Mode::reverse_colors));
  }
}

TEST_F(TmuxPaneStateTest, ScrollRegionOnlyWhenItIsOne) {
  struct Case {
    std::string_view upper, lower;
    uint16_t top, bottom;
  };
  const Case cases[] = {{"5", "5", 2, 10}, {"6", "5", 2, 10}, {"0", "24", 2, 10}, {"0", "23", 0, 23}, {"4", "9", 4, 9}};
  for (const Case& c : cases) {
    t.terminal.scroll_region.top = 2;
    t.terminal.scroll_region.bottom = 10;
    apply({{22, c.upper}, {23, c.lower}});
    EXPECT_EQ(t.terminal.scroll_region.top, c.top) << c.upper << "," << c.lower;
    EXPECT_EQ(t.terminal.scroll_region.bottom, c.bottom) << c.upper << "," << c.lower;
  }
}

TEST_F(TmuxPaneStateTest, TabStopsAreTheListedColumnsInsideTheScreen) {
  struct Case {
    std::string_view tabs;
    std::vector<uint16_t> stops;
  };
  const Case cases[] = {{"8,16,x,200", {8, 16}}, {"", {}}, {"0,79,", {0, 79}}};
  for (const Case& c : cases) {
    apply({{24, c.tabs}});
    std::vector<uint16_t> stops;
    for (uint16_t col = 0; col < 80; col++) {
      if (tab_stops_get(t.terminal.tabstops, col)) stops.push_back(col);
    }
    EXPECT_EQ(stops, c.stops) << c.tabs;
  }
}

}  // namespace tmux_pane_state_test
}  // namespace plinket::terminal

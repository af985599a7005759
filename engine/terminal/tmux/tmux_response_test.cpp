/*
 * Checks how tmux's answers are read: an answer is split into lines, and a version, a window line
 * or a pane line is parsed from its text. Tables pair a bad line with the exact error expected, so
 * a changed error code is caught too. The pane cases alter one valid line of 25 fields in a single
 * place, which ties a failure to that field or to the field count.
 */
#include "engine/terminal/tmux/tmux_response.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plinket::terminal {
namespace tmux_response_test {

TEST(TmuxResponseTest, LinesAreTrimmedAndBlankOnesSkipped) {
  std::string_view text = "  one\r\n\n \t\r\ntwo  \nthree";
  std::vector<std::string> lines;
  size_t position = 0;
  while (auto line = tmux_response_next_line(text, position)) lines.emplace_back(*line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

// A blank answer is a success that holds no version, while a second word is an error; the viewer
// carries on after the first and stops after the second.
TEST(TmuxResponseTest, VersionIsOneWord) {
  EXPECT_EQ(tmux_version_parse("3.4\n").value(), "3.4");
  EXPECT_EQ(tmux_version_parse("\n").value(), std::nullopt);
  EXPECT_EQ(tmux_version_parse("").value(), std::nullopt);
  EXPECT_EQ(tmux_version_parse("next 3.5").error(), Error::ExtraEntry);
}

TEST(TmuxResponseTest, ListWindowsLines) {
  struct Case {
    std::string_view line;
    std::optional<Error> error;
  };
  // Fields are split at single spaces, so a doubled space makes an empty field: before `@2` the
  // empty window id is refused, before the layout it brings the count to six. The server message
  // has exactly five words, so its form is what fails and not its count.
  const Case cases[] = {
      {"$1 @2 80 24 b25d,80x24,0,0,0", std::nullopt},
      {"$1 @2 80 24", Error::MissingEntry},
      {"$1 @2 80 24 b25d,80x24,0,0,0 extra", Error::ExtraEntry},
      {"$1  @2 80 24 b25d,80x24,0,0,0", Error::FormatError},
      {"$1 @2 80 24  b25d,80x24,0,0,0", Error::ExtraEntry},
      {"no server running on /tmp/tmux-0/default", Error::FormatError},
      {"$ @2 80 24 x", Error::FormatError},
      {"$1 2 80 24 x", Error::FormatError},
      {"$1 @2 8O 24 x", Error::FormatError},
  };
  for (const Case& c : cases) {
    auto parsed = tmux_list_windows_line_parse(c.line);
    if (c.error) {
      ASSERT_FALSE(parsed) << c.line;
      EXPECT_EQ(parsed.error(), *c.error) << c.line;
      continue;
    }
    ASSERT_TRUE(parsed) << c.line;
    EXPECT_EQ(parsed->window_id, 2u);
    EXPECT_EQ(parsed->width, 80u);
    EXPECT_EQ(parsed->height, 24u);
    EXPECT_EQ(parsed->layout, "b25d,80x24,0,0,0");
  }
}

// A list-panes line with field `index` (0-based) replaced.
std::string pane_line(size_t index = 99, std::string_view value = "") {
  std::vector<std::string> fields = {"%3", "4", "5", "1", "bar", "", "1", "0", "6", "7", "1", "1", "0", "1",
                                     "0",  "0", "1", "0", "0",   "1", "0", "1", "0", "23", "8,16"};
  // The default index 99 lies past the 25 fields, so nothing is replaced.
  if (index < fields.size()) fields[index] = value;
  std::string line;
  // The separator is left out while the line is still empty, so field 0 must not be empty: 24
  // fields would come out instead of 25.
  for (const std::string& field : fields) line += (line.empty() ? "" : ";") + field;
  return line;
}

TEST(TmuxResponseTest, ListPanesLineReadsEveryField) {
  std::string line = pane_line();
  auto state = tmux_list_panes_line_parse(line);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->pane_id, 3u);
  EXPECT_EQ(state->cursor_x, 4u);
  EXPECT_EQ(state->cursor_y, 5u);
  EXPECT_TRUE(state->cursor_flag);
  EXPECT_EQ(state->cursor_shape, "bar");
  EXPECT_TRUE(state->cursor_blinking);
  EXPECT_FALSE(state->alternate_on);
  EXPECT_EQ(state->alternate_saved_x, 6u);
  EXPECT_EQ(state->alternate_saved_y, 7u);
  EXPECT_TRUE(state->insert_flag && state->wrap_flag && state->keypad_cursor_flag && state->mouse_button_flag);
  EXPECT_TRUE(state->mouse_sgr_flag && state->bracketed_paste);
  EXPECT_FALSE(state->keypad_flag || state->origin_flag || state->mouse_all_flag || state->focus_flag);
  EXPECT_EQ(state->scroll_region_lower, 23u);
  EXPECT_EQ(state->pane_tabs, "8,16");
  // These values read as an unset flag and not as an error, whereas an empty number field is
  // refused in the next test.
  for (std::string_view value : {"0", "true", ""}) {
    EXPECT_FALSE(tmux_list_panes_line_parse(pane_line(3, value))->cursor_flag) << value;
  }
}

TEST(TmuxResponseTest, ListPanesLineErrors) {
  std::string full = pane_line();
  struct Case {
    std::string line;
    Error error;
  };
  // Cutting at the last `;` leaves 24 fields and adding `;9` makes 26; the other lines keep 25 and
  // spoil one.
  const Case cases[] = {
      {full.substr(0, full.rfind(';')), Error::MissingEntry},
      {full + ";9", Error::ExtraEntry},
      {pane_line(0, "3"), Error::FormatError},
      {pane_line(0, "%"), Error::FormatError},
      {pane_line(8, ""), Error::FormatError},
      {pane_line(23, "x"), Error::FormatError},
  };
  for (const Case& c : cases) {
    auto parsed = tmux_list_panes_line_parse(c.line);
    ASSERT_FALSE(parsed) << c.line;
    EXPECT_EQ(parsed.error(), c.error) << c.line;
  }
}

}  // namespace tmux_response_test
}  // namespace plinket::terminal

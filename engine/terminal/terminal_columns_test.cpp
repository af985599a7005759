/*
 * Feeds escape sequences to a small grid of lettered rows and compares the resulting text and
 * cursor, covering shifts at the margins, plain moves and cursors outside the region.
 */
#include "engine/terminal/terminal_columns.h"

#include <gtest/gtest.h>

#include "engine/terminal/terminal_region_test_util.h"

namespace plinket::terminal {
namespace terminal_columns_test {

TEST(TerminalForwardAndBackIndex, Cases) {
  // Margins in the input are 1-based and inclusive: "2;4r" with "3;6s" is rows 1 to 3 and columns
  // 2 to 5, 0-based. The escape is split from the digit after it because "\x1b9" would be read as
  // one longer hex escape.
  const EditCase cases[] = {
      {"DECFI moves right", "\x1b[2;5H\x1b" "9", {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd",
       "eeeeeeeeee"}, "5,1"},
      {"DECFI on the right margin shifts the region left", "\x1b[2;4r\x1b[3;6s\x1b[3;6H\x1b" "9",
       {"aaaaaaaaaa", "bbbbb bbbb", "ccccc cccc", "ddddd dddd", "eeeeeeeeee"}, "5,2", true},
      {"DECFI on the right margin outside the rows changes nothing", "\x1b[2;3r\x1b[3;6s\x1b[5;6H\x1b" "9",
       {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}, "5,4", true},
      {"DECBI on the left margin shifts the region right", "\x1b[2;4r\x1b[3;6s\x1b[3;3H\x1b" "6",
       {"aaaaaaaaaa", "bb bbbbbbb", "cc ccccccc", "dd ddddddd", "eeeeeeeeee"}, "2,2", true},
      {"DECBI in column 0 on the left margin shifts the screen", "\x1b[2;1H\x1b" "6",
       {" aaaaaaaaa", " bbbbbbbbb", " ccccccccc", " ddddddddd", " eeeeeeeee"}, "0,1"},
      {"DECBI left of the margin moves left", "\x1b[3;6s\x1b[2;2H\x1b" "6",
       {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}, "0,1", true},
  };
  check_edits(cases);
}

TEST(TerminalInsertDeleteColumns, Cases) {
  // Inserting two columns at column 2 pushes the last two letters off the row; deleting two leaves
  // eight letters, with the blanks at the end not spelled out.
  const EditCase cases[] = {
      {"DECIC 2", "\x1b[2;4r\x1b[3;3H\x1b[2'}",
       {"aaaaaaaaaa", "bb  bbbbbb", "cc  cccccc", "dd  dddddd", "eeeeeeeeee"}, "2,2"},
      {"DECDC 2", "\x1b[2;4r\x1b[3;3H\x1b[2'~",
       {"aaaaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd", "eeeeeeeeee"}, "2,2"},
      {"outside the region", "\x1b[2;4r\x1b[5;3H\x1b[2'~",
       {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}, "2,4"},
  };
  check_edits(cases);
}

}  // namespace terminal_columns_test
}  // namespace plinket::terminal

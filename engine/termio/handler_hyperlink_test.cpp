/*
 * Feeds OSC 8 sequences and compares the link held by the cursor of each screen, so a link that
 * lands on the wrong screen shows up as well as a missing one.
 */
#include "engine/termio/handler_hyperlink.h"

#include <gtest/gtest.h>

#include "engine/terminal/terminal.h"
#include "engine/termio/termio_stream_test_util.h"

namespace plinket::termio {
namespace {

// Gives "id|uri" for an explicit id and "#number|uri" for an implicit one. A screen that does not
// exist reads "absent", one without a link "none".
std::string cursor_link(const terminal::Screen* screen) {
  if (screen == nullptr) return "absent";
  const terminal::Hyperlink* link = screen->cursor.hyperlink;
  if (link == nullptr) return "none";
  if (link->kind == terminal::HyperlinkKind::explicit_id)
    return std::string(link->explicit_id) + "|" + std::string(link->uri);
  return "#" + std::to_string(link->implicit_id) + "|" + std::string(link->uri);
}

TEST(HandlerHyperlinkTest, LinksStartOnTheActiveScreen) {
  struct Case {
    std::string input;
    std::string primary;
    std::string alternate;
  };
  // Implicit ids count up from 0, so a second unnamed link gets #1. An empty uri ends the link.
  const Case cases[] = {
      {"\x1b]8;id=a;http://x\x1b\\", "a|http://x", "absent"},
      {"\x1b]8;;http://x\x07", "#0|http://x", "absent"},
      {"\x1b]8;;http://x\x07\x1b]8;;http://y\x07", "#1|http://y", "absent"},
      {"\x1b]8;id=a;http://x\x07\x1b]8;;\x07", "none", "absent"},
      {"\x1b[?1049h\x1b]8;id=b;file:///tmp\x07", "none", "b|file:///tmp"},
  };
  for (const Case& c : cases) {
    StreamFixture f;
    f.feed(c.input);
    EXPECT_EQ(cursor_link(f.t.terminal.screens.primary), c.primary) << c.input;
    EXPECT_EQ(cursor_link(f.t.terminal.screens.alternate), c.alternate) << c.input;
    (void)f.message_texts();
    (void)f.replies();
  }
}

}  // namespace
}  // namespace plinket::termio

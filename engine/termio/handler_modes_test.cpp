#include "engine/termio/handler_modes.h"

#include <gtest/gtest.h>

#include "engine/terminal/terminal.h"
#include "engine/termio/termio_stream_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

constexpr std::string_view kMouseDefault = "mouse:0";

std::string mouse_text() { return "mouse:" + std::to_string(int(terminal::MouseShape::text)); }

TEST(HandlerModesTest, ConfiguredCursorBlinkDefaultKeepsTheModeBit) {
  StreamFixture f;
  f.t.terminal.default_cursor_blink = true;
  f.feed("\x1b[?12l\x1b[?12$p");
  EXPECT_EQ(f.replies(), std::vector<std::string>{"\x1b[?12;1$y"});
  f.t.terminal.default_cursor_blink.reset();
  f.feed("\x1b[?12l\x1b[?12$p");
  EXPECT_EQ(f.replies(), std::vector<std::string>{"\x1b[?12;2$y"});
}

TEST(HandlerModesTest, ScreenSwitchesAreAnnouncedOnlyWhenTheScreenChanges) {
  StreamFixture f;
  f.feed("\x1b[?1049h");
  EXPECT_EQ(f.message_texts(), std::vector<std::string>{R"(status:{"event":"alternate_screen"})"});
  f.feed("\x1b[?1049h");
  EXPECT_TRUE(f.message_texts().empty());
  f.feed("\x1b[?1049l");
  EXPECT_EQ(f.message_texts(), std::vector<std::string>{R"(status:{"event":"primary_screen"})"});
}

TEST(HandlerModesTest, MouseTrackingSendsTheShapeOnlyWhenItChanges) {
  StreamFixture f;
  f.feed("\x1b[?1000h");
  EXPECT_EQ(f.message_texts(), std::vector<std::string>{std::string(kMouseDefault)});
  f.feed("\x1b[?1002h");  // already default
  EXPECT_TRUE(f.message_texts().empty());
  f.feed("\x1b[?1000l");
  EXPECT_EQ(f.message_texts(), std::vector<std::string>{mouse_text()});
  EXPECT_EQ(f.t.terminal.flags.mouse_event, 0u);
}

// The modes, sets and margins that printing depends on reach the
// terminal's plain_print flag through this handler too.
TEST(HandlerModesTest, PrintInputsRefreshThePlainPrintFlag) {
  StreamFixture f;
  EXPECT_TRUE(f.t.terminal.plain_print);
  for (std::string_view off : {"\x1b[?7l", "\x1b[4h", "\x1b(0", "\x1b[?69h\x1b[5;20s"}) {
    f.feed(off);
    EXPECT_FALSE(f.t.terminal.plain_print) << ::testing::PrintToString(std::string(off));
    f.feed("\x1b[?7h\x1b[4l\x1b(B\x1b[?69l");
    EXPECT_TRUE(f.t.terminal.plain_print) << ::testing::PrintToString(std::string(off));
  }
}

TEST(HandlerModesTest, ResettingLeftRightMarginModeWidensTheMargins) {
  StreamFixture f;
  f.feed("\x1b[?69h\x1b[5;20s");
  EXPECT_EQ(f.t.terminal.scroll_region.left, 4);
  f.feed("\x1b[?69l");
  EXPECT_EQ(f.t.terminal.scroll_region.left, 0);
  EXPECT_EQ(f.t.terminal.scroll_region.right, 79);
}

TEST(HandlerModesTest, Mode40ResizesToTheSurfaceGridOnSetAndReset) {
  StreamFixture f;
  f.termio->size = {.screen_width = 1000,
                    .screen_height = 500,
                    .cell_width = 10,
                    .cell_height = 20,
                    .padding_top = 5,
                    .padding_bottom = 5,
                    .padding_right = 5,
                    .padding_left = 5};
  f.feed("\x1b[?40h");
  EXPECT_EQ(f.t.terminal.cols, 99);
  EXPECT_EQ(f.t.terminal.rows, 24);
  // Paddings wider than the surface still leave one cell.
  f.termio->size.screen_width = 8;
  f.feed("\x1b[?40l");
  EXPECT_EQ(f.t.terminal.cols, 1);
}

TEST(HandlerModesTest, ModesThatTheIoThreadAnswersQueueTheirMessages) {
  StreamFixture f;
  f.t.terminal.flags.focused = 1;
  f.t.terminal.flags.visible = 0;
  f.feed("\x1b[?2026h\x1b[?2033h\x1b[?2048h\x1b[?1004h\x1b[20h\x1b[20l");
  std::vector<TermioMessage> queued;
  while (auto message = mailbox_pop(&f.io_mailbox)) queued.push_back(*message);
  using Tag = TermioMessageTag;
  ASSERT_EQ(queued.size(), 6u);
  EXPECT_EQ(queued[0].tag, Tag::sync_output_start);
  EXPECT_EQ(queued[1].tag, Tag::visibility_reply);
  EXPECT_TRUE(termio_message_payload<VisibilityReply>(queued[1]).force);
  EXPECT_FALSE(termio_message_payload<VisibilityReply>(queued[1]).visible);
  EXPECT_EQ(queued[2].tag, Tag::size_reply);
  EXPECT_EQ(termio_message_payload<uint8_t>(queued[2]), 0);
  EXPECT_EQ(queued[3].tag, Tag::focus_change);
  EXPECT_TRUE(termio_message_payload<bool>(queued[3]));
  EXPECT_EQ(queued[4].tag, Tag::linefeed_mode);
  EXPECT_TRUE(termio_message_payload<bool>(queued[4]));
  EXPECT_FALSE(termio_message_payload<bool>(queued[5]));
  // Resetting them asks nothing more.
  f.feed("\x1b[?2026l\x1b[?2033l\x1b[?2048l\x1b[?1004l");
  EXPECT_TRUE(f.replies().empty());
}

TEST(HandlerModesTest, ModeReports) {
  struct Case {
    std::string_view input;
    std::string_view reply;
  };
  const Case cases[] = {
      {"\x1b[1$p", "\x1b[1;4$y"},          // permanently reset ANSI mode
      {"\x1b[?9999$p", "\x1b[?9999;0$y"},  // no such DEC mode
      {"\x1b[9999$p", "\x1b[9999;0$y"},    // no such ANSI mode
      {"\x1b[?7$p", "\x1b[?7;1$y"},        // wraparound, set by default
      {"\x1b[4$p", "\x1b[4;2$y"},          // insert
  };
  for (const Case& c : cases) {
    StreamFixture f;
    f.feed(c.input);
    EXPECT_EQ(f.replies(), std::vector<std::string>{std::string(c.reply)}) << ::testing::PrintToString(c.input);
  }
}

TEST(HandlerModesTest, RestoreAppliesTheSavedValueWithItsEffect) {
  StreamFixture f;
  f.feed("\x1b[?1000h\x1b[?1000s\x1b[?1000l");
  (void)f.message_texts();
  f.feed("\x1b[?1000r");
  EXPECT_EQ(f.message_texts(), std::vector<std::string>{std::string(kMouseDefault)});
  EXPECT_NE(f.t.terminal.flags.mouse_event, 0u);
}

}  // namespace
}  // namespace plinket::termio

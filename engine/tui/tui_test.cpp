#include "engine/tui/tui.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/tui/tui_clipboard.h"
#include "engine/tui/tui_output_test_util.h"

namespace plinket::tui {
namespace {

using TuiTest = test::TuiOutputFixture;

TEST_F(TuiTest, ResizeMakesBlankScreensAndClearsTheArea) {
  tui.cursor_row = 2;
  tui.caps.width_method = TuiWidthMethod::unicode;
  ASSERT_TRUE(tui_resize(tui, allocator, out.writer, {3, 4, 40, 30}));
  EXPECT_EQ(take(), "\x1bM\x1bM\r\x1b[m\x1b[J\x1b[?25l");
  EXPECT_EQ(tui.screen.width, 4);
  EXPECT_EQ(tui.screen.height, 3);
  EXPECT_EQ(tui.screen.width_pix, 40);
  EXPECT_EQ(tui.screen.width_method, TuiWidthMethod::unicode);
  ASSERT_EQ(tui.screen.cells.size(), 12u);
  EXPECT_EQ(tui.screen.cells[11].grapheme, " ");
  EXPECT_EQ(tui.screen.cells[11].width, 1);
  ASSERT_EQ(tui.screen_last.cells.size(), 12u);
  EXPECT_EQ(tui.screen_last.cells[5].grapheme.view(), " ");
  EXPECT_EQ(tui.cursor_row, 0);

  tui.alt_screen = true;
  ASSERT_TRUE(tui_resize(tui, allocator, out.writer, {0, 0, 0, 0}));
  EXPECT_EQ(take(), "\x1b[H\x1b[m\x1b[J\x1b[?25l");
  EXPECT_TRUE(tui.screen.cells.empty());
  EXPECT_TRUE(tui.screen_last.cells.empty());
}

TEST_F(TuiTest, ResizeOutOfMemoryKeepsTheOldScreens) {
  ASSERT_TRUE(tui_resize(tui, allocator, out.writer, {2, 2, 0, 0}));
  take();
  // The cells, the arena and the arena's first block.
  for (size_t failing = 0; failing < 3; failing++) {
    FailingAllocator failing_allocator;
    failing_allocator.fail_index = failing;
    auto resized = tui_resize(tui, failing_allocator.allocator(), out.writer, {5, 5, 0, 0});
    ASSERT_FALSE(resized) << failing;
    EXPECT_EQ(resized.error(), Error::OutOfMemory);
    EXPECT_EQ(failing_allocator.live_bytes, 0u) << failing;
    EXPECT_EQ(tui.screen.width, 2);
    EXPECT_EQ(tui.screen_last.cells.size(), 4u);
    EXPECT_EQ(take(), "");
  }
}

TEST_F(TuiTest, ResetUndoesOnlyWhatWasSwitchedOn) {
  EXPECT_TRUE(tui_reset_state(tui, {}, out.writer));
  EXPECT_EQ(take(), "\x1b[?25h\x1b[m\r\x1b[J");

  // Inline, three lines below the first drawn one.
  tui.cursor_row = 3;
  EXPECT_TRUE(tui_reset_state(tui, {}, out.writer));
  EXPECT_EQ(take(), "\x1b[?25h\x1b[m\r\x1bM\x1bM\x1bM\x1b[J");

  tui.cursor_row = 0;
  tui.screen.cursor_shape = TuiCursorShape::beam;
  tui.kitty_keyboard_pushed = tui.mouse = tui.bracketed_paste = tui.alt_screen = true;
  tui.color_scheme_reports = tui.in_band_resize = true;
  tui.fg_color_set = tui.bg_color_set = tui.cursor_color_set = true;
  EXPECT_TRUE(tui_reset_state(tui, {}, out.writer));
  EXPECT_EQ(take(),
            "\x1b[?25h\x1b[m\x1b[0 q\x1b[<u\x1b[?1002;1003;1004;1006;1016l\x1b[?2004l"
            "\x1b[H\x1b[J\x1b[?1049l\x1b[?2031l\x1b[?2048l\x1b]110\x1b\\\x1b]111\x1b\\\x1b]112\x1b\\");
  EXPECT_FALSE(tui.kitty_keyboard_pushed || tui.bracketed_paste || tui.alt_screen || tui.color_scheme_reports ||
               tui.in_band_resize || tui.fg_color_set || tui.bg_color_set || tui.cursor_color_set);
}

TEST_F(TuiTest, ResetFreesTheScreensEvenWhenAWriteFails) {
  FailingAllocator counting;
  ASSERT_TRUE(tui_resize(tui, counting.allocator(), out.writer, {4, 4, 0, 0}));
  uint8_t tiny[4];
  ByteWriter full = byte_writer_fixed(tiny);
  auto reset = tui_reset_state(tui, {counting.allocator(), true}, full);
  EXPECT_FALSE(reset);
  EXPECT_EQ(counting.live_bytes, 0u);
  EXPECT_TRUE(tui.screen.cells.empty());
}

TEST_F(TuiTest, MouseModes) {
  EXPECT_TRUE(tui_set_mouse_mode(tui, out.writer, true));
  EXPECT_EQ(take(), "\x1b[?1002;1003;1004;1006h");
  EXPECT_TRUE(tui.mouse);
  EXPECT_FALSE(tui.pixel_mouse_reports);
  tui.caps.pixel_mouse = true;
  EXPECT_TRUE(tui_set_mouse_mode(tui, out.writer, true));
  EXPECT_EQ(take(), "\x1b[?1002;1003;1004;1016h");
  EXPECT_TRUE(tui.pixel_mouse_reports);
  EXPECT_TRUE(tui_set_mouse_mode(tui, out.writer, false));
  EXPECT_EQ(take(), "\x1b[?1002;1003;1004;1006;1016l");
}

TEST_F(TuiTest, ColorSchemeTitleAndClipboard) {
  EXPECT_TRUE(tui_subscribe_color_scheme(tui, out.writer));
  EXPECT_EQ(take(), "\x1b[?996n\x1b[?2031h");
  EXPECT_TRUE(tui.color_scheme_reports);

  EXPECT_TRUE(tui_write_osc(out.writer, "build \xe2\x9c\x93"));
  EXPECT_EQ(take(), "\x1b]2;build \xe2\x9c\x93\x1b\\");

  struct Case {
    std::string_view text, encoded;
  };
  for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                        Case{"\xff\xfe?>", "//4/Pg=="}}) {
    EXPECT_TRUE(tui_copy_to_clipboard(out.writer, c.text, allocator));
    EXPECT_EQ(take(), "\x1b]52;c;" + std::string(c.encoded) + "\x1b\\");
  }
  FailingAllocator failing;
  failing.fail_index = 0;
  auto copied = tui_copy_to_clipboard(out.writer, "text", failing.allocator());
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error(), Error::OutOfMemory);
  EXPECT_EQ(take(), "");
}

TEST_F(TuiTest, SubscribeLeavesTheFlagOffWhenTheWriteFails) {
  uint8_t tiny[4];
  ByteWriter full = byte_writer_fixed(tiny);
  EXPECT_FALSE(tui_subscribe_color_scheme(tui, full));
  EXPECT_FALSE(tui.color_scheme_reports);
}

TEST_F(TuiTest, CursorQueriesExpireAfterASecond) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t now_ns = uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);
  tui.cpr_queries_pending = 2;
  tui.cpr_query_time = now_ns;
  EXPECT_EQ(tui_cpr_pending(tui), 2u);
  tui.cpr_query_time = now_ns - 1'000'000'000u;
  EXPECT_EQ(tui_cpr_pending(tui), 0u);
  EXPECT_EQ(tui.cpr_queries_pending, 0u);
}

}  // namespace
}  // namespace plinket::tui

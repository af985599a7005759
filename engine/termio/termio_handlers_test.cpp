/*
 * Posts messages to a surface whose pty echoes its input, then checks the echoed replies, the
 * terminal's state and the messages sent to the surface. Echoed control bytes show in caret form,
 * so a form feed reads as ^L and an escape as ^[. Each case builds its own EchoSurface, so no
 * modes, images or grants carry over between cases.
 */
#include "engine/termio/termio_handlers.h"

#include <gtest/gtest.h>

#include "engine/runtime/kitty_clipboard_record.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/echo_surface_test_util.h"

namespace plinket::termio {
namespace {

using TermioHandlersTest = SurfaceTest;

// Counts the active screen's images only, so the alternate case looks at the alternate screen's
// own store.
size_t image_count(terminal::Terminal& terminal) { return terminal.active->images.images.count; }

// Transmits and shows one pixel of 24-bit colour: three bytes, which base64 carries in four
// characters.
constexpr std::string_view kImage = "\x1b_Ga=T,f=24,s=1,v=1;AAAA\x1b\\";

TEST_F(TermioHandlersTest, ClearScreenKeepsWhatTheCursorPlaceAsks) {
  struct Case {
    std::string_view name;
    std::string output;
    bool history;
    std::string_view screen;  // first row after the clear
    std::string_view received;
    size_t images;  // after the clear
  };
  // The image stays in the alternate case because the clear returns at once, and in the prompt
  // case because that path ends before the deletion.
  const std::string image(kImage);
  const Case cases[] = {
      {"alternate", "\x1b[?1049h" + image + "xyz", false, "xyz", "", 1},
      // The shell redraws its prompt on the form feed.
      {"prompt", image + "old\r\n\x1b]133;A\x07$ ", false, "", "^L", 1},
      {"row 0", image + "\rabc", false, "abc", "", 0},
      {"rows above", image + "\r\none\r\ntwo\r\nthree", false, "three", "", 0},
  };
  for (const Case& c : cases) {
    EchoSurface e;
    // Gives every case an empty screen with the cursor at the top left, on which the row positions
    // in the table depend.
    e.s.feed("\x1b[H\x1b[2J");
    e.s.feed(c.output);
    // Without an image before the clear, a count of 0 after it would prove nothing.
    ASSERT_EQ(e.s.with_terminal(image_count), 1u) << c.name;
    e.s.post(termio_message(TermioMessageTag::clear_screen, c.history));
    EXPECT_EQ(e.received(), c.received) << c.name;
    std::string screen = e.s.screen();
    // Only as much of the first row is compared as the case gives; the prompt case gives no text
    // and rests on the form feed and the image count.
    EXPECT_EQ(screen.substr(0, screen.find('\n')).substr(0, c.screen.size()), c.screen) << c.name << "\n" << screen;
    EXPECT_EQ(e.s.with_terminal(image_count), c.images) << c.name;
  }
}

// Also at a prompt, where the screen itself would go into the history.
TEST_F(TermioHandlersTest, ClearScreenWithHistoryEmptiesTheScrollback) {
  struct Case {
    std::string_view after;
    std::string_view received;
  } cases[] = {{"", ""}, {"\x1b]133;A\x07$ ", "^L"}};
  for (const Case& c : cases) {
    EchoSurface e;
    // More lines than the screen has rows, so the oldest scroll into the history.
    for (int i = 0; i < 100; ++i) e.s.feed("line\r\n");
    e.s.feed(c.after);
    // Rows beyond the visible ones are the scrollback.
    auto history = [](terminal::Terminal& t) { return t.active->pages.total_rows - t.rows; };
    ASSERT_GT(e.s.with_terminal(history), 0u);
    e.s.post(termio_message(TermioMessageTag::clear_screen, true));
    EXPECT_EQ(e.received(), c.received);
    EXPECT_EQ(e.s.with_terminal(history), 0u) << c.received;
  }
}

TEST_F(TermioHandlersTest, SizeReportsNeverCountLessThanOneCell) {
  EchoSurface e;
  // Cells larger than the area.
  e.s.termio->size = {.screen_width = 50, .screen_height = 50, .cell_width = 100, .cell_height = 100};
  // Style 3 asks for the area in characters. 50 / 100 is 0 in whole numbers, yet the reply must
  // give 1 row and 1 column.
  e.s.post(termio_message(TermioMessageTag::size_reply, uint8_t{3}));
  EXPECT_EQ(e.received(), "^[[8;1;1t");
}

TEST_F(TermioHandlersTest, FocusIsReportedOnlyToAProgramThatAskedForIt) {
  for (bool asked : {false, true}) {
    EchoSurface e;
    // Setting the mode reports the current focus at once.
    if (asked) e.s.feed("\x1b[?1004h");
    e.s.post(termio_message(TermioMessageTag::focus_change, false));
    e.s.post(termio_message(TermioMessageTag::focus_change, true));
    std::string expected;
    if (asked) {
      // The first report depends on the terminal's own focus flag, so it is predicted from there;
      // the two posted changes follow in order.
      bool focused = e.s.with_terminal([](terminal::Terminal& t) { return t.flags.focused != 0; });
      expected = std::string(focused ? "^[[I" : "^[[O") + "^[[O^[[I";
    }
    EXPECT_EQ(e.received(), expected) << asked;
  }
}

TEST_F(TermioHandlersTest, AGrantedReadStaysGrantedForLaterReads) {
  EchoSurface e;
  // Allocated on the heap because the message takes the bytes over together with their allocator;
  // the test does not free them.
  auto name = c_allocator().alloc_array<uint8_t>(2);
  name[0] = 'p';
  name[1] = 'w';
  e.s.post(termio_message(TermioMessageTag::grant_clipboard_read, OwnedBytes{c_allocator(), name.data(), name.size()}));
  EXPECT_EQ(e.received(), "");
  // Name "app" and pw "pw" in base64, asking for text/plain.
  const std::string read = "\x1b]5522;type=read:id=r:name=YXBw:pw=cHc=;dGV4dC9wbGFpbg==\x1b\\";
  e.s.feed(read);
  e.s.feed(read);
  int granted = 0, reads = 0;
  // Ends once 200 ms pass without a message; messages of other kinds are skipped.
  while (auto message = e.s.next_message(std::chrono::milliseconds(200))) {
    if (message->tag != runtime::SurfaceMessageTag::kitty_clipboard_read) continue;
    reads++;
    granted += message->kitty_clipboard_read->granted ? 1 : 0;
    // The record belongs to whoever takes the message, so it is freed here, after its granted flag
    // has been read.
    runtime::kitty_clipboard_read_record_free(message->kitty_clipboard_read);
  }
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(granted, 2);
}

}  // namespace
}  // namespace plinket::termio

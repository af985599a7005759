/*
 * Types raw bytes at a running reader and checks the events that leave its queue. Tests set fields
 * of the loop or the Tui before `start`, since the reader uses them from then on. The reader
 * handles bytes in order, so once a key has come out, everything typed before it has been acted on
 * and its effects can be checked. The retry test needs no reader and calls `tui_read_retry`
 * directly.
 */
#include "engine/tui/tui_input_loop.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/tui/tui_reader_test_util.h"

namespace plinket::tui {
namespace {

using TuiInputLoopTest = test::ReaderFixture;

TEST_F(TuiInputLoopTest, DeliversKeysWithTheirText) {
  start();
  // Parameter 5 means modifier bits 5 - 1 = 4, which is ctrl.
  type("\x1b[1;5Ax\xc3\xa9");
  TuiKey up = next_key();
  EXPECT_EQ(up.codepoint, tui_key::up);
  EXPECT_EQ(up.mods.bits, TuiKeyMods::ctrl);
  TuiKey x = next_key();
  EXPECT_EQ(x.text, "x");
  EXPECT_EQ(x.text->data(), loop->key_text);  // copied into the ring
  EXPECT_EQ(next_key().text, "\xc3\xa9");

  type("\x1b");
  EXPECT_EQ(next_key().codepoint, tui_key::escape);
}

TEST_F(TuiInputLoopTest, CarriesASplitSequenceOver) {
  start();
  type("\x1b[1;");
  // Makes the two halves arrive in separate reads; typed back to back they could come in one, and
  // nothing would be carried over.
  wait_until_read();
  type("5A");
  TuiKey up = next_key();
  EXPECT_EQ(up.codepoint, tui_key::up);
  EXPECT_EQ(up.mods.bits, TuiKeyMods::ctrl);

  // A character whose bytes arrive in two reads is one key.
  type("\xc3");
  wait_until_read();
  type("\xa9");
  TuiKey e = next_key();
  EXPECT_EQ(e.codepoint, U'\u00e9');
  EXPECT_EQ(e.text, "\xc3\xa9");
}

TEST_F(TuiInputLoopTest, AnswersToCapabilityQueries) {
  tui.queries_done = false;
  start();
  // Columns 2 and 3 arrive as F3 with shift and with alt and are taken as probe answers. Column 1
  // gives no modifiers, so it passes through as a plain F3, which also shows that the answers
  // before it were handled.
  type("\x1b[1;2R\x1b[1;3R\x1b[?2031;1$y\x1b_Gi=1;OK\x1b\\\x1b[?1u\x1b[1;1R");
  EXPECT_EQ(next_key().codepoint, tui_key::f1 + 2);  // a terminal that ignored the probe
  EXPECT_TRUE(tui.caps.explicit_width);
  EXPECT_TRUE(tui.caps.scaled_text);
  EXPECT_EQ(tui.caps.width_method, TuiWidthMethod::unicode);
  EXPECT_EQ(tui.screen.width_method, TuiWidthMethod::unicode);
  EXPECT_TRUE(tui.caps.color_scheme_updates);
  EXPECT_TRUE(tui.caps.kitty_graphics);
  EXPECT_TRUE(tui.caps.kitty_keyboard);

  // The device attributes end the query phase, so the bytes that set `explicit_width` above are
  // now Shift+F3.
  type("\x1b[?62c\x1b[1;2R");
  TuiKey f3 = next_key();
  EXPECT_TRUE(tui.queries_done);
  EXPECT_EQ(f3.codepoint, tui_key::f1 + 2);
  EXPECT_EQ(f3.mods.bits, TuiKeyMods::shift);
}

TEST_F(TuiInputLoopTest, InBandSizesReplaceTheSignal) {
  start();
  tui_winsize_callback(loop.get());
  auto signalled = next();
  ASSERT_TRUE(signalled);
  EXPECT_EQ(signalled->kind, TuiEventKind::window_size);

  // The report gives height before width, so 600;1000 becomes `x_pixel` 1000 and `y_pixel` 600.
  type("\x1b[48;30;100;600;1000t");
  auto reported = next();
  ASSERT_TRUE(reported);
  EXPECT_EQ(std::get<TuiWinsize>(reported->payload), (TuiWinsize{30, 100, 1000, 600}));
  EXPECT_TRUE(tui.in_band_resize);
  tui_winsize_callback(loop.get());
  type("q");
  EXPECT_EQ(next_key().codepoint, U'q');  // no size event before it
}

TEST_F(TuiInputLoopTest, PixelMouseReportsBecomeCells) {
  tui.pixel_mouse_reports = true;
  ByteWriterGrowing out{c_allocator()};
  // Cells are 800 / 80 = 10 wide and 480 / 24 = 20 high. The report's 26;46 is zero-based 25;45:
  // column 2 offset 5, row 2 offset 5.
  ASSERT_TRUE(tui_resize(tui, allocator, out.writer, {24, 80, 800, 480}));
  byte_writer_growing_free(out);
  start();
  type("\x1b[<0;26;46M");
  auto event = next();
  ASSERT_TRUE(event);
  ASSERT_EQ(event->kind, TuiEventKind::mouse);
  EXPECT_EQ(event->mouse().col, 2);
  EXPECT_EQ(event->mouse().xoffset, 5);
  EXPECT_EQ(event->mouse().row, 2);
  EXPECT_EQ(event->mouse().yoffset, 5);
  tui_free_screens(tui, allocator);
}

TEST_F(TuiInputLoopTest, DropsKindsTheApplicationDoesNotTake) {
  loop->delivered_kinds = kTuiThemeBrowserKinds;
  start();
  type("\x1b[I\x1b]52;c;aGk=\x07k");
  EXPECT_EQ(next_key().codepoint, U'k');
}

TEST_F(TuiInputLoopTest, ClipboardReplyArrivesAsPaste) {
  start();
  type("\x1b]52;c;aGVsbG8=\x07");
  auto event = next();
  ASSERT_TRUE(event);
  ASSERT_EQ(event->kind, TuiEventKind::paste);
  const TuiPaste paste = std::get<TuiPaste>(event->payload);
  EXPECT_EQ(paste.view(), "hello");
  // The test is the receiver here and frees the block with its exact size.
  allocator.free(paste.data, paste.size, 1);
}

TEST_F(TuiInputLoopTest, StopClosesTheQueue) {
  start();
  tui_loop_stop(*loop);
  // The reader ends with `Canceled`, which it turns into `Closed` for the queue.
  EXPECT_EQ(event_queue_pop(loop->queue).error(), Error::Closed);
  EXPECT_EQ(event_queue_push(loop->queue, TuiEvent{}).error(), Error::Closed);
}

TEST_F(TuiInputLoopTest, AHungUpTerminalEndsInput) {
  start();
  close(master);
  master = -1;
  auto ended = event_queue_pop(loop->queue);
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error(), Error::EndOfStream);
  tui_loop_stop(*loop);  // the reader already ended by itself
}

TEST(TuiReadRetryTest, RetriesEightTimesThenGivesUp) {
  auto loop = std::make_unique<TuiLoop>();
  loop->cancel_fd = eventfd(0, EFD_CLOEXEC);
  uint8_t count = 0;
  EXPECT_EQ(tui_read_retry(count, *loop, Error::Unexpected).error(), Error::Unexpected);
  EXPECT_EQ(count, 0);
  // Waits in real time, about one second over the eight rounds.
  for (int i = 0; i < 8; i++) EXPECT_TRUE(tui_read_retry(count, *loop, Error::InputOutput)) << i;
  EXPECT_EQ(tui_read_retry(count, *loop, Error::InputOutput).error(), Error::InputOutput);

  count = 0;
  const uint64_t one = 1;
  // Makes the descriptor readable, so the next wait ends at once as a cancellation although a
  // retry was still allowed.
  ASSERT_EQ(write(loop->cancel_fd, &one, sizeof one), ssize_t(sizeof one));
  EXPECT_EQ(tui_read_retry(count, *loop, Error::WouldBlock).error(), Error::Canceled);
  close(loop->cancel_fd);
}

}  // namespace
}  // namespace plinket::tui

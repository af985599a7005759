/*
 * Feeds raw program output to a termio stream and checks the effects: replies in the io mailbox,
 * wake-ups, messages to the host and the renderer, and text on the screen. Every test builds its
 * own StreamFixture and calls `feed` on its own thread, so the effects are there to inspect on
 * return. The helpers that read replies, messages and wake-ups also clear them, so a later check
 * sees only what came after the earlier one. Time moves only when a test sets `g_test_clock_ms`.
 */
#include "engine/termio/termio_stream.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/runtime/inspector.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/termio/termio_stream_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

using runtime::SurfaceMessageTag;

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(TermioStreamTest, TenPrimaryAttributeRequestsQueueTenRepliesAndWakeTheIoThreadOnce) {
  StreamFixture f;
  f.feed(repeat("\x1b[c", 10));
  EXPECT_EQ(f.replies(), std::vector<std::string>(10, "\x1b[?62;22;52c"));
  // An eventfd adds up its notifies until read, so a wake-up for each reply would show as 10 here.
  // Reading sets the count back to zero for the check after the next chunk.
  EXPECT_EQ(StreamFixture::wakeups(f.io_wakeup), 1u);
  EXPECT_FALSE(f.handler().termio_messaged);
  // A chunk without replies wakes nobody.
  f.feed("plain");
  EXPECT_EQ(StreamFixture::wakeups(f.io_wakeup), 0u);
}

TEST(TermioStreamTest, DeviceAttributeReplies) {
  StreamFixture f;
  // Denying clipboard writes takes the 52 out of the primary reply: `62;22;52` in the test above,
  // `62;22` here.
  f.handler().clipboard_write = ClipboardWritePolicy::deny;
  f.feed("\x1b[c\x1b[>c");
  EXPECT_EQ(f.replies(), (std::vector<std::string>{"\x1b[?62;22c", "\x1b[>1;10;0c"}));
  std::string log = capture_log([&] { f.feed("\x1b[=c"); });
  EXPECT_NE(log.find("unimplemented device attributes req: .tertiary"), std::string::npos) << log;
  EXPECT_TRUE(f.replies().empty());
}

// The shared encoder answers; only the route differs.
TEST(TermioStreamTest, DecrqssAnswersAsTheTerminalHandlerDoes) {
  StreamFixture f;
  terminal::TestTerminal plain{80, 24};
  terminal::TerminalStream reference;
  reference.handler.terminal = &plain.terminal;
  std::vector<std::string> expected;
  reference.handler.callbacks.userdata = &expected;
  reference.handler.callbacks.write = [](terminal::StreamTerminalHandler& h, std::span<const uint8_t> bytes) {
    static_cast<std::vector<std::string>*>(h.callbacks.userdata)->emplace_back(bytes.begin(), bytes.end());
  };
  constexpr std::string_view kInput = "\x1bP$qm\x1b\\\x1bP$qr\x1b\\";
  terminal::stream_next_slice(reference, kInput);
  f.feed(kInput);
  // Without this count, two empty lists would compare equal and the test would pass with no reply
  // at all.
  EXPECT_EQ(expected.size(), 2u);
  EXPECT_EQ(f.replies(), expected);
  terminal::stream_terminal_deinit(reference);
}

TEST(TermioStreamTest, EveryChunkWakesTheRendererAndCursorBlinkResetsAreSpaced) {
  StreamFixture f;
  // Even an empty chunk wakes the renderer, and at time 0 it queues the first blink reset. The
  // next needs more than 500 ms: 300 adds none, 501 does.
  f.feed("");
  EXPECT_EQ(StreamFixture::wakeups(f.renderer_wakeup), 1u);
  g_test_clock_ms = 300;
  f.feed("a");
  EXPECT_EQ(StreamFixture::wakeups(f.renderer_wakeup), 1u);
  EXPECT_EQ(f.renderer_mailbox.len, 1u);
  g_test_clock_ms = 501;
  f.feed("b");
  ASSERT_EQ(f.renderer_mailbox.len, 2u);
  EXPECT_EQ(mailbox_pop(&f.renderer_mailbox)->tag, runtime::RendererMessageTag::reset_cursor_blink);
}

TEST(TermioStreamTest, FullRendererMailboxLosesOnlyTheReset) {
  StreamFixture f;
  for (uint32_t i = 0; i < kBlockingQueueCapacity; ++i) {
    renderer_mailbox_push(&f.renderer_mailbox, runtime::RendererMessage{}, kPushInstant);
  }
  // The reset finds no room and is given up without waiting, while the text still prints.
  f.feed("x");
  EXPECT_EQ(terminal::probe_state(f.t.terminal).rows[0].substr(0, 1), "x");
  while (mailbox_pop(&f.renderer_mailbox)) {
  }
  // The lost reset still counts as made at time 0, so 500 is too early for another and 501 is not.
  g_test_clock_ms = 500;
  f.feed("y");
  EXPECT_EQ(f.renderer_mailbox.len, 0u);
  g_test_clock_ms = 501;
  f.feed("z");
  EXPECT_EQ(f.renderer_mailbox.len, 1u);
}

struct Recorder {
  std::string bytes;
  static void record(void* userdata, terminal::Terminal&, uint8_t byte) {
    static_cast<Recorder*>(userdata)->bytes.push_back(char(byte));
  }
};

TEST(TermioStreamTest, SplitCharacterPrintsOnceWithAndWithoutARecorder) {
  for (bool attached : {false, true}) {
    StreamFixture f;
    Recorder recorder;
    runtime::Inspector inspector{&recorder, Recorder::record};
    if (attached) f.renderer.inspector = &inspector;
    f.feed("a\xc3");
    // The literal is split because a hex escape takes every hex digit that follows, and `b` is
    // one.
    f.feed("\xa9" "b\x1b[1m");
    EXPECT_EQ(terminal::probe_state(f.t.terminal).rows[0].substr(0, 4), "a\xc3\xa9" "b") << attached;
    // Three cells for a, é and b; a character printed again, or a stray half of it, would move the
    // cursor further.
    EXPECT_EQ(f.t.terminal.active->cursor.x, 3) << attached;
    if (attached) {
      EXPECT_EQ(recorder.bytes, "a\xc3\xa9" "b\x1b[1m");
    }
  }
}

TEST(TermioStreamTest, BellWaitsForRoomWithTheMutexReleased) {
  StreamFixture f;
  for (uint32_t i = 0; i < kBlockingQueueCapacity; ++i) {
    blocking_queue_push(&f.app, runtime::AppMessage{}, kPushInstant);
  }
  std::atomic<bool> took_mutex{false};
  // The pop comes after the lock, so room appears only if the waiting `feed` lets go of the mutex;
  // otherwise both threads would hang.
  std::thread main_thread([&] {
    futex_mutex_lock(&f.mutex);
    took_mutex = true;
    futex_mutex_unlock(&f.mutex);
    mailbox_pop(&f.app);
  });
  f.feed("\a");
  main_thread.join();
  EXPECT_TRUE(took_mutex);
  // The other thread has been joined, so a failed try means the mutex was taken again before
  // `feed` returned.
  EXPECT_FALSE(futex_mutex_try_lock(&f.mutex));
  std::vector<runtime::SurfaceMessage> messages = f.messages();
  // One message was popped and the bell took its place, so the count is back at capacity with the
  // bell last.
  ASSERT_EQ(messages.size(), kBlockingQueueCapacity);
  EXPECT_EQ(messages.back().tag, SurfaceMessageTag::ring_bell);
}

// A dropped message frees what it carries: the kitty read's record here,
// which the fixture's allocator would find still live.
TEST(TermioStreamTest, MessagesAreDroppedOnceClosingAndTheNextBytesApply) {
  StreamFixture f;
  for (uint32_t i = 0; i < kBlockingQueueCapacity; ++i) {
    blocking_queue_push(&f.app, runtime::AppMessage{}, kPushInstant);
  }
  // Set before feeding, since nothing drains the app mailbox here and the bell would otherwise be
  // retried forever.
  f.closing = true;
  f.feed("\a\x1b]5522;type=read;dGV4dC9wbGFpbg==\aok");
  EXPECT_EQ(terminal::probe_state(f.t.terminal).rows[0].substr(0, 2), "ok");
  EXPECT_EQ(f.app.len, kBlockingQueueCapacity);
  EXPECT_FALSE(futex_mutex_try_lock(&f.mutex));
}

// Text reaches the io handler without vt; a run that fails is logged as vt
// logs its action, and the stream goes on.
TEST(TermioStreamTest, FailedTextRunIsLoggedAsPrintSlice) {
  StreamFixture f;
  f.t.pages.fail_index = f.t.pages.allocations;
  f.t.general.fail_index = f.t.general.allocations;
  // Each line wraps onto a new row until growing the list needs memory.
  const std::string line(81, 'x');
  const std::string log = capture_log([&] {
    // 20000 runs of 81 cells fill 20250 rows of 80 columns.
    for (int i = 0; i < 20000; ++i) f.feed(line);
  });
  f.t.pages.fail_index = SIZE_MAX;
  f.t.general.fail_index = SIZE_MAX;
  ASSERT_FALSE(log.empty());
  // Later runs may fail too, so only the first logged line is compared.
  EXPECT_EQ(log.substr(0, log.find('\n') + 1),
            "warning(io_handler): error handling VT action action=.print_slice err=error.OutOfMemory\n");
}

}  // namespace
}  // namespace plinket::termio

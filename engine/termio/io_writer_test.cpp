/*
 * Tests the pty writer against a pipe that stands in for the pty, with the test itself running the
 * loop. With room in the pipe, writes finish inside the queueing call; after fill_pipe they stay
 * queued, so their lengths and order can be inspected. written() then drains the pipe while
 * running the loop and returns what came after the filler. Some tests take the submission off the
 * loop and call the callback themselves, to choose its result.
 */
#include "engine/termio/io_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/termio/io_message.h"
#include "engine/termio/io_thread.h"

namespace plinket::termio {
namespace {

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// An io thread's data on a loop that the test runs, writing into a pipe.
struct WriterFixture : ::testing::Test {
  FailingAllocator allocator;
  std::unique_ptr<IoThread> io = std::make_unique<IoThread>();
  terminal::TestTerminal t{20, 5};
  FutexMutex mutex;
  runtime::RendererState renderer;
  Termio termio;
  IoThreadData data;
  int pipe_fds[2] = {-1, -1};

  void SetUp() override {
    ASSERT_TRUE(io_thread_init(io.get()));
    // Non-blocking at both ends: a write to the full pipe gives EAGAIN, which sends the request to
    // the loop, and read_pipe stops at an empty pipe instead of hanging.
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK), 0);
    renderer.mutex = &mutex;
    renderer.terminal = &t.terminal;
    data.allocator = allocator.allocator();
    data.loop = &io->loop;
    data.io = io.get();
    data.termio = &termio;
    data.renderer_state = &renderer;
    data.pty_fd = pipe_fds[1];
    data.writes_at_once = true;
  }
  void TearDown() override {
    // The loop goes first, since queued requests contain completions it may still refer to. Only
    // after the requests are freed can the byte count show a leak.
    io_thread_deinit(io.get());
    io_writer_deinit(data.writer, allocator.allocator());
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    EXPECT_EQ(allocator.live_bytes, 0u);
  }

  std::vector<size_t> queued_lengths() {
    std::vector<size_t> lengths;
    for (PtyWriteRequest* r = data.writer.head; r != nullptr; r = r->next) lengths.push_back(r->len);
    return lengths;
  }

  // Fills the pipe, as a program that reads none of its input leaves the
  // pty, so that writes wait in the queue; `written` skips the filler.
  void fill_pipe() {
    // A pipe takes a write of up to 4096 bytes whole or not at all, so the large writes can stop
    // with some room left. The single bytes use that up, and then not even a short request fits.
    const std::string filler(4096, '.');
    ssize_t n;
    while ((n = write(pipe_fds[1], filler.data(), filler.size())) > 0) filled += size_t(n);
    while ((n = write(pipe_fds[1], filler.data(), 1)) > 0) filled += size_t(n);
  }

  std::string read_pipe() {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipe_fds[0], buffer, sizeof(buffer))) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
  }

  // Runs the loop until the queue is written, reading the pipe meanwhile.
  std::string written() {
    // The filler entered the pipe first, so it is also read first and can be cut from the front.
    // The limit of 1000 passes makes a stuck queue fail the test rather than hang it.
    std::string out = read_pipe();
    for (int i = 0; i < 1000 && data.writer.head != nullptr; ++i) {
      EXPECT_TRUE(loop_run_once(&io->loop, 0));
      out += read_pipe();
    }
    out += read_pipe();
    const size_t skipped = std::min(filled, out.size());
    filled -= skipped;
    return out.substr(skipped);
  }
  // Filler bytes put into the pipe and not yet skipped. A test that drains the pipe by itself must
  // subtract them, or written() would cut real output.
  size_t filled = 0;

  // The one completion the writer submitted, taken from the loop unrun.
  Completion* take_submission() {
    // Emptying the submission list keeps the loop from doing the write, so the test can report any
    // result for it. Call this only while a submission is pending.
    Completion* c = io->loop.submissions.head;
    io->loop.submissions = {};
    c->state = CompletionState::dead;
    return c;
  }

  Result<void> handle(const TermioMessage& message) { return io_message_handle(data, message); }
};

TEST_F(WriterFixture, BytesAreCutIntoRequestsOf64) {
  fill_pipe();
  std::string text(200, 'a');
  // The characters repeat every 90, not every 64, so swapped requests would change the text.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('!' + i % 90);
  ASSERT_TRUE(io_writer_queue_bytes(data.allocator, &data, bytes_of(text), false));
  EXPECT_EQ(queued_lengths(), (std::vector<size_t>{64, 64, 64, 8}));
  EXPECT_EQ(written(), text);
}

TEST_F(WriterFixture, LinefeedModeStopsARequestAt63OrMore) {
  fill_pipe();
  // The first request takes 32 of the 63 returns and is full at 64 bytes; the other 31 make a
  // second one of 62. Together they are 126 bytes, 63 pairs.
  std::string crs(63, '\r');
  ASSERT_TRUE(io_writer_queue_bytes(data.allocator, &data, bytes_of(crs), true));
  std::vector<size_t> lengths = queued_lengths();
  ASSERT_FALSE(lengths.empty());
  EXPECT_EQ(lengths[0], 64u);
  std::string head(reinterpret_cast<const char*>(data.writer.head->buffer), 64);
  std::string pairs;
  for (int i = 0; i < 32; ++i) pairs += "\r\n";
  EXPECT_EQ(head, pairs);
  std::string all;
  for (int i = 0; i < 63; ++i) all += "\r\n";
  EXPECT_EQ(written(), all);
}

TEST_F(WriterFixture, PartialWriteIsFinishedBeforeTheNextRequest) {
  fill_pipe();
  // 100 bytes make requests of 64 and 36. A result of 10 must resubmit the first from offset 10
  // with 54 bytes left, and only the result of 54 may bring on the second.
  std::string text(100, 'p');
  ASSERT_TRUE(io_writer_queue_bytes(data.allocator, &data, bytes_of(text), false));
  PtyWriteRequest* first = data.writer.head;
  PtyWriteRequest* second = first->next;
  Completion* c = take_submission();
  ASSERT_EQ(c, &first->completion);

  io_write_callback(&data, &io->loop, c, CompletionResult{OperationTag::write, true, 10});
  c = take_submission();
  ASSERT_EQ(c, &first->completion);
  EXPECT_EQ(c->op.write.buffer.bytes().data(), first->buffer + 10);
  EXPECT_EQ(c->op.write.buffer.bytes().size(), 54u);

  io_write_callback(&data, &io->loop, c, CompletionResult{OperationTag::write, true, 54});
  c = take_submission();
  EXPECT_EQ(c, &second->completion);
  EXPECT_EQ(c->op.write.buffer.bytes().size(), 36u);
  EXPECT_EQ(data.writer.head, second);
}

TEST_F(WriterFixture, FailedWriteDropsThatRequestOnly) {
  fill_pipe();
  ASSERT_TRUE(io_writer_queue_bytes(data.allocator, &data, bytes_of(std::string(70, 'f')), false));
  Completion* c = take_submission();
  // The error stands for the first 64 bytes, which are never written. The callback goes on to
  // submit the second request, so the last 6 still arrive.
  io_write_callback(&data, &io->loop, c, CompletionResult{OperationTag::write, true, fail(Error::InputOutput)});
  EXPECT_EQ(written(), std::string(6, 'f'));
}

// With nothing queued and room in the pty the bytes go at once, without the
// loop; once one waits for room, later ones go behind it.
TEST_F(WriterFixture, WritesGoAtOnceUnlessOneWaits) {
  // This takes two requests' worth of bytes, 64 and 36, yet leaves neither a queue nor a
  // submission behind.
  ASSERT_TRUE(io_writer_queue_bytes(data.allocator, &data, bytes_of(std::string(100, 'n')), false));
  EXPECT_EQ(data.writer.head, nullptr);
  EXPECT_EQ(io->loop.submissions.head, nullptr);
  EXPECT_EQ(read_pipe(), std::string(100, 'n'));

  fill_pipe();
  ASSERT_TRUE(io_writer_queue_bytes(data.allocator, &data, bytes_of("first"), false));
  ASSERT_NE(data.writer.head, nullptr);
  // Room again, but the queue holds one: this waits behind it.
  std::string drained = read_pipe();
  filled -= drained.size();
  ASSERT_TRUE(io_writer_queue_bytes(data.allocator, &data, bytes_of("second"), false));
  EXPECT_EQ(queued_lengths(), (std::vector<size_t>{5, 6}));
  EXPECT_EQ(written(), "firstsecond");
  EXPECT_EQ(data.writer.head, nullptr);
}

// A pty that the reader has not made non-blocking yet is left to the loop.
TEST_F(WriterFixture, ABlockingPtyIsWrittenByTheLoop) {
  data.writes_at_once = false;
  ASSERT_TRUE(io_writer_queue_bytes(data.allocator, &data, bytes_of("later"), false));
  EXPECT_EQ(read_pipe(), "");
  EXPECT_EQ(written(), "later");
}

TEST_F(WriterFixture, NothingIsQueuedAfterTheChildExited) {
  // The call still reports success, so callers need no special case for a child that is gone.
  data.exited = true;
  EXPECT_TRUE(io_writer_queue_bytes(data.allocator, &data, bytes_of("abc"), false));
  EXPECT_EQ(data.writer.head, nullptr);
  EXPECT_EQ(written(), "");
}

TEST_F(WriterFixture, OutOfMemoryKeepsWhatWasQueued) {
  // The full pipe matters here: otherwise the first request would be back in the pool before the
  // second was needed, and no second allocation would happen to fail.
  fill_pipe();
  allocator.fail_index = 1;
  EXPECT_EQ(io_writer_queue_bytes(data.allocator, &data, bytes_of(std::string(100, 'm')), false),
            fail(Error::OutOfMemory));
  EXPECT_EQ(written(), std::string(64, 'm'));
}

TEST_F(WriterFixture, WriteMessagesQueueTheirBytes) {
  std::string full(38, 'w');
  // An empty write message is valid and makes no request.
  ASSERT_TRUE(handle(termio_message_write_inline({})));
  EXPECT_EQ(data.writer.head, nullptr);
  ASSERT_TRUE(handle(termio_message_write_inline(bytes_of(full))));
  EXPECT_EQ(written(), full);

  static constexpr std::string_view kStatic = "static bytes";
  ASSERT_TRUE(handle(termio_message(TermioMessageTag::write_static,
                                    StaticBytes{reinterpret_cast<const uint8_t*>(kStatic.data()), kStatic.size()})));
  // The handler takes over this buffer and must free it once its bytes are copied; the live byte
  // count in TearDown would show it if not.
  auto* owned = static_cast<uint8_t*>(data.allocator.alloc(5, 1));
  std::memcpy(owned, "owned", 5);
  ASSERT_TRUE(handle(termio_message(TermioMessageTag::write_owned, OwnedBytes{data.allocator, owned, 5})));
  EXPECT_EQ(written(), "static bytesowned");
}

TEST_F(WriterFixture, LinefeedModeMessageConvertsLaterWrites) {
  ASSERT_TRUE(handle(termio_message(TermioMessageTag::linefeed_mode, true)));
  ASSERT_TRUE(handle(termio_message_write_inline(bytes_of("a\rb"))));
  EXPECT_EQ(written(), "a\r\nb");
}

TEST_F(WriterFixture, VisibilityReplyFollowsForceAndMode2033) {
  struct Case {
    bool visible, force, mode;
    std::string_view expected;
  };
  // A reply goes out if it is forced or the mode is on, and `visible` only picks 1 or 2. The first
  // case has neither, so it stays silent.
  const Case cases[] = {
      {true, false, false, ""},
      {true, true, false, "\x1b[?999;1n"},
      {false, true, false, "\x1b[?999;2n"},
      {false, false, true, "\x1b[?999;2n"},
  };
  for (const Case& c : cases) {
    terminal::modes_set(t.terminal.modes, terminal::Mode::report_visibility, c.mode);
    ASSERT_TRUE(handle(termio_message(TermioMessageTag::visibility_reply, VisibilityReply{c.visible, c.force})));
    EXPECT_EQ(written(), c.expected) << c.visible << c.force << c.mode;
  }
}

TEST_F(WriterFixture, DrainModeFreesOwnedWritesUnwritten) {
  io->flags.drain = true;
  auto* owned = static_cast<uint8_t*>(data.allocator.alloc(3, 1));
  std::memcpy(owned, "abc", 3);
  ASSERT_NE(blocking_queue_push(&io->mailbox,
                                termio_message(TermioMessageTag::write_owned, OwnedBytes{data.allocator, owned, 3}),
                                kPushInstant),
            0u);
  // Called by hand, as the wakeup would call it. The message must leave the mailbox and its buffer
  // be freed, and a live count of zero also shows that no write request was allocated.
  termio_process_message(&data, &io->loop, nullptr, CompletionResult{OperationTag::eventfd, true, 1});
  EXPECT_FALSE(mailbox_pop(&io->mailbox));
  EXPECT_EQ(allocator.live_bytes, 0u);
  EXPECT_EQ(written(), "");
}

}  // namespace
}  // namespace plinket::termio

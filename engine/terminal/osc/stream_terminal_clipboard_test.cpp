/*
 * Feeds OSC 52 sequences to a terminal and compares three effects: the calls the host sees, the
 * bytes written back and the warnings on stderr. ClipboardHost stands in for the host: its fields
 * set what a read returns, and its callbacks append to `host`, where a reply going out also shows
 * up as "write". A test fills those fields before calling feed, because the callbacks run and
 * answer inside that call. The out-of-memory tests also arm the failing allocator just before the
 * call under test.
 */
#include "engine/terminal/osc/stream_terminal_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace stream_terminal_clipboard_test {

class StreamTerminalClipboard : public StreamTerminalLogTest {};

// What the host holds for a read and how it answers; each write and read it
// sees becomes one line of `host`.
struct ClipboardHost : StreamTerminalTest {
  std::vector<ClipboardContent> contents;
  ClipboardReadReply::Tag tag = ClipboardReadReply::Tag::contents;
  // 0 leaves the read unanswered by the host, and 2 provokes the duplicate reply.
  int replies = 1;  // how often the host calls the reply function

  // With `with_callbacks` false the clipboard callbacks are not installed here, while the write
  // recording asked for by the last base argument stays on.
  explicit ClipboardHost(bool with_callbacks = true) : StreamTerminalTest(10, 3, true) {
    if (!with_callbacks) return;
    HostCallbacks& c = handler().callbacks;
    // The callbacks capture nothing, so they find their host again through self(h).
    c.clipboard_write = [](StreamTerminalHandler& h, const ClipboardWriteRequest& r) {
      std::string line = "clipboard_write " + std::to_string(int(r.kind));
      for (const ClipboardContent& content : r.contents) {
        line += " " + std::string(content.mime) + "=" + std::string(content.data.begin(), content.data.end());
      }
      EXPECT_TRUE(r.name.empty());
      EXPECT_FALSE(r.granted || r.can_remember);
      // ASSERT_NE returns from the lambda when it fails, so a request without a done function
      // leaves no line in `host`.
      ASSERT_NE(r.done.function, nullptr);
      r.done.function(r.done.context, ClipboardWriteOutcome{});
      self(h).host.push_back(line);
    };
    c.clipboard_read = [](StreamTerminalHandler& h, const ClipboardReadRequest& r) {
      // The downcast holds because ClipboardHost alone installs this callback, on its own handler.
      ClipboardHost& host = static_cast<ClipboardHost&>(self(h));
      ASSERT_EQ(r.mime_types.size(), 1u);
      EXPECT_EQ(r.mime_types[0], "text/plain");
      EXPECT_FALSE(r.list_types || r.granted || r.can_remember);
      host.host.push_back("clipboard_read " + std::to_string(int(r.kind)));
      // The replies are made before the callback returns, while the read context on the caller's
      // stack is still alive.
      for (int i = 0; i < host.replies; ++i) {
        r.reply.function(r.reply.context, ClipboardReadReply{.tag = host.tag, .contents = host.contents});
      }
    };
  }
};

// The span does not own its bytes: callers pass literals or a named string that outlives the feed.
std::span<const uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST_F(StreamTerminalClipboard, Writes) {
  struct Case {
    std::string_view input;
    std::vector<std::string> host;
    std::string_view log;
  };
  const std::string_view invalid = "warning(stream_terminal): OSC 52 clipboard write is not valid base64, ignoring\n";
  const Case cases[] = {
      {"\x1b]52;p;aGk=\x07", {"clipboard_write 2 text/plain=hi"}, ""},
      {"\x1b]52;s;aGk=\x1b\\", {"clipboard_write 1 text/plain=hi"}, ""},
      {"\x1b]52;c;aGk\x07", {"clipboard_write 0 text/plain=hi"}, ""},
      {"\x1b]52;x;aGVsbG8=\x07", {"clipboard_write 0 text/plain=hello"}, ""},
      {"\x1b]52;;aA==\x07", {"clipboard_write 0 text/plain=h"}, ""},
      {"\x1b]52;c;\x07", {"clipboard_write 0"}, ""},
      {"\x1b]52;c;aGk=x\x07", {}, invalid},
      {"\x1b]52;c;a\x07", {}, invalid},
      {"\x1b]52;c;aG k\x07", {}, invalid},
      {"\x1b]52;c;aG=\x07", {}, invalid},
      {"\x1b]52;c;??\x07", {}, invalid},
      {"\x1b]52;c;a*k=\x07", {}, invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ClipboardHost st;
    ::testing::internal::CaptureStderr();
    st.feed(c.input);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
    EXPECT_EQ(st.host, c.host);
    EXPECT_EQ(st.written, "");
  }
}

// Without callbacks even bad base64 passes silently, and "?" gets no answer. That differs from a
// host that has the read callback but does not reply.
TEST_F(StreamTerminalClipboard, WithoutCallbacksNothingHappens) {
  ClipboardHost st(false);
  ::testing::internal::CaptureStderr();
  st.feed("\x1b]52;c;aGk=\x07\x1b]52;c;not base64!\x07\x1b]52;c;?\x07");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(st.host.empty());
  EXPECT_EQ(st.written, "");
}

// The first entry with an accepted text type wins, in the host's order: "STRING" before
// "text/plain" answers "a", which is YQ== in base64. Type names are compared with case, so
// "TEXT/PLAIN" is passed over. A denied read answers empty even though contents came with it.
TEST_F(StreamTerminalClipboard, ReadTakesTheHostsFirstTextContent) {
  struct Case {
    std::string_view name;
    std::vector<ClipboardContent> contents;
    ClipboardReadReply::Tag tag;
    std::string_view input;
    std::string_view written;
  };
  using Tag = ClipboardReadReply::Tag;
  const Case cases[] = {
      {"html first", {{"text/html", bytes("<b>")}, {"UTF8_STRING", bytes("hi")}}, Tag::contents,
       "\x1b]52;c;?\x1b\\", "\x1b]52;c;aGk=\x1b\\"},
      {"host order decides", {{"STRING", bytes("a")}, {"text/plain", bytes("b")}}, Tag::contents,
       "\x1b]52;s;?\x07", "\x1b]52;s;YQ==\x07"},
      {"charset form", {{"text/plain;charset=utf-8", bytes("abc")}}, Tag::contents, "\x1b]52;p;?\x07",
       "\x1b]52;p;YWJj\x07"},
      {"case matters", {{"TEXT/PLAIN", bytes("x")}, {"TEXT", bytes("ok")}}, Tag::contents, "\x1b]52;c;?\x07",
       "\x1b]52;c;b2s=\x07"},
      {"no text", {{"image/png", bytes("x")}}, Tag::contents, "\x1b]52;c;?\x07", "\x1b]52;c;\x07"},
      {"denied", {{"text/plain", bytes("x")}}, Tag::denied, "\x1b]52;c;?\x07", "\x1b]52;c;\x07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipboardHost st;
    st.contents = c.contents;
    st.tag = c.tag;
    st.feed(c.input);
    EXPECT_EQ(st.written, c.written);
    // The read is recorded first and the answer second; the size is asserted so that indexing
    // entry 1 is valid.
    ASSERT_EQ(st.host.size(), 2u);
    EXPECT_EQ(st.host[1], "write");
  }
}

// The empty answer still keeps the request's kind and its ST ending.
TEST_F(StreamTerminalClipboard, HostThatNeverRepliesGetsAnEmptyAnswer) {
  ClipboardHost st;
  st.replies = 0;
  st.feed("\x1b]52;c;?\x1b\\");
  EXPECT_EQ(st.written, "\x1b]52;c;\x1b\\");
}

// The first reply is the one sent; the second adds a warning and no bytes.
TEST_F(StreamTerminalClipboard, SecondReplyIsLoggedAndDropped) {
  ClipboardHost st;
  st.replies = 2;
  st.contents = {{"text/plain", bytes("hi")}};
  ::testing::internal::CaptureStderr();
  st.feed("\x1b]52;c;?\x07");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(stream_terminal): clipboard read replied more than once, ignoring\n");
  EXPECT_EQ(st.written, "\x1b]52;c;aGk=\x07");
}

TEST_F(StreamTerminalClipboard, LongReplySpillsToTheHeap) {
  ClipboardHost st;
  const std::string text(3000, 'z');
  st.contents = {{"text/plain", bytes(text)}};
  st.feed("\x1b]52;c;?\x07");
  // The prefix ESC ] 52 ; c ; takes 7 bytes, 3000 input bytes become 3000 / 3 * 4 = 4000 base64
  // characters, and BEL is the last byte. Each "zzz" encodes to "enp6".
  ASSERT_EQ(st.written.size(), 7u + 4000u + 1u);
  EXPECT_EQ(st.written.substr(7, 8), "enp6enp6");
}

TEST_F(StreamTerminalClipboard, ReplyOutOfMemoryFallsBackToTheEmptyAnswer) {
  ClipboardHost st;
  const std::string text(3000, 'z');
  st.contents = {{"text/plain", bytes(text)}};
  // Setting the index to the current count makes the next allocation fail.
  st.t.general.fail_index = st.t.general.allocations;
  st.t.general.fail_all_after = false;  // only the long reply's growth fails
  ::testing::internal::CaptureStderr();
  st.feed("\x1b]52;c;?\x07");
  const std::string log = ::testing::internal::GetCapturedStderr();
  // Lifted before the checks so that no later allocation is refused.
  st.t.general.fail_index = SIZE_MAX;
  EXPECT_EQ(log, "warning(stream_terminal): error replying to clipboard read err=error.OutOfMemory\n");
  EXPECT_EQ(st.written, "\x1b]52;c;\x07");
}

TEST_F(StreamTerminalClipboard, DecodeBufferOutOfMemory) {
  ClipboardHost st;
  st.t.general.fail_index = st.t.general.allocations;
  ::testing::internal::CaptureStderr();
  // Called directly, without the parser, so the refused allocation is the one made while handling
  // the write. The host must then not be called at all.
  stream_terminal_clipboard_contents(st.handler(), OscClipboardContents{.kind = 'c', .data = "aGk="});
  const std::string log = ::testing::internal::GetCapturedStderr();
  st.t.general.fail_index = SIZE_MAX;
  EXPECT_EQ(log, "warning(stream_terminal): error handling clipboard operation err=error.OutOfMemory\n");
  EXPECT_TRUE(st.host.empty());
}

TEST(Osc52ReplyPrefix, NamesTheKind) {
  for (auto [kind, text] : {std::pair{ClipboardKind::standard, "\x1b]52;c;"},
                            std::pair{ClipboardKind::selection, "\x1b]52;s;"},
                            std::pair{ClipboardKind::primary, "\x1b]52;p;"}}) {
    std::array<uint8_t, 16> buffer;
    // No allocator is given: the 7-byte prefix has to fit the 16-byte buffer.
    ReplyWriter writer(buffer);
    ASSERT_TRUE(osc52_write_reply_prefix(writer, kind));
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(writer.data), writer.length), text);
  }
}

}  // namespace stream_terminal_clipboard_test
}  // namespace plinket::terminal

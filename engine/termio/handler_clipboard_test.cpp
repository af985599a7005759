/*
 * Sends OSC 52 sequences through the whole stream and inspects the surface messages that result.
 * It covers the choice of clipboard, the size at which a write needs its own allocation, and a
 * failed copy.
 */
#include "engine/termio/handler_clipboard.h"

#include <gtest/gtest.h>

#include "engine/termio/termio_stream_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

using runtime::SurfaceMessageTag;

TEST(HandlerClipboardTest, ReadsAddressTheClipboardOfTheirLetter) {
  struct Case {
    char letter;
    uint32_t clipboard;
  };
  // The numbers are those of the message: 0 standard, 1 selection, 2 primary. The 7 stands for
  // letters that fall back to standard.
  const Case cases[] = {{'c', 0}, {'s', 1}, {'p', 2}, {'7', 0}};
  for (const Case& c : cases) {
    StreamFixture f;
    f.feed(std::string("\x1b]52;") + c.letter + ";?\x07");
    std::vector<runtime::SurfaceMessage> sent = f.messages();
    ASSERT_EQ(sent.size(), 1u) << c.letter;
    EXPECT_EQ(sent[0].tag, SurfaceMessageTag::clipboard_read);
    EXPECT_EQ(sent[0].clipboard.clipboard, c.clipboard) << c.letter;
  }
}

TEST(HandlerClipboardTest, WritesTravelUnchangedInlineUpTo255Bytes) {
  // 255 bytes is the last length held inside the message and 256 the first that is allocated.
  for (size_t length : {4u, 255u, 256u}) {
    StreamFixture f;
    const std::string data(length, 'Q');
    f.feed("\x1b]52;s;" + data + "\x1b\\");
    std::vector<runtime::SurfaceMessage> sent = f.messages();
    ASSERT_EQ(sent.size(), 1u) << length;
    EXPECT_EQ(sent[0].tag, SurfaceMessageTag::clipboard_write);
    EXPECT_EQ(sent[0].clipboard.clipboard, 1u);
    EXPECT_EQ(sent[0].clipboard.data.text(), data);
    EXPECT_EQ(sent[0].clipboard.data.kind == runtime::MessageDataKind::allocated, length > 255) << length;
    // The receiver owns a long write's copy and has to free it.
    StreamFixture::release(sent[0]);
  }
}

// The copy of a long write is one of the sequence's allocations; failing
// each in turn reaches it. Its failure sends nothing and leaks nothing.
TEST(HandlerClipboardTest, WriteWhoseCopyFailsIsLoggedAndNotSent) {
  bool copy_failed = false;
  for (size_t nth = 0; nth < 10; ++nth) {
    StreamFixture f;
    f.feed("");
    f.allocator.fail_all_after = false;
    // With 5 allocations made so far and nth 2, the allocation of index 7 fails.
    f.allocator.fail_index = f.allocator.allocations + nth;
    std::string log = capture_log([&] { f.feed("\x1b]52;c;" + std::string(256, 'Q') + "\x07"); });
    // Turned off again before the messages are read, so that only the sequence itself can fail.
    f.allocator.fail_index = SIZE_MAX;
    std::vector<runtime::SurfaceMessage> sent = f.messages();
    // A round may hit some other allocation or none, so silence is demanded only where the log
    // shows that the copy failed.
    if (log.find("error handling VT action action=.clipboard_contents err=error.OutOfMemory") != std::string::npos) {
      copy_failed = true;
      EXPECT_TRUE(sent.empty()) << nth;
    }
    for (runtime::SurfaceMessage& message : sent) StreamFixture::release(message);
  }
  // Without this the test would pass even if no round ever reached the copy.
  EXPECT_TRUE(copy_failed);
}

}  // namespace
}  // namespace plinket::termio

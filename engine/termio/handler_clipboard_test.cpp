#include "engine/termio/handler_clipboard.h"

#include <gtest/gtest.h>

#include "engine/termio/termio_stream_test_util.h"

namespace plinket::termio {
namespace {

using runtime::SurfaceMessageTag;

TEST(HandlerClipboardTest, ReadsAddressTheClipboardOfTheirLetter) {
  struct Case {
    char letter;
    uint32_t clipboard;
  };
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
    StreamFixture::release(sent[0]);
  }
}

}  // namespace
}  // namespace plinket::termio

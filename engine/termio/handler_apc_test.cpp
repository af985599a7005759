#include "engine/termio/handler_apc.h"

#include <gtest/gtest.h>

#include "engine/termio/termio_stream_test_util.h"

namespace plinket::termio {
namespace {

TEST(HandlerApcTest, GraphicsAnswerOnlyWithAnImageIdOrNumber) {
  StreamFixture f;
  f.feed("\x1b_Ga=q,s=1,v=1,f=24;AAAA\x1b\\");
  EXPECT_TRUE(f.replies().empty());
  f.feed("\x1b_Ga=q,i=7,s=1,v=1,f=24;AAAA\x1b\\");
  std::vector<std::string> replies = f.replies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].starts_with("\x1b_Gi=7;")) << replies[0];
}

TEST(HandlerApcTest, GlyphRegistrationWakesTheRenderer) {
  StreamFixture f;
  f.feed("");
  (void)StreamFixture::wakeups(f.renderer_wakeup);
  // Wakes once for the chunk, once more for the registration.
  f.feed("\x1b_25a1;r;cp=e000;AAAAAAAAAAAAAA==\x1b\\");
  EXPECT_EQ(StreamFixture::wakeups(f.renderer_wakeup), 2u);
  f.feed("\x1b_25a1;s\x1b\\");
  EXPECT_EQ(StreamFixture::wakeups(f.renderer_wakeup), 1u);
  (void)f.replies();
}

}  // namespace
}  // namespace plinket::termio

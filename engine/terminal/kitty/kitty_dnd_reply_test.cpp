/*
 * Compares the exact bytes that replies leave in a writer: the chunk cutting, the optional parts,
 * and the errors when room runs out. The writers start on a fixed array. Given an allocator as
 * well, they can grow past it, which the 5000-byte payload relies on and the out-of-memory case
 * makes fail.
 */
#include "engine/terminal/kitty/kitty_dnd_reply.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::terminal {
namespace kitty_dnd_reply_test {

std::string text(const ReplyWriter& writer) { return {reinterpret_cast<const char*>(writer.data), writer.length}; }

TEST(KittyDndReply, PayloadIsCutIntoChunksOf4096Bytes) {
  FailingAllocator counted;
  Allocator allocator = counted.allocator();
  std::vector<uint8_t> payload(5000);
  // 4096 is not a multiple of 26, so the second chunk starts with 'o'. A chunk that wrongly began
  // at the payload's start again would begin with 'a' and be noticed.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t('a' + i % 26);
  {
    // The block ends the writer's life before the live bytes are counted, so the memory it grew
    // into must be released by then.
    std::array<uint8_t, 512> buffer;
    ReplyWriter writer(buffer, &allocator);
    ASSERT_TRUE(kitty_dnd_write_reply(writer, "t=d", 3, payload, false));
    const std::string out = text(writer);
    const std::string first_head = "\x1b]72;t=d:i=3:m=1;";
    const std::string second_head = "\x1b]72;t=d:i=3:m=0;";
    ASSERT_EQ(out.size(), first_head.size() + 4096 + 2 + second_head.size() + 904 + 2);
    EXPECT_EQ(out.substr(0, first_head.size()), first_head);
    EXPECT_EQ(out.substr(first_head.size(), 4096), std::string(payload.begin(), payload.begin() + 4096));
    const size_t second = first_head.size() + 4096;
    EXPECT_EQ(out.substr(second, 2 + second_head.size()), "\x1b\\" + second_head);
    EXPECT_EQ(out.substr(second + 2 + second_head.size(), 904), std::string(payload.begin() + 4096, payload.end()));
    EXPECT_EQ(out.substr(out.size() - 2), "\x1b\\");
  }
  EXPECT_EQ(counted.live_bytes, 0u);
}

TEST(KittyDndReply, ShapesOfRepliesAndErrors) {
  std::array<uint8_t, 512> buffer;
  {
    ReplyWriter writer(buffer);
    ASSERT_TRUE(kitty_dnd_write_reply(writer, "t=q", 0, {}, true));
    EXPECT_EQ(text(writer), "\x1b]72;t=q\x07");
  }
  {
    ReplyWriter writer(buffer);
    // y is 0 and must leave no trace in the metadata, while the other numbers and the id test
    // signs and the largest values.
    ASSERT_TRUE(kitty_dnd_write_error(writer, 'R', {.x = -1, .y = 0, .Y = 2147483647}, 4294967295u,
                                      KittyDndErrorCode::emfile, "too many", false));
    EXPECT_EQ(text(writer), "\x1b]72;t=R:x=-1:Y=2147483647:i=4294967295:m=0;EMFILE:too many\x1b\\");
  }
  {
    ReplyWriter writer(buffer);
    ASSERT_TRUE(kitty_dnd_write_error(writer, 'E', {}, 0, KittyDndErrorCode::eio, "x", true));
    EXPECT_EQ(text(writer), "\x1b]72;t=E:m=0;EIO:x\x07");
  }
}

TEST(KittyDndReply, WriterErrorsAreReturned) {
  std::array<uint8_t, 16> small;
  {
    ReplyWriter fixed(small);
    // With no allocator the writer cannot grow, so the error is NoSpaceLeft and not OutOfMemory.
    EXPECT_EQ(kitty_dnd_write_error(fixed, 'E', {}, 0, KittyDndErrorCode::eperm, "message", true).error(),
              Error::NoSpaceLeft);
  }
  FailingAllocator failing{.fail_index = 0};
  Allocator allocator = failing.allocator();
  ReplyWriter spilling(small, &allocator);
  // The reply takes 17 bytes, one more than the array: 5 to open, 3 for t=q, 8 for the id and 1
  // for BEL. It must therefore allocate, and the first allocation fails.
  EXPECT_EQ(kitty_dnd_write_reply(spilling, "t=q", 12345, {}, true).error(), Error::OutOfMemory);
  // A message longer than its fixed buffer fails instead of being cut.
  std::array<uint8_t, 512> buffer;
  ReplyWriter writer(buffer);
  EXPECT_EQ(kitty_dnd_write_error(writer, 'E', {}, 0, KittyDndErrorCode::eperm, std::string(300, 'm'), true).error(),
            Error::NoSpaceLeft);
  // The failure comes while the payload is still being put together, so the caller's writer stays
  // untouched.
  EXPECT_EQ(writer.length, 0u);
}

}  // namespace kitty_dnd_reply_test
}  // namespace plinket::terminal

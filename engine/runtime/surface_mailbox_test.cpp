// A read-only surface drops its writes to the program and nothing else.
#include "engine/runtime/surface_mailbox.h"

#include <gtest/gtest.h>

#include "engine/runtime/runtime_test_util.h"

namespace plinket::runtime {
namespace {

TEST(SurfaceQueueIo, ReadOnlyDropsOnlyWrites) {
  TestApp app;
  TestSurface s(app);
  s.surface.readonly = true;
  // Both calls succeed although the surface is read-only: a dropped write is not an error to its
  // caller.
  ASSERT_TRUE(surface_queue_write(s.surface, std::string(100, 'w'), SurfaceLock::unlocked));
  ASSERT_TRUE(surface_queue_write(s.surface, "k", SurfaceLock::unlocked));
  surface_queue_io(s.surface, termio::termio_message(termio::TermioMessageTag::resize, SurfaceSize{}),
                   SurfaceLock::unlocked);
  // The resize is the first message out and the next pop finds nothing, which proves that neither
  // write was queued before it.
  auto queued = mailbox_pop(&s.io_mailbox);
  ASSERT_TRUE(queued);
  EXPECT_EQ(queued->tag, termio::TermioMessageTag::resize);
  EXPECT_FALSE(mailbox_pop(&s.io_mailbox));
  s.surface.readonly = false;
  ASSERT_TRUE(surface_queue_write(s.surface, std::string(100, 'w'), SurfaceLock::unlocked));
  ASSERT_TRUE(surface_queue_write(s.surface, "k", SurfaceLock::unlocked));
  // With the flag cleared, the same two writes arrive complete and in order, 101 bytes in all.
  EXPECT_EQ(s.written(), std::string(100, 'w') + "k");
}

}  // namespace
}  // namespace plinket::runtime

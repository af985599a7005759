#include "engine/font/cf_release_thread.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"

namespace plinket::font {
namespace {

bool fd_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(CfReleaseThreadTest, DestroyClosesEverythingAndFreesTheRecord) {
  FailingAllocator counting;
  Allocator allocator = counting.allocator();
  auto* thread = allocator.create<CfReleaseThread>();
  ASSERT_NE(thread, nullptr);
  thread->allocator = allocator;
  ASSERT_TRUE(loop_init(&thread->loop));
  ASSERT_TRUE(async_init(&thread->stop));
  ASSERT_TRUE(async_init(&thread->wakeup));
  int fds[] = {thread->loop.epoll_fd, async_fd(&thread->loop.wakeup), async_fd(&thread->stop),
               async_fd(&thread->wakeup)};
  for (int fd : fds) ASSERT_TRUE(fd_open(fd));

  cf_release_thread_destroy(thread);

  for (int fd : fds) EXPECT_FALSE(fd_open(fd)) << fd;
  EXPECT_EQ(counting.live_bytes, 0u);
  EXPECT_EQ(counting.frees, 1u);
}

}  // namespace
}  // namespace plinket::font

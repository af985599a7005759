/*
 * Exercises both mailboxes when they are full: a waiting sender must go on once a slot frees up,
 * and must give up once the surface is closing. The io mailbox messages own bytes from a counting
 * allocator, so a dropped message that was not freed shows up in live_bytes, which teardown
 * expects to be 0.
 */
#include "engine/runtime/io_mailbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/app_mailbox.h"

namespace plinket::runtime {
namespace {

using termio::TermioMessage;
using termio::TermioMessageTag;

struct IoMailboxTest : ::testing::Test {
  TermioMailbox mailbox;
  Async wakeup;
  std::atomic<bool> closing{false};
  IoMailboxRoute route{&mailbox, &wakeup, &closing};
  FailingAllocator allocator;

  void SetUp() override { ASSERT_TRUE(async_init(&wakeup)); }
  // Frees what is still queued before the count is checked, so only lost messages would remain in
  // it.
  void TearDown() override {
    while (auto message = mailbox_pop(&mailbox)) termio_message_deinit(*message);
    async_deinit(&wakeup);
    EXPECT_EQ(allocator.live_bytes, 0u);
  }

  TermioMessage owned(std::string_view text) {
    auto* bytes = static_cast<uint8_t*>(allocator.allocator().alloc(text.size(), 1));
    std::memcpy(bytes, text.data(), text.size());
    return termio::termio_message(TermioMessageTag::write_owned,
                                  termio::OwnedBytes{allocator.allocator(), bytes, text.size()});
  }

  // Fills each slot with a message of 4 owned bytes through the quick path, so nothing waits and
  // no mutex is passed.
  void fill() {
    for (uint32_t i = 0; i < kBlockingQueueCapacity; ++i) termio_queue_write(route, owned("fill"), nullptr);
  }
};

TEST_F(IoMailboxTest, FullMailboxWaitsUntilTheIoThreadTakesOne) {
  fill();
  FutexMutex held;
  futex_mutex_lock(&held);
  std::thread io([&] {
    // The sender has let go of the terminal mutex while it waits.
    futex_mutex_lock(&held);
    // Getting here proves the release: the main thread locked held beforehand, and the slot is
    // freed only after this.
    futex_mutex_unlock(&held);
    termio_message_deinit(*mailbox_pop(&mailbox));
  });
  termio_queue_write(route, owned("last"), &held);
  // A failed try shows that the write took the mutex back before returning.
  EXPECT_FALSE(futex_mutex_try_lock(&held));
  futex_mutex_unlock(&held);
  io.join();
  EXPECT_EQ(mailbox.len, kBlockingQueueCapacity);
}

TEST_F(IoMailboxTest, ClosingSurfaceDropsTheMessageOfAWaitingSender) {
  fill();
  std::thread teardown([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    closing.store(true);
  });
  termio_queue_write(route, owned("dropped"), nullptr);
  teardown.join();
  EXPECT_EQ(mailbox.len, kBlockingQueueCapacity);
  // Once closing, a full mailbox drops at once.
  termio_queue_write(route, owned("dropped too"), nullptr);
  // Only the fill messages remain, 4 bytes each; both dropped texts were freed.
  EXPECT_EQ(allocator.live_bytes, 4u * kBlockingQueueCapacity);
}

TEST(AppMailboxTest, ForeverPushGivesUpOnceTheSurfaceIsClosing) {
  AppMailbox mailbox;
  int wakeups = 0;
  HostRuntime host{&wakeups, [](void* userdata) { ++*static_cast<int*>(userdata); }};
  std::atomic<bool> closing{false};
  SurfaceMailboxRoute route{nullptr, &host, &mailbox, &closing};
  SurfaceMessage message = surface_message_child_exited(3, 2000);
  for (uint32_t i = 0; i < kBlockingQueueCapacity; ++i) {
    // A push that fits returns the queue length after it, so the first gives 1; 0 means the
    // message was not queued.
    EXPECT_EQ(app_mailbox_push_surface_message(route, message, kPushForever), i + 1);
  }
  EXPECT_EQ(app_mailbox_push_surface_message(route, message, kPushInstant), 0u);
  std::thread teardown([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    closing.store(true);
  });
  // The queue is still full and nobody pops, so only the closing flag can end this wait.
  EXPECT_EQ(app_mailbox_push_surface_message(route, message, kPushForever), 0u);
  teardown.join();
  EXPECT_GE(wakeups, 66);
  auto first = mailbox_pop(&mailbox);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->tag, AppMessageTag::surface_message);
  EXPECT_EQ(first->message.tag, SurfaceMessageTag::child_exited);
  EXPECT_EQ(first->message.child_exited.exit_code, 3u);
  EXPECT_EQ(first->message.child_exited.runtime_ms, 2000u);
}

}  // namespace
}  // namespace plinket::runtime

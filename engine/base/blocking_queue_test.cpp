/*
 * Checks the queue first from one thread, for order, length and refusal, then with pushers blocked
 * on a full queue and a consumer making room. Messages are numbers chosen so that a lost, repeated
 * or reordered one shows up at the pop. The last test covers the mutex alone.
 */
#include "engine/base/blocking_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace plinket {
namespace {

using Queue = BlockingQueue<uint32_t>;

void fill(Queue* queue) {
  for (uint32_t i = 0; i < kBlockingQueueCapacity; ++i) {
    // A push returns the new length, so message i gives i + 1 and the last one gives 64.
    ASSERT_EQ(blocking_queue_push(queue, i, kPushInstant), i + 1);
  }
}

TEST(BlockingQueueTest, KeepsOrderAcrossTheWrapAndReportsTheLength) {
  Queue queue;
  for (uint32_t round = 0; round < 3; ++round) {
    // Forty messages a round do not divide the 64 slots: the second round starts at slot 40 and
    // wraps after 24 pushes.
    for (uint32_t i = 0; i < 40; ++i) ASSERT_EQ(blocking_queue_push(&queue, round * 100 + i, kPushInstant), i + 1);
    for (uint32_t i = 0; i < 40; ++i) ASSERT_EQ(mailbox_pop(&queue), round * 100 + i);
    EXPECT_EQ(mailbox_pop(&queue), std::nullopt);
  }
  // 120 pops leave the index at 120 - 64 = 56.
  EXPECT_EQ(queue.read_index, 120 % kBlockingQueueCapacity);
}

TEST(BlockingQueueTest, AFullQueueRefusesAnInstantOrTimedPush) {
  Queue queue;
  fill(&queue);
  EXPECT_EQ(blocking_queue_push(&queue, 99u, kPushInstant), 0u);
  EXPECT_EQ(blocking_queue_push(&queue, 99u, PushTimeout{PushTimeoutKind::timed, 1'000'000}), 0u);
  // The timed push has given up by now and must have taken its waiter count back, or later pops
  // would signal for nobody.
  EXPECT_EQ(queue.not_full_waiters, 0u);
  EXPECT_EQ(queue.not_full.state.load(), 0u);
  EXPECT_EQ(mailbox_pop(&queue), 0u);
  EXPECT_EQ(blocking_queue_push(&queue, 99u, kPushInstant), kBlockingQueueCapacity);
}

TEST(BlockingQueueTest, AWaitingPushGetsTheSlotAPopFrees) {
  // The 60-second limit is far longer than the pop should take, so both kinds of wait are meant to
  // end by its signal.
  for (const PushTimeout timeout : {kPushForever, PushTimeout{PushTimeoutKind::timed, 60'000'000'000}}) {
    Queue queue;
    fill(&queue);
    std::atomic<uint32_t> result{1000};
    std::thread pusher([&] { result = blocking_queue_push(&queue, 64u, timeout); });
    // The pusher raises the count under the mutex and lets go of it only by waiting. Seeing 1
    // under the same mutex therefore means it is waiting; an earlier pop would leave room and the
    // wait would go untested.
    while (true) {
      futex_mutex_lock(&queue.mutex);
      const bool waiting = queue.not_full_waiters == 1;
      futex_mutex_unlock(&queue.mutex);
      if (waiting) break;
      std::this_thread::yield();
    }
    EXPECT_EQ(mailbox_pop(&queue), 0u);
    pusher.join();
    EXPECT_EQ(result.load(), kBlockingQueueCapacity);
    // Messages 1 to 63 are left from the fill, and the pusher's 64 comes last.
    for (uint32_t i = 1; i <= 64; ++i) ASSERT_EQ(mailbox_pop(&queue), i);
  }
}

// Many pushers waiting for room against one consumer: every message arrives
// once, each pusher's in its order.
TEST(BlockingQueueTest, PushersAndOneConsumerLoseNothing) {
  constexpr uint32_t kPushers = 4;
  constexpr uint32_t kEach = 5000;
  Queue queue;
  std::vector<std::thread> pushers;
  for (uint32_t p = 0; p < kPushers; ++p) {
    pushers.emplace_back([&queue, p] {
      for (uint32_t i = 0; i < kEach; ++i) {
        // Even a push that waits forever returns 0 if another pusher took the freed slot first.
        // The pusher's number sits above bit 24 and the sequence below it: pusher 2's message 5 is
        // 0x02000005.
        while (blocking_queue_push(&queue, p << 24 | i, kPushForever) == 0) {
        }
      }
    });
  }
  std::vector<uint32_t> next(kPushers, 0);
  // Only real messages are counted; an empty queue just makes the consumer poll again.
  for (uint32_t received = 0; received < kPushers * kEach;) {
    const std::optional<uint32_t> message = mailbox_pop(&queue);
    if (!message) continue;
    const uint32_t pusher = *message >> 24;
    ASSERT_EQ(*message & 0xffffffu, next[pusher]);
    next[pusher]++;
    received++;
  }
  for (std::thread& pusher : pushers) pusher.join();
  EXPECT_EQ(mailbox_pop(&queue), std::nullopt);
}

TEST(FutexMutexTest, TryLockFailsWhileHeld) {
  FutexMutex mutex;
  futex_mutex_lock(&mutex);
  EXPECT_FALSE(futex_mutex_try_lock(&mutex));
  futex_mutex_unlock(&mutex);
  EXPECT_TRUE(futex_mutex_try_lock(&mutex));
  futex_mutex_unlock(&mutex);
}

}  // namespace
}  // namespace plinket

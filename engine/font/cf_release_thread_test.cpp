/*
 * Exercises the release code both as a live thread and on a created record with no thread behind
 * it, where the test takes the consumer's part by popping or calling the wake-up callback itself.
 * Each object in a batch holds one extra reference to a single shared font, so that font's
 * reference count tells which batches have been released. What another thread brings about is
 * polled for with a deadline.
 */
#include "engine/font/cf_release_thread.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/base/failing_allocator.h"
#include "engine/font/embedded_fonts.h"
#include "engine/font/face.h"

namespace plinket::font {
namespace {

using namespace std::chrono_literals;

template <typename F>
bool eventually(F&& condition) {
  for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;) {
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  // One last look catches a condition that came true during the final sleep.
  return condition();
}

// Takes what the eventfd holds; false when nothing was pending.
bool woken(Async& async) {
  uint64_t value = 0;
  return read(async_fd(&async), &value, sizeof(value)) == sizeof(value);
}

class CfReleaseThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<Face> face = face_init_from_memory(embedded_font_jetbrains_mono_regular(), {.points = 12});
    ASSERT_TRUE(face.has_value());
    face_ = *face;
  }
  void TearDown() override { face_deinit(face_); }

  // A batch of `count` new references to the test font.
  ReleaseMessage batch(size_t count) {
    // The message keeps its default allocator, c_allocator, and the slice is freed through it, so
    // the array must come from there too.
    std::span<coretext::Object> objects = c_allocator().alloc_array<coretext::Object>(count);
    for (coretext::Object& object : objects) object = coretext::object_of(coretext::font_retain(face_.font));
    return {.objects = objects.data(), .count = count};
  }
  // The font's own reference belongs to face_, so 0 means each batch reference has been given
  // back.
  uint32_t extra_references() const { return coretext::font_retain_count(face_.font) - 1; }

  Face face_;
};

TEST_F(CfReleaseThreadTest, TheThreadReleasesBatchesAndStopsPromptly) {
  Result<CfReleaseThreadStart> start = cf_release_thread_start(c_allocator());
  ASSERT_TRUE(start.has_value());
  cf_release_thread_hand_over(start->thread, batch(3));
  cf_release_thread_hand_over(start->thread, batch(2));
  EXPECT_TRUE(eventually([&] { return extra_references() == 0; })) << extra_references();
  char name[16] = {};
  // The thread names itself after it starts, so the name may lag behind the start call. Sixteen
  // bytes is the Linux limit for a thread name with its NUL.
  EXPECT_TRUE(eventually([&] {
    pthread_getname_np(start->handle, name, sizeof(name));
    return std::strcmp(name, "cf_release") == 0;
  })) << name;
  const auto before = std::chrono::steady_clock::now();
  cf_release_thread_stop(*start);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
}

TEST_F(CfReleaseThreadTest, AnEmptySliceIsPoppedWithoutAFree) {
  FailingAllocator counting;
  Result<CfReleaseThread*> thread = cf_release_thread_create(c_allocator());
  ASSERT_TRUE(thread.has_value());
  cf_release_thread_hand_over(*thread, {.allocator = counting.allocator()});
  EXPECT_TRUE(woken((*thread)->wakeup));
  // No thread runs the loop here, so the callback is called by hand to drain the mailbox.
  cf_release_wakeup_callback(*thread, &(*thread)->loop, &(*thread)->wakeup_completion,
                             {.tag = OperationTag::eventfd, .present = true});
  EXPECT_EQ((*thread)->mailbox->len, 0u);
  EXPECT_EQ(counting.frees, 0u);
  cf_release_thread_destroy(*thread);
}

// With the thread not running, 64 batches fill the mailbox and the 65th
// waits for room once.
TEST_F(CfReleaseThreadTest, TheSixtyFifthBatchWaitsOnceForRoom) {
  struct Case {
    bool pop;                  // the wake comes from a pop, else from a bare signal
    uint32_t extra_after;      // references of the 65th batch still held
  };
  // With a pop the length goes 64, 63, 64: the late batch is queued and its one reference stays
  // held. With a bare signal the mailbox is still full after the wait, so the pusher releases the
  // batch itself and 0 remain.
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    Result<CfReleaseThread*> thread = cf_release_thread_create(c_allocator());
    ASSERT_TRUE(thread.has_value());
    ReleaseMailbox* mailbox = (*thread)->mailbox;
    for (uint32_t k = 0; k < kBlockingQueueCapacity; ++k) cf_release_thread_hand_over(*thread, {});
    std::thread pusher([&] { cf_release_thread_hand_over(*thread, batch(1)); });
    // The wake must not be sent before the pusher waits, because a condition signal with no waiter
    // is lost. The count is read under the mutex that guards it.
    ASSERT_TRUE(eventually([&] {
      futex_mutex_lock(&mailbox->mutex);
      const bool waiting = mailbox->not_full_waiters == 1;
      futex_mutex_unlock(&mailbox->mutex);
      return waiting;
    }));
    if (c.pop) {
      EXPECT_TRUE(cf_release_mailbox_pop(mailbox).has_value());
    } else {
      futex_mutex_lock(&mailbox->mutex);
      futex_condition_signal(&mailbox->not_full);
      futex_mutex_unlock(&mailbox->mutex);
    }
    pusher.join();
    EXPECT_EQ(mailbox->len, kBlockingQueueCapacity) << c.pop;
    EXPECT_EQ(extra_references(), c.extra_after) << c.pop;
    while (std::optional<ReleaseMessage> message = cf_release_mailbox_pop(mailbox)) release_message_release(*message);
    EXPECT_EQ(extra_references(), 0u);
    cf_release_thread_destroy(*thread);
  }
}

}  // namespace
}  // namespace plinket::font

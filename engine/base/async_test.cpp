#include "engine/base/async.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/loop.h"

namespace plinket {
namespace {

using Clock = std::chrono::steady_clock;

// The owner's side of a mailbox: count the wake-up, drain, rearm.
struct Owner {
  Async* async = nullptr;
  int wakeups = 0;
  bool stop_on_wakeup = false;
  std::atomic<Clock::rep> woke_at{0};
};

CallbackAction on_wakeup(void* userdata, Loop* loop, Completion*, CompletionResult) {
  auto* owner = static_cast<Owner*>(userdata);
  owner->woke_at.store(Clock::now().time_since_epoch().count());
  owner->wakeups += 1;
  async_eventfd_drain(owner->async);
  if (owner->stop_on_wakeup) {
    loop_stop(loop);
    return CallbackAction::disarm;
  }
  return CallbackAction::rearm;
}

class AsyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(loop_init(&loop_));
    ASSERT_TRUE(async_init(&async_));
    owner_.async = &async_;
    wait_ = Completion{.op = {.tag = OperationTag::eventfd, .eventfd = {.fd = async_fd(&async_)}},
                       .userdata = &owner_,
                       .callback = on_wakeup};
    loop_add(&loop_, &wait_);
  }
  void TearDown() override {
    loop_deinit(&loop_);
    async_deinit(&async_);
  }

  Loop loop_;
  Async async_;
  Owner owner_;
  Completion wait_;
};

TEST_F(AsyncTest, ManyNotifiesBeforeTheOwnerRunsGiveOneWakeup) {
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(async_notify(&async_));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop_run_once(&loop_, 0));
  EXPECT_GE(owner_.wakeups, 1);
  EXPECT_LE(owner_.wakeups, 2);
  // Nothing is left: a drain of the empty eventfd returns at once.
  async_eventfd_drain(&async_);
}

TEST_F(AsyncTest, NotifyFromAnotherThreadWakesABlockedLoop) {
  owner_.stop_on_wakeup = true;
  std::atomic<Clock::rep> sent_at{0};
  std::thread notifier([&] {
    // Give the loop time to block in epoll_wait (it has no timer).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sent_at.store(Clock::now().time_since_epoch().count());
    EXPECT_TRUE(async_notify(&async_));
  });
  ASSERT_TRUE(loop_run_until_done(&loop_));
  notifier.join();
  ASSERT_EQ(owner_.wakeups, 1);
  // The loop woke because of the notify, not before it; how soon is a
  // matter for the loop benchmark, not for a test on a loaded machine.
  EXPECT_GE(owner_.woke_at.load(), sent_at.load());
}

TEST_F(AsyncTest, NotifyAfterReleaseFailsAndWritesNothing) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
  Async released;
  ASSERT_TRUE(async_init(&released));
  int number = async_fd(&released);
  async_deinit(&released);
  // The freed number goes to the next descriptor made: a pipe's write end.
  int reused = dup(fds[1]);
  ASSERT_GE(reused, 0);

  Result<void> notified = async_notify(&released);
  ASSERT_FALSE(notified);
  EXPECT_EQ(notified.error(), Error::AsyncReleased);
  if (reused == number) {
    char byte;
    EXPECT_EQ(read(fds[0], &byte, 1), -1);
  }
  close(reused);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(AsyncTest, ReleaseWhileOthersNotifyEndsEveryNotifierCleanly) {
  Async shared;
  ASSERT_TRUE(async_init(&shared));
  std::atomic<int> released_seen{0};
  std::vector<std::thread> notifiers;
  for (int i = 0; i < 4; ++i) {
    notifiers.emplace_back([&] {
      while (true) {
        Result<void> notified = async_notify(&shared);
        if (!notified) {
          EXPECT_EQ(notified.error(), Error::AsyncReleased);
          released_seen.fetch_add(1);
          return;
        }
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  async_deinit(&shared);
  for (std::thread& t : notifiers) t.join();
  EXPECT_EQ(released_seen.load(), 4);
}

}  // namespace
}  // namespace plinket

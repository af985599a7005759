#include "platform/dispatch/DispatchQueue.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::platform {
namespace {

using namespace std::chrono_literals;

// Runs the main loop until `done` holds, for at most five seconds.
template <typename Done>
bool runMainUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MainLoop::runUntilIdle();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(DispatchQueue, MainQueueKeepsOrderAndNeverRunsInline) {
  std::vector<int> ran;
  DispatchQueue& main = DispatchQueue::main();
  EXPECT_TRUE(main.isCurrent());
  for (int i = 0; i < 5; ++i) {
    main.async([&ran, &main, i] {
      ran.push_back(i);
      // Work added while the queue drains goes after what was there.
      if (i == 0) main.async([&ran] { ran.push_back(100); });
    });
  }
  EXPECT_TRUE(ran.empty());
  MainLoop::runUntilIdle();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 100}));
}

TEST(DispatchQueue, OtherThreadsReachTheMainQueue) {
  std::atomic<int> onMain{0};
  std::atomic<int> offMain{0};
  for (int i = 0; i < 8; ++i) {
    DispatchQueue::global().async([&] {
      DispatchQueue::main().async([&] { (DispatchQueue::main().isCurrent() ? onMain : offMain)++; });
    });
  }
  EXPECT_TRUE(runMainUntil([&] { return onMain.load() == 8; }));
  EXPECT_EQ(offMain.load(), 0);
}

TEST(DispatchQueue, SyncFromAnotherThreadWaitsForTheMainQueue) {
  std::atomic<bool> synced{false};
  std::thread other([&] {
    int value = 0;
    DispatchQueue::main().sync([&] { value = 7; });
    synced = value == 7;
  });
  EXPECT_TRUE(runMainUntil([&] { return synced.load(); }));
  other.join();
  // On the main thread itself the work runs at once.
  int direct = 0;
  DispatchQueue::main().sync([&] { direct = 1; });
  EXPECT_EQ(direct, 1);
}

// The workers start as work comes: work that waits for other work running
// beside it still finds a worker for each.
TEST(DispatchQueue, GlobalWorkRunsSideBySideAsItNeeds) {
  constexpr int kTogether = 4;
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  for (int i = 0; i < kTogether; ++i) {
    DispatchQueue::global().async([&] {
      started.fetch_add(1);
      const auto deadline = std::chrono::steady_clock::now() + 5s;
      while (started.load() < kTogether && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
      }
      if (started.load() == kTogether) finished.fetch_add(1);
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (finished.load() < kTogether && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(finished.load(), kTogether) << "work waited for a worker that never started";
}

TEST(DispatchQueue, SerialQueueRunsOneItemAtATimeInOrder) {
  auto queue = DispatchQueue::serial("test.serial");
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::mutex mutex;
  std::vector<int> order[4];
  std::vector<std::thread> submitters;
  for (int t = 0; t < 4; ++t) {
    submitters.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        queue->async([&, t, i] {
          if (running.fetch_add(1) != 0) overlapped = true;
          {
            std::lock_guard lock(mutex);
            order[t].push_back(i);
          }
          running.fetch_sub(1);
        });
      }
    });
  }
  for (std::thread& s : submitters) s.join();
  bool nested = false;
  queue->sync([&] {
    EXPECT_TRUE(queue->isCurrent());
    queue->sync([&] { nested = true; });  // from its own work: runs at once
  });
  EXPECT_TRUE(nested);
  EXPECT_FALSE(overlapped.load());
  for (const std::vector<int>& one : order) {
    ASSERT_EQ(one.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(one[size_t(i)], i);
  }
  EXPECT_FALSE(queue->isCurrent());
}

TEST(DispatchClock, TestClockSubmitsDelayedWorkAsTimePasses) {
  TestClock clock;
  std::vector<std::string> ran;
  DispatchQueue::main().asyncAfter(20ms, [&] { ran.push_back("20"); });
  DispatchQueue::main().asyncAfter(10ms, [&] { ran.push_back("10"); });
  DispatchQueue::main().asyncAfter(-5ms, [&] { ran.push_back("now"); });
  clock.advance(0ms);
  MainLoop::runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
  clock.advance(15ms);
  MainLoop::runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "10"}));
  clock.advance(5ms);
  MainLoop::runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "10", "20"}));
  EXPECT_EQ(clock.now(), 20ms);
}

TEST(DispatchClock, RepeatingTimerFiresEachIntervalUntilCancelled) {
  TestClock clock;
  int fired = 0;
  DispatchTimer timer(DispatchQueue::main(), [&] { ++fired; });
  timer.schedule(clock.now() + 5ms, 5ms);
  clock.advance(12ms);
  MainLoop::runUntilIdle();
  EXPECT_EQ(fired, 2);
  // A new schedule replaces the old one: its pending fire is dropped.
  timer.schedule(clock.now() + 100ms);
  clock.advance(50ms);
  MainLoop::runUntilIdle();
  EXPECT_EQ(fired, 2);
  clock.advance(50ms);
  MainLoop::runUntilIdle();
  EXPECT_EQ(fired, 3);
  timer.schedule(clock.now() + 1ms, 1ms);
  clock.advance(1ms);
  timer.cancel();  // already submitted: it checks the flag and does nothing
  MainLoop::runUntilIdle();
  EXPECT_EQ(fired, 3);
  EXPECT_TRUE(timer.isCancelled());
}

TEST(DispatchClock, MonotonicClockFiresDelayedWorkOnItsQueue) {
  auto queue = DispatchQueue::serial("test.timer");
  std::atomic<bool> onQueue{false};
  std::atomic<bool> fired{false};
  const DispatchInstant start = dispatchNow();
  std::atomic<int64_t> elapsed{0};
  queue->asyncAfter(20ms, [&] {
    onQueue = queue->isCurrent();
    elapsed = (dispatchNow() - start).count();
    fired = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!fired.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(fired.load());
  EXPECT_TRUE(onQueue.load());
  EXPECT_GE(elapsed.load(), std::chrono::nanoseconds(20ms).count());
}

// Delayed main-queue work waits in the main context: a blocking turn of the
// loop sleeps until it is due, never runs it early, and a test clock holds
// it back until the test clock goes.
TEST(DispatchClock, MainQueueDelayedWorkWaitsInTheMainContext) {
  const DispatchInstant start = dispatchNow();
  DispatchInstant ranAt{0};
  DispatchQueue::main().asyncAfter(20ms, [&] { ranAt = dispatchNow(); });
  for (int turn = 0; turn < 100 && ranAt == DispatchInstant{0}; ++turn) {
    g_main_context_iteration(g_main_context_default(), TRUE);
  }
  ASSERT_NE(ranAt, DispatchInstant{0});
  EXPECT_GE(ranAt - start, DispatchInstant(20ms));

  bool ran = false;
  const auto due = std::chrono::steady_clock::now() + 1ms;
  DispatchQueue::main().asyncAfter(1ms, [&] { ran = true; });
  {
    TestClock clock;
    // Blocking turns sleep in the loop's poll until the wait falls due.
    while (std::chrono::steady_clock::now() < due) g_main_context_iteration(g_main_context_default(), TRUE);
    MainLoop::runUntilIdle();
    EXPECT_FALSE(ran) << "held back while the test clock runs";
  }
  // The timer thread hands it over, which wakes a blocking turn.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!ran && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(g_main_context_default(), TRUE);
  }
  EXPECT_TRUE(ran) << "run once the test clock went";
}

// A repeating main-queue timer goes on repeating in the main context.
TEST(DispatchClock, AMainQueueTimerRepeatsInTheMainContext) {
  int fired = 0;
  DispatchTimer timer(DispatchQueue::main(), [&] { ++fired; });
  timer.schedule(dispatchNow() + DispatchInstant(5ms), 5ms);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (fired < 4 && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(g_main_context_default(), TRUE);
  }
  timer.cancel();
  EXPECT_GE(fired, 4);
}

// How long a blocking turn of the main context would sleep in its poll
// now: -1 until an event comes. Runs one non-blocking turn to find out.
int mainContextSleepMs() {
  GMainContext* context = g_main_context_default();
  g_main_context_acquire(context);
  gint priority = 0;
  g_main_context_prepare(context, &priority);
  GPollFD fds[64];
  gint timeout = 0;
  const gint count = std::min(g_main_context_query(context, priority, &timeout, fds, 64), 64);
  g_main_context_check(context, priority, fds, count);
  g_main_context_dispatch(context);
  g_main_context_release(context);
  return timeout;
}

// A main-queue timer waits in the main context from its first deadline on,
// a moved one only for its new deadline, and a cancelled one not at all:
// an idle main loop sleeps until an event.
TEST(DispatchClock, AMainQueueTimerWakesTheMainLoopOnlyWhileScheduled) {
  MainLoop::runUntilIdle();
  ASSERT_EQ(mainContextSleepMs(), -1) << "an idle main loop has nothing to wake for";
  DispatchTimer timer(DispatchQueue::main(), [] {});
  timer.schedule(dispatchNow() + DispatchInstant(1h), 1h);
  EXPECT_GT(mainContextSleepMs(), 3'500'000);
  timer.schedule(dispatchNow() + DispatchInstant(2h));
  EXPECT_GT(mainContextSleepMs(), 7'100'000) << "the first deadline left no wake-up behind";
  timer.cancel();
  EXPECT_EQ(mainContextSleepMs(), -1);

  bool ran = false;
  DispatchTimer soon(DispatchQueue::main(), [&] { ran = true; });
  soon.schedule(dispatchNow() + DispatchInstant(1h));
  soon.schedule(dispatchNow() + DispatchInstant(5ms));
  EXPECT_TRUE(runMainUntil([&] { return ran; }));
  EXPECT_EQ(mainContextSleepMs(), -1) << "a one-shot timer that ran leaves nothing";
}

}  // namespace
}  // namespace orvane::platform

/*
 * Drives the delegate's wake-up path on a test clock: a wake-up from a thread sets a pending flag,
 * the main loop later runs one engine tick, and a long tick is followed by a rest that holds back
 * the next one. Nothing ticks until the test turns the main loop, so the flag can be checked
 * between the two steps. Most cases replace the engine's tick with a counter, while the last
 * leaves the real engine app in place.
 */
#include "OrvaneApp/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using platform::MainLoop;
using platform::TestClock;

// A delegate on an engine app whose tick is a stand-in that takes
// `duration` on the test clock.
struct Bridge {
  TestClock clock;
  // The delegate below is copied out of the desk, so the desk has to be declared first.
  testing::RealDesk desk;
  std::shared_ptr<AppDelegate> delegate = desk.delegate;
  int ticks = 0;
  platform::DispatchDuration duration{0};

  Bridge() {
    // Work queued before this point runs before the counter is installed, so it cannot show up in
    // `ticks`.
    MainLoop::runUntilIdle();
    delegate->setEngineTick([this](plinket_app_t) {
      ++ticks;
      clock.advance(duration);
    });
  }
  void wake() { AppDelegate::wakeup(delegate.get()); }
};

TEST(AppDelegateTick, ABurstOfWakeUpsFromManyThreadsTicksOnce) {
  Bridge b;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] {
      for (int j = 0; j < 100; ++j) b.wake();
    });
  for (std::thread& t : threads) t.join();
  // All 800 wake-ups have been made, yet only the flag shows it.
  EXPECT_TRUE(b.delegate->wakeupPending());
  MainLoop::runUntilIdle();
  EXPECT_EQ(b.ticks, 1);
  EXPECT_FALSE(b.delegate->wakeupPending());
  AppDelegate::wakeup(nullptr);  // no delegate: nothing happens
}

TEST(AppDelegateTick, ALongTickRestsForHalfItsDurationAtMostFourMilliseconds) {
  struct Case {
    platform::DispatchDuration tick;
    // Half of 1 ms is 500 us, while half of 10 ms is 5 ms and is cut to 4 ms; a 250 us tick earns
    // no rest.
    std::optional<platform::DispatchDuration> rest;
  } cases[] = {{200us, std::nullopt}, {250us, std::nullopt}, {1ms, 500us}, {10ms, 4ms}};
  for (const Case& c : cases) {
    Bridge b;
    b.duration = c.tick;
    b.wake();
    MainLoop::runUntilIdle();
    ASSERT_EQ(b.ticks, 1);
    const auto rests = b.delegate->tickRestsUntil();
    ASSERT_EQ(rests.has_value(), c.rest.has_value()) << c.tick.count();
    if (rests) {
      // The clock last moved inside the tick, so now() is still the moment the tick ended.
      EXPECT_EQ(*rests - b.clock.now(), *c.rest) << c.tick.count();
    }
  }
}

TEST(AppDelegateTick, WakeUpsDuringARestAreServedByOneDeferredTick) {
  Bridge b;
  b.duration = 2ms;
  b.wake();
  MainLoop::runUntilIdle();
  ASSERT_EQ(b.ticks, 1);  // rests 1 ms
  // The deferred tick takes no time and so earns no rest, which the last check relies on.
  b.duration = 0ms;
  b.wake();
  MainLoop::runUntilIdle();
  EXPECT_EQ(b.ticks, 1) << "the tick waits out the rest";
  b.wake();
  b.wake();
  EXPECT_TRUE(b.delegate->wakeupPending());
  b.clock.advance(1ms);
  MainLoop::runUntilIdle();
  EXPECT_EQ(b.ticks, 2);
  EXPECT_FALSE(b.delegate->wakeupPending());
  EXPECT_FALSE(b.delegate->tickRestsUntil().has_value());
}

TEST(AppDelegateTick, WithoutAnEngineAppATickOnlyClearsTheFlag) {
  Bridge b;
  b.delegate->setPlinket(nullptr);
  b.wake();
  MainLoop::runUntilIdle();
  b.delegate->setPlinket(b.desk.app);
  EXPECT_EQ(b.ticks, 0);
  EXPECT_FALSE(b.delegate->wakeupPending());
}

TEST(AppDelegateTick, ARealEngineAppTicksThroughTheRecord) {
  testing::RealDesk d;
  EXPECT_EQ(d.runtime.userdata, d.delegate.get());
  EXPECT_EQ(plinket_app_userdata(d.app), d.delegate.get());
  AppDelegate::wakeup(d.delegate.get());
  EXPECT_TRUE(d.delegate->wakeupPending());
  MainLoop::runUntilIdle();
  EXPECT_FALSE(d.delegate->wakeupPending());
}

}  // namespace
}  // namespace orvane

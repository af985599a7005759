/*
 * Runs the saver on a test clock, with a store that keeps its bytes in memory and callbacks that
 * count captures and note when each save landed. Time moves only in runFor(), which also drains
 * the main loop, so due times can be checked exactly.
 */
#include "OrvaneApp/session/SessionSaver.h"

#include <gtest/gtest.h>

#include "OrvaneApp/session/TerminalSession_test_util.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using namespace session_test;
using platform::MainLoop;

// The callbacks hold a pointer to the fixture, so the saver is declared last and destroyed before
// the members they use.
struct SessionSaverTest : ::testing::Test {
  platform::TestClock clock;
  bool active = true;
  bool captureInvalid = false;
  int captures = 0;
  std::vector<double> savedAt;  // seconds on the test clock
  std::vector<TerminalSession> saved;
  std::shared_ptr<SessionSaver> saver = make(0.2);

  std::shared_ptr<SessionSaver> make(double delay) {
    return SessionSaver::make(std::make_shared<SessionStore>(nullptr), delay,
                              {[this] { return active; },
                               [this] {
                                 ++captures;
                                 // A new directory each time, so that every save is a change.
                                 return captureInvalid ? session({group({})})
                                                       : oneTerminal("/capture/" + std::to_string(captures));
                               },
                               [this](const TerminalSession& s) {
                                 savedAt.push_back(now());
                                 saved.push_back(s);
                               }});
  }
  double now() const { return std::chrono::duration<double>(clock.now()).count(); }
  // Moves the clock on in 10 ms steps, running what falls due.
  void runFor(platform::DispatchDuration span, const std::function<void()>& eachStep = {}) {
    for (auto left = span; left > 0ns; left -= 10ms) {
      // Called before the clock moves, so the first call comes at the starting time and the next
      // 10 ms later.
      if (eachStep) eachStep();
      clock.advance(10ms);
      MainLoop::runUntilIdle();
    }
  }
};

TEST_F(SessionSaverTest, OneChangeSavesOnceAfterTheDelay) {
  saver->schedule();
  runFor(190ms);
  EXPECT_TRUE(savedAt.empty());
  runFor(500ms);
  ASSERT_EQ(savedAt.size(), 1u);
  EXPECT_NEAR(savedAt[0], 0.2, 1e-9);
  EXPECT_FALSE(saver->pending());
}

TEST_F(SessionSaverTest, ABurstSavesOnceAfterItsLastChange) {
  for (int i = 0; i < 5; ++i) {
    saver->schedule();
    runFor(10ms);
  }
  runFor(1s);
  ASSERT_EQ(savedAt.size(), 1u);
  // The changes fall at 0, 10, 20, 30 and 40 ms, and the delay counts from the last one.
  EXPECT_NEAR(savedAt[0], 0.04 + 0.2, 1e-9);
  EXPECT_EQ(captures, 1);
}

TEST_F(SessionSaverTest, AStreamThatNeverPausesIsStillSavedEveryTwoSeconds) {
  int step = 0;
  runFor(4500ms, [&] {
    // A change every 100 ms never leaves the 200 ms pause, so the bound alone brings on the saves.
    if (step++ % 10 == 0) saver->schedule();
  });
  ASSERT_EQ(savedAt.size(), 2u);
  EXPECT_NEAR(savedAt[0], 2.0, 1e-9);
  // The change made right after the save, at 2.0 s, opens a new bound.
  EXPECT_NEAR(savedAt[1], 4.0, 1e-9);
}

TEST_F(SessionSaverTest, ALongDelayIsItsOwnBound) {
  saver = make(5);
  saver->schedule();
  EXPECT_EQ(saver->latest(), 5s);
  runFor(3s);
  saver->schedule();
  // The second change at 3 s would put the save at 8 s, but the bound of the first holds it at 5
  // s.
  EXPECT_EQ(saver->due(), 5s);
  runFor(2500ms);
  ASSERT_EQ(savedAt.size(), 1u);
  EXPECT_NEAR(savedAt[0], 5.0, 1e-9);
}

TEST_F(SessionSaverTest, NothingHappensWhileSavingIsNotAllowed) {
  active = false;
  saver->schedule();
  EXPECT_FALSE(saver->pending());
  active = true;
  saver->schedule();
  runFor(100ms);
  active = false;
  saver->schedule();  // changes nothing: the due time stays
  EXPECT_EQ(saver->due(), 200ms);
  runFor(1s);
  // The timer fired while inactive: the save is dropped, not postponed.
  EXPECT_TRUE(savedAt.empty());
  EXPECT_EQ(captures, 0);
  EXPECT_FALSE(saver->pending());
}

TEST_F(SessionSaverTest, SavingNowCancelsThePendingSave) {
  saver->schedule();
  runFor(100ms);
  saver->save();
  EXPECT_EQ(captures, 1);
  EXPECT_EQ(savedAt.size(), 1u);
  // Runs past 200 ms, when the cancelled block comes up and must do nothing.
  runFor(1s);
  EXPECT_EQ(captures, 1);

  const auto given = oneTerminal("/given");
  // A session handed in is stored as it is, without a capture.
  saver->save(given);
  EXPECT_EQ(captures, 1);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1], given);

  // After a cancel the next change starts a new bound.
  saver->schedule();
  saver->cancel();
  runFor(500ms);
  saver->schedule();
  EXPECT_EQ(saver->latest(), clock.now() + 2s);
}

TEST_F(SessionSaverTest, ARefusedSaveCallsNothingAndLeavesTheSaverIdle) {
  // The captured session leaves the store nothing it can keep, so its save() returns false and
  // onSave is not called.
  captureInvalid = true;
  saver->schedule();
  ::testing::internal::CaptureStderr();
  runFor(300ms);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(captures, 1);
  EXPECT_TRUE(saved.empty());
  EXPECT_FALSE(saver->pending());
}

TEST_F(SessionSaverTest, AReleasedSaverNeverSaves) {
  saver->schedule();
  // The queued block holds only a weak pointer, finds the saver gone and returns.
  saver.reset();
  runFor(1s);
  EXPECT_EQ(captures, 0);
}

}  // namespace
}  // namespace orvane

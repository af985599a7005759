/*
 * Drives the queue by hand: the fixture's scheduler stores each drain in turns, and turn() runs
 * them, so a test can look at the state between enqueue() and the drain. Launches and completions
 * are logged as text, which lets one comparison check order, code and message together.
 */
#include "OrvaneApp/launch/TerminalLaunchQueue.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Drains are collected and run when the test turns the main queue.
struct Fixture {
  std::vector<std::function<void()>> turns;
  std::vector<std::string> launched;
  std::vector<std::string> completed;
  // Both lambdas hold `this`, so a Fixture must stay where it was built.
  std::shared_ptr<TerminalLaunchQueue> queue = TerminalLaunchQueue::make(
      [this](const TerminalLaunchRequest& request) -> TerminalLaunchQueue::Result {
        launched.push_back(*request.alias);
        if (request.alias == "bad") return std::unexpected(TerminalLaunchFailure(-10003, "Full."));
        return TerminalLaunchResult{1, *request.alias, true};
      },
      [this](std::function<void()> work) { turns.push_back(std::move(work)); });

  void enqueue(std::string alias) {
    queue->enqueue({.alias = alias}, [this, alias](TerminalLaunchQueue::Result result) {
      completed.push_back(
          alias +
          (result ? " ok" : " " + std::to_string(result.error().code) + " " + result.error().message));
    });
  }
  void turn() {
    // Swapped out first: work scheduled during this turn waits for the next one.
    auto taken = std::exchange(turns, {});
    for (auto& work : taken) work();
  }
};

TEST(TerminalLaunchQueue, WaitsForStartThenRunsInArrivalOrder) {
  Fixture f;
  EXPECT_TRUE(f.queue->isEmpty());
  f.enqueue("a");
  f.enqueue("bad");
  f.enqueue("c");
  // Three drains run here and return early, because start() has not been called.
  f.turn();
  EXPECT_TRUE(f.completed.empty());
  EXPECT_FALSE(f.queue->isEmpty());
  f.queue->start();
  EXPECT_EQ(f.completed, (std::vector<std::string>{"a ok", "bad -10003 Full.", "c ok"}));
  EXPECT_TRUE(f.queue->isEmpty());

  f.enqueue("d");
  EXPECT_EQ(f.completed.size(), 3u);  // not inside enqueue
  f.turn();
  EXPECT_EQ(f.completed.back(), "d ok");
}

TEST(TerminalLaunchQueue, FailureEndsWaitingAndLaterLaunches) {
  Fixture f;
  f.enqueue("a");
  f.queue->fail("Orvane is shutting down.");
  EXPECT_EQ(f.completed, std::vector<std::string>{"a -10003 Orvane is shutting down."});
  f.enqueue("b");
  EXPECT_EQ(f.completed.back(), "b -10003 Orvane is shutting down.");
  // Neither start() nor the drain left over from "a" may revive a failed queue.
  f.queue->start();
  f.turn();
  EXPECT_TRUE(f.launched.empty());
}

TEST(TerminalLaunchQueue, AScheduledDrainOfAGoneQueueDoesNothing) {
  Fixture f;
  // Started first, so that only the expired weak pointer can stop the drain.
  f.queue->start();
  f.enqueue("a");
  f.queue.reset();
  f.turn();
  EXPECT_TRUE(f.launched.empty());
}

}  // namespace
}  // namespace orvane

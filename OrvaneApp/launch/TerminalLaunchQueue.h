// Holds launch requests that arrive before the application can make
// terminals, runs them in arrival order once started, and fails every
// waiting and later request with one sentence once launching has become
// impossible. Main thread only.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OrvaneApp/base/TerminalLaunchFailure.h"
#include "OrvaneApp/launch/TerminalLaunchRequest.h"
#include "OrvaneApp/launch/TerminalLaunchResult.h"

namespace orvane {

class TerminalLaunchQueue : public std::enable_shared_from_this<TerminalLaunchQueue> {
 public:
  using Result = std::expected<TerminalLaunchResult, TerminalLaunchFailure>;
  using Launch = std::function<Result(const TerminalLaunchRequest&)>;
  using Completion = std::function<void(Result)>;
  // Runs work on a later turn of the main queue.
  using Schedule = std::function<void(std::function<void()>)>;

  // The main queue schedules the drains unless `schedule` is given.
  static std::shared_ptr<TerminalLaunchQueue> make(Launch launch, Schedule schedule = {});

  bool isEmpty() const { return pending_.empty(); }
  bool isReady() const { return isReady_; }
  const std::optional<std::string>& unavailable() const { return unavailable_; }

  // A completion is never called inside enqueue() while the queue is
  // available; once it is not, it is called at once with code -10003.
  void enqueue(TerminalLaunchRequest request, Completion completion);
  void start();
  void fail(std::string sentence);

 private:
  TerminalLaunchQueue(Launch launch, Schedule schedule);
  void drain();

  Launch launch_;
  Schedule schedule_;
  std::vector<std::pair<TerminalLaunchRequest, Completion>> pending_;
  std::optional<std::string> unavailable_;
  bool isReady_ = false;
};

}  // namespace orvane

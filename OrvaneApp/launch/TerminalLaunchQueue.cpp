/*
 * While launching is still possible, enqueue() parks a request with its completion and schedules a
 * drain, so the completion runs after enqueue() has returned. start() opens the gate and drains at
 * once; fail() closes it for good, since nothing here clears unavailable_.
 */
#include "OrvaneApp/launch/TerminalLaunchQueue.h"

#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

constexpr int64_t kUnavailable = -10003;

}  // namespace

std::shared_ptr<TerminalLaunchQueue> TerminalLaunchQueue::make(Launch launch, Schedule schedule) {
  if (!schedule) {
    schedule = [](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); };
  }
  return std::shared_ptr<TerminalLaunchQueue>(
      new TerminalLaunchQueue(std::move(launch), std::move(schedule)));
}

TerminalLaunchQueue::TerminalLaunchQueue(Launch launch, Schedule schedule)
    : launch_(std::move(launch)), schedule_(std::move(schedule)) {}

void TerminalLaunchQueue::enqueue(TerminalLaunchRequest request, Completion completion) {
  if (unavailable_) {
    completion(std::unexpected(TerminalLaunchFailure(kUnavailable, *unavailable_)));
    return;
  }
  pending_.emplace_back(std::move(request), std::move(completion));
  // The weak pointer lets the queue die before its turn comes. Several enqueues schedule several
  // drains; once started, the first takes all and the rest find nothing.
  schedule_([weak = weak_from_this()] {
    if (auto queue = weak.lock()) queue->drain();
  });
}

void TerminalLaunchQueue::start() {
  isReady_ = true;
  drain();
}

void TerminalLaunchQueue::drain() {
  if (!isReady_ || unavailable_) return;
  // Emptied before running, so that a completion which enqueues again does not grow the vector
  // being walked.
  auto taken = std::exchange(pending_, {});
  for (auto& [request, completion] : taken) completion(launch_(request));
}

void TerminalLaunchQueue::fail(std::string sentence) {
  unavailable_ = sentence;
  auto taken = std::exchange(pending_, {});
  for (auto& entry : taken) entry.second(std::unexpected(TerminalLaunchFailure(kUnavailable, sentence)));
}

}  // namespace orvane

/*
 * Keeps at most one live timer block on the main queue. schedule() merely moves the deadline, and
 * fire() arms a new block when it wakes too early, so a burst of changes does not queue a block
 * for each.
 */
#include "OrvaneApp/session/SessionSaver.h"

#include <algorithm>
#include <chrono>

namespace orvane {

namespace {
platform::DispatchDuration saveDelay(double value) {
  return std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(value));
}
}  // namespace

std::shared_ptr<SessionSaver> SessionSaver::make(std::shared_ptr<SessionStore> store, double delay,
                                                 Callbacks callbacks) {
  return std::shared_ptr<SessionSaver>(new SessionSaver(std::move(store), delay, std::move(callbacks)));
}

SessionSaver::SessionSaver(std::shared_ptr<SessionStore> store, double delay, Callbacks callbacks)
    : store_(std::move(store)), delay_(saveDelay(delay)), callbacks_(std::move(callbacks)) {}

void SessionSaver::schedule() {
  if (!callbacks_.isActive()) return;
  const bool wasPending = due_.has_value();
  const platform::DispatchInstant now = platform::dispatchNow();
  // Set by the first change only. With a delay of 0.2 s, changes kept up until 1.9 s give min(2.1,
  // 2.0), a save at 2.0 s.
  if (!latest_) latest_ = now + std::max(delay_, saveDelay(kLatestBound));
  due_ = std::min(now + delay_, *latest_);
  if (!wasPending) arm();
}

void SessionSaver::arm() {
  if (!due_) return;
  auto work = std::make_shared<Work>();
  work_ = work;
  // The queued block must not keep the saver alive.
  std::weak_ptr<SessionSaver> weak = weak_from_this();
  platform::dispatchAt(platform::DispatchQueue::main(), *due_, [weak, work] {
    if (work->cancelled) return;
    if (auto self = weak.lock()) self->fire();
  });
}

void SessionSaver::fire() {
  if (!due_) return;
  // Later calls of schedule() moved the deadline: wait for it instead.
  if (platform::dispatchNow() < *due_) {
    arm();
    return;
  }
  // Cleared before the callbacks run, so that a schedule() made from within them starts a new
  // wait.
  cancel();
  if (!callbacks_.isActive()) return;
  store(callbacks_.capture());
}

void SessionSaver::save(const std::optional<TerminalSession>& session) {
  cancel();
  if (!callbacks_.isActive()) return;
  store(session ? *session : callbacks_.capture());
}

void SessionSaver::store(const TerminalSession& session) {
  if (store_->save(session) && callbacks_.onSave) callbacks_.onSave(session);
}

void SessionSaver::cancel() {
  // The queued block stays in the queue; this flag makes it return at once.
  if (work_) work_->cancelled = true;
  work_.reset();
  due_.reset();
  latest_.reset();
}

}  // namespace orvane

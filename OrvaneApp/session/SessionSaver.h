// Turns the many small changes of windows, workspaces and panes into few
// writes of the saved session. schedule() after every change; the save
// runs once the changes pause for `delay`, but never later than
// max(delay, 2 s) after the first unsaved change. save() writes at once
// (quitting). What the session is, whether saving is allowed now and what
// follows a save are the owner's callbacks. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "OrvaneApp/session/SessionStore.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {

class SessionSaver : public std::enable_shared_from_this<SessionSaver> {
 public:
  // A pending save never waits longer than this after its first change,
  // unless the delay itself is longer.
  static constexpr double kLatestBound = 2.0;

  struct Callbacks {
    std::function<bool()> isActive;
    std::function<TerminalSession()> capture;
    std::function<void(const TerminalSession&)> onSave;
  };

  // `delay` is in seconds.
  static std::shared_ptr<SessionSaver> make(std::shared_ptr<SessionStore> store, double delay, Callbacks callbacks);

  std::optional<TerminalSession> load() const { return store_->load(); }
  void schedule();
  // Stores the given session, or a captured one, now.
  void save(const std::optional<TerminalSession>& session = std::nullopt);
  void cancel();

  bool pending() const { return due_.has_value(); }
  std::optional<platform::DispatchInstant> due() const { return due_; }
  std::optional<platform::DispatchInstant> latest() const { return latest_; }

 private:
  struct Work {
    bool cancelled = false;
  };

  SessionSaver(std::shared_ptr<SessionStore> store, double delay, Callbacks callbacks);
  void arm();
  void fire();
  void store(const TerminalSession& session);

  std::shared_ptr<SessionStore> store_;
  platform::DispatchDuration delay_;
  Callbacks callbacks_;
  std::shared_ptr<Work> work_;
  std::optional<platform::DispatchInstant> due_;
  std::optional<platform::DispatchInstant> latest_;
};

}  // namespace orvane

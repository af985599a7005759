// Decides, for each terminal event that might deserve a desktop
// notification (a program's request, a finished command, a task's new
// state, the bell), whether one is delivered and with which text: the
// user's settings, the system permission, the focus rule and three rate
// limits (repeats, per terminal, the whole application). One policy lives
// in the notification controller, so its limits span all terminals.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "OrvaneApp/jobs/TerminalNotificationContent.h"
#include "OrvaneApp/jobs/TerminalNotificationEvent.h"

namespace orvane {

struct TerminalNotificationContext {
  NotificationPreferences settings;
  NotificationPermission authorization = NotificationPermission::unknown;
  bool appActive = false;
  bool terminalFocused = false;  // false whenever the application is not active
  double now = 0;                // seconds on a monotonic clock
};

class TerminalNotificationPolicy {
 public:
  struct Limits {
    double duplicateWindow = 5;
    double terminalInterval = 5;
    double appWindow = 60;
    int appLimit = 6;
  };

  enum class Reason { disabled, notApplicable, eventOff, notAuthorized, focused, duplicate, terminalLimit, appLimit };

  struct Deliver {
    NotificationKind kind;
    TerminalNotificationContent content;
    friend bool operator==(const Deliver&, const Deliver&) = default;
  };
  using Decision = std::variant<Deliver, Reason>;

  struct Delivery {
    std::string key;
    std::string terminal;
    double at = 0;
    friend bool operator==(const Delivery&, const Delivery&) = default;
  };

  TerminalNotificationPolicy();
  explicit TerminalNotificationPolicy(Limits limits) : limits_(limits) {}

  // A delivery is recorded before it is returned: the caller must post it.
  Decision decide(const TerminalNotificationEvent& event, const TerminalNotificationContext& context);

  const Limits& limits() const { return limits_; }
  const std::vector<Delivery>& recent() const { return recent_; }

 private:
  void prune(double now);

  Limits limits_;
  std::vector<Delivery> recent_;
};

}  // namespace orvane

// One terminal event that may become a desktop notification (a program's
// request, a finished command, a task's new state, the bell), where it
// came from, and the notification kinds and preferences that judge it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "OrvaneApp/jobs/ProgramStatus.h"

namespace orvane {

// Visits a notification source with one lambda per case.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The kinds of desktop notification, as the settings and the rail name them.
enum class NotificationKind { programRequest, commandSucceeded, commandFailed, taskBlocked, taskDone, taskError, bell };
std::string_view notificationKindRawValue(NotificationKind kind);
// The sentence shown when details are hidden or a text is missing.
std::string_view notificationKindGenericBody(NotificationKind kind);

// The fields of the user's notification settings that the policy reads.
struct NotificationPreferences {
  enum class Delivery { appInactive, terminalUnfocused, always };
  bool enabled = true;
  std::set<NotificationKind> events;
  int minimumCommandSeconds = 10;  // kept between 1 and 86400 by the settings
  Delivery delivery = Delivery::terminalUnfocused;
  bool sound = true;
  bool includeDetails = true;
  bool includes(NotificationKind kind) const { return events.contains(kind); }
};

// The system's permission for notifications.
enum class NotificationPermission { unknown, notDetermined, denied, authorized };

struct TerminalNotificationOrigin {
  std::optional<std::string> terminal;
  std::optional<std::string> workspace;
  std::optional<std::string> host;
  std::optional<std::string> directory;
  std::optional<std::string> command;
  std::optional<std::string> program;
  friend bool operator==(const TerminalNotificationOrigin&, const TerminalNotificationOrigin&) = default;
};

struct TerminalNotificationEvent {
  struct Program {
    std::string title;
    std::string body;
    friend bool operator==(const Program&, const Program&) = default;
  };
  struct CommandFinished {
    std::optional<int> exitCode;
    uint64_t duration = 0;  // nanoseconds
    bool hadTaskReports = false;
    friend bool operator==(const CommandFinished&, const CommandFinished&) = default;
  };
  struct Task {
    std::string id;
    ProgramStatus::State state = ProgramStatus::State::idle;
    std::optional<std::string> app;
    std::optional<std::string> title;
    std::optional<std::string> message;
    friend bool operator==(const Task&, const Task&) = default;
  };
  struct Bell {
    friend bool operator==(const Bell&, const Bell&) = default;
  };
  using Source = std::variant<Program, CommandFinished, Task, Bell>;

  // The terminal's identifier as UUID text.
  std::string terminal;
  Source source;
  TerminalNotificationOrigin origin;

  // Absent when the event never notifies.
  std::optional<NotificationKind> kind(int minimumCommandSeconds) const;

  friend bool operator==(const TerminalNotificationEvent&, const TerminalNotificationEvent&) = default;
};

}  // namespace orvane

/*
 * Turns a terminal event into the kind of notification it may raise, and a kind into its raw name
 * or its generic sentence. The two name lookups share one constant table, while kind() looks at
 * which source the event holds and returns nothing when no notification is due. The answer depends
 * on the event and the given minimum alone.
 */
#include "OrvaneApp/jobs/TerminalNotificationEvent.h"

#include <array>

namespace orvane {
namespace {

struct KindName {
  NotificationKind kind;
  std::string_view raw;
  std::string_view genericBody;
};

// The rows stand in the order of the enumerators, because the lookups index by the kind's numeric
// value and do not compare the kind field. A new kind needs its row at the matching position.
constexpr std::array<KindName, 7> kKindNames{{
    {NotificationKind::programRequest, "program-request", "A program sent a notification."},
    {NotificationKind::commandSucceeded, "command-succeeded", "A long-running command finished."},
    {NotificationKind::commandFailed, "command-failed", "A long-running command failed."},
    {NotificationKind::taskBlocked, "task-blocked", "A program is blocked, waiting for you."},
    {NotificationKind::taskDone, "task-done", "A program is done."},
    {NotificationKind::taskError, "task-error", "A program reports an error."},
    {NotificationKind::bell, "bell", "A terminal rang its bell."},
}};

}  // namespace

std::string_view notificationKindRawValue(NotificationKind kind) {
  return kKindNames[static_cast<size_t>(kind)].raw;
}

std::string_view notificationKindGenericBody(NotificationKind kind) {
  return kKindNames[static_cast<size_t>(kind)].genericBody;
}

std::optional<NotificationKind> TerminalNotificationEvent::kind(int minimumCommandSeconds) const {
  using Kind = std::optional<NotificationKind>;
  return std::visit(
      Overloaded{
          [](const Program&) -> Kind { return NotificationKind::programRequest; },
          [&](const CommandFinished& c) -> Kind {
            if (!c.exitCode || c.hadTaskReports) return std::nullopt;
            // Duration is in nanoseconds, so 10 becomes 10,000,000,000, and a command of exactly
            // that length still notifies. A negative minimum counts as 0; cast to unsigned as it
            // is, it would become huge.
            uint64_t minimum = static_cast<uint64_t>(std::max(minimumCommandSeconds, 0)) * 1'000'000'000u;
            if (c.duration < minimum) return std::nullopt;
            return *c.exitCode == 0 ? NotificationKind::commandSucceeded : NotificationKind::commandFailed;
          },
          [](const Task& t) -> Kind {
            switch (t.state) {
              case ProgramStatus::State::blocked: return NotificationKind::taskBlocked;
              case ProgramStatus::State::done: return NotificationKind::taskDone;
              case ProgramStatus::State::error: return NotificationKind::taskError;
              default: return std::nullopt;
            }
          },
          [](const Bell&) -> Kind { return NotificationKind::bell; },
      },
      source);
}

}  // namespace orvane

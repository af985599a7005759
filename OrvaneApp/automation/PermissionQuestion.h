// One question to the user about a permission a program (or the user's own
// command) wants: who waits for the answer, and the alert that asks it.
// Requests with the same identity (run, permission, detail) share one
// question. The controller queues, shows and finishes questions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OrvaneApp/automation/CallerIdentity.h"
#include "OrvaneApp/automation/Permissions.h"
#include "OrvaneApp/automation/PermissionsHost.h"

namespace orvane {

class PermissionQuestion {
 public:
  struct Answer {
    enum class Kind { allowed, refused, unanswered };
    Kind kind = Kind::unanswered;
    bool once = false;  // allowed for this one query, not recorded
    static Answer allowed(bool once) { return {Kind::allowed, once}; }
    static Answer refused() { return {Kind::refused, false}; }
    static Answer unanswered() { return {Kind::unanswered, false}; }
    bool operator==(const Answer&) const = default;
  };
  using Waiter = std::pair<uint64_t, std::function<void(Answer)>>;

  PermissionQuestion(std::optional<CallerIdentity::Program> program, Permissions::Permission permission,
                     std::optional<std::string> detail, std::weak_ptr<AutomationTerminal> pane);

  static std::string identity(const std::optional<CallerIdentity::Program>& program,
                              Permissions::Permission permission, const std::optional<std::string>& detail);
  // The alert's texts and buttons, and the duration each button stands for.
  std::pair<PermissionAlert, std::vector<Permissions::Duration>> makeAlert() const;
  // "@" and the alias, or the first digits of the terminal ID.
  static std::string paneName(const AutomationPane& pane);

  std::string id;
  std::optional<CallerIdentity::Program> program;
  Permissions::Permission permission;
  std::optional<std::string> detail;
  std::weak_ptr<AutomationTerminal> pane;
  std::vector<Waiter> waiters;
  std::optional<PermissionAlert> alert;
  std::weak_ptr<AutomationWindow> sheetWindow;
  std::vector<Permissions::Duration> offered;
};

}  // namespace orvane

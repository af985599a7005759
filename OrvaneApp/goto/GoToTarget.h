// What a pane or workspace row of the switcher opens: the live pane view
// or the workspace, and the weak form the switcher keeps so that it never
// holds either alive.
#pragma once

#include <memory>
#include <variant>

#include "OrvaneApp/canvas/TerminalWorkspace.h"
#include "platform/appkit/View.h"

namespace orvane {

using GoToTarget = std::variant<std::shared_ptr<platform::View>, std::shared_ptr<TerminalWorkspace>>;

// The target as an object of any type, for comparing identities.
inline std::shared_ptr<void> goToTargetObject(const GoToTarget& target) {
  return std::visit([](const auto& object) -> std::shared_ptr<void> { return object; }, target);
}

struct GoToWeakTarget {
  std::weak_ptr<platform::View> pane;
  std::weak_ptr<TerminalWorkspace> workspace;

  GoToWeakTarget() = default;
  explicit GoToWeakTarget(const GoToTarget& target) {
    if (const auto* view = std::get_if<std::shared_ptr<platform::View>>(&target))
      pane = *view;
    else
      workspace = std::get<std::shared_ptr<TerminalWorkspace>>(target);
  }
  // None once the pane or workspace is gone.
  std::shared_ptr<void> object() const {
    if (auto view = pane.lock()) return view;
    return workspace.lock();
  }
};

}  // namespace orvane

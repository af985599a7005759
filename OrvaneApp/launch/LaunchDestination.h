// Where a launched terminal goes, settled before anything is made: beside
// a pane of a canvas, in a new workspace of a window, or in a new window.
#pragma once

#include <expected>
#include <memory>
#include <optional>

#include "OrvaneApp/base/TerminalLaunchFailure.h"
#include "OrvaneApp/launch/PlacedPane.h"

namespace orvane {

class TerminalView;
class TerminalWindow;
class WindowRegistry;
struct TerminalLaunchRequest;
struct WindowWorkspace;

struct LaunchDestination {
  std::optional<PlacedPane> beside;
  std::shared_ptr<TerminalWindow> workspaceWindow;  // neither: a new window

  // For a validated request from `source` (none: from outside every pane),
  // `named` the workspace its reference found. The canvas to go on is full
  // at `maximumPanes` terminals (never more than a session holds).
  static std::expected<LaunchDestination, TerminalLaunchFailure> settle(
      const TerminalLaunchRequest& request, const std::shared_ptr<TerminalView>& source,
      const std::optional<WindowWorkspace>& named, const WindowRegistry& registry, int maximumPanes);
};

}  // namespace orvane

// The Workspace menu's commands on the front window (close, rename, fold
// and unfold all, the previous and next workspace, around the ends), and
// moving a workspace to another place, another window or a new window.
// Without a front window the menu's commands do nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/appkit/Geometry.h"

namespace orvane {

class TerminalWindow;
class WindowRegistry;
struct DelegateWorkspace;

class WorkspaceCommands {
 public:
  explicit WorkspaceCommands(std::shared_ptr<WindowRegistry> registry) : registry_(std::move(registry)) {}

  // Set by the owner: a workspace closed as the user closes it; a new
  // window that inherits from another, none when it could not be made; and
  // the windows changed by a move.
  std::function<void(const std::shared_ptr<DelegateWorkspace>&, TerminalWindow&)> closeWorkspace;
  std::function<std::shared_ptr<TerminalWindow>(TerminalWindow& inheriting)> newWindow;
  std::function<void()> moved;

  void closeCurrent();
  void renameCurrent();
  void setAllCollapsed(bool collapsed);
  void select(int delta);
  // Into another window before a workspace (or at its end), or into a new
  // window at a screen point when `to` is null; false when refused.
  bool move(const std::shared_ptr<DelegateWorkspace>& workspace, TerminalWindow* to,
            const std::shared_ptr<DelegateWorkspace>& before, std::optional<platform::Point> at);

 private:
  std::shared_ptr<WindowRegistry> registry_;
};

}  // namespace orvane

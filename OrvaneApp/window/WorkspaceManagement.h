// Acting on whole workspaces: the context menu of a workspace, folding
// workspaces in the sidebars, and where a workspace dragged by its
// sidebar header lands (another place, another window, a new window).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/ui/ContextMenu.h"
#include "OrvaneApp/canvas/TerminalWorkspace.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class TerminalWindow;
class TerminalWorkspacesView;

// One item of a menu built in code: it carries its own action.
struct WorkspaceMenuItem {
  std::string title;
  bool enabled = true;
  bool separator = false;
  // The assignable action whose chord the item shows, if any.
  std::string shortcutAction;
  std::function<void()> perform;
  std::vector<WorkspaceMenuItem> submenu;

  static WorkspaceMenuItem separatorItem() { return {"", true, true, {}, {}, {}}; }
  void invoke() const {
    if (perform) perform();
  }
};

using WorkspaceMenu = std::vector<WorkspaceMenuItem>;

// The menu of a workspace of the view; empty for a workspace not in it.
WorkspaceMenu workspaceMenu(TerminalWorkspacesView& view, const std::shared_ptr<TerminalWorkspace>& workspace);

// The menu as the desktop shows it, each item showing the user's
// shortcut for its action.
ContextMenu::Items contextMenuItems(const WorkspaceMenu& menu, const ContextMenu::Shortcuts& shortcuts);

// Folding in the sidebars; each reports a change and refreshes the
// sidebar only when something changed.
void setCollapsed(TerminalWorkspacesView& view, bool collapsed, const std::shared_ptr<TerminalWorkspace>& workspace);
void setAllCollapsed(TerminalWorkspacesView& view, bool collapsed);

// The identifier as 32 lower-case hexadecimal digits.
std::string workspaceIDString(const std::string& id);

// Where a dragged workspace lands when the button goes up.
struct WorkspaceDrop {
  enum class Kind { none, intoWindow, newWindow };
  Kind kind = Kind::none;
  TerminalWindow* window = nullptr;
  std::shared_ptr<TerminalWorkspace> before;
  std::optional<platform::Point> at;
};

// `under` is the window under the pointer (null over none, a window that
// is no terminal window is passed as `otherWindow`); `sidebarTarget` is
// the sidebar's drop target there: the workspace to insert before, null
// for the end, none when the pointer is at no target.
WorkspaceDrop workspaceDrop(const TerminalWindow& origin, TerminalWindow* under, bool otherWindow,
                            const std::optional<std::shared_ptr<TerminalWorkspace>>& sidebarTarget,
                            platform::Point screenPoint);

// The frame of the marker over a whole window while no sidebar target is
// found: the content view's bounds inset by 3 points.
platform::Rect workspaceDropMarkerFrame(const TerminalWindow& window);

}  // namespace orvane

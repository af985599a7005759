// What the delegate keeps of the terminal windows beside the window type
// itself: the facts and records of a window's workspaces, and the window a
// pane sits in. Headers that only
// name the window include this and not the window's own.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/base/Uuid.h"

namespace orvane {

class TerminalCanvasView;
class DelegatePane;
class TerminalWindow;

// The terminal window a pane sits in: its canvas's.
std::shared_ptr<TerminalWindow> paneWindow(const DelegatePane& pane);

// One workspace of a window, in the window's order.
struct WorkspaceFacts {
  Uuid id;
  std::optional<std::string> title;  // the user's own
  std::string displayName;           // the title, or "Workspace N"
  std::shared_ptr<TerminalCanvasView> canvas;
  bool selected = false;
  bool sidebarCollapsed = true;
};

// What a workspace that is brought back had: it opens with them, so that
// its opening and its panes' are reported as of that workspace.
struct WorkspaceIdentity {
  std::optional<std::string> id;  // none when an open workspace has it
  std::optional<std::string> title;
};

// One workspace of a window, shared by reference like the real one.
struct DelegateWorkspace {
  std::string id;
  std::shared_ptr<TerminalCanvasView> canvas;
  std::optional<std::string> title;
};

}  // namespace orvane

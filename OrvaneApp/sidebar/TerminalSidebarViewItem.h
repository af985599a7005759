// One row of the terminal list, kept across updates and compared by
// identity: a header row while its workspace lives, a pane row while its
// terminal or preview lives, neither once they are gone (until the next
// update drops it).
#pragma once

#include <memory>
#include <vector>

#include "OrvaneApp/sidebar/TerminalSidebarView.h"

namespace orvane {

struct TerminalSidebarView::Item {
  std::weak_ptr<const void> workspace;
  std::weak_ptr<platform::View> terminal;
  std::weak_ptr<platform::View> preview;
  // On a header row only the title and the workspace status are used.
  TerminalSidebarContent content;
  size_t index = 0;  // of the row's workspace in the window
  // Header rows.
  int terminalCount = 0;
  bool collapsed = false;
  std::vector<WorkspaceTerminalIcon> workspaceIcons;  // kept only while collapsed
  std::vector<WorkspaceSummaryPane> railPanes;

  bool isHeader() const { return !workspace.expired(); }
  std::shared_ptr<platform::View> pane() const {
    if (auto t = terminal.lock()) return t;
    return preview.lock();
  }
};

}  // namespace orvane

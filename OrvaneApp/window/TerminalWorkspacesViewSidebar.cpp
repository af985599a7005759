// What the jobs sidebar, its rail and its resize handle ask of the
// window's workspaces: choosing a pane anywhere in the application,
// selecting, opening a terminal, folding, and resizing the sidebar.
#include <algorithm>

#include "OrvaneApp/ui/JobsSidebarTerminal.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/WorkspaceManagement.h"

namespace orvane {

using platform::View;

namespace {

// The host, among this one and the other windows', that holds the pane.
TerminalWorkspacesView* hostOf(TerminalWorkspacesView& here, const View& pane) {
  if (here.workspaceOf(pane)) return &here;
  for (TerminalWorkspacesView* other : here.otherHosts()) {
    if (other->workspaceOf(pane)) return other;
  }
  return nullptr;
}

}  // namespace

void TerminalWorkspacesView::chooseFromSidebar(const std::shared_ptr<View>& pane) {
  if (!pane) return;
  TerminalWorkspacesView* host = hostOf(*this, *pane);
  if (host == nullptr) return;
  if (auto* terminalWindow = dynamic_cast<TerminalWindow*>(host->window());
      terminalWindow != nullptr && !terminalWindow->isKeyWindow()) {
    terminalWindow->makeKeyAndOrderFront();
  }
  host->workspaceOf(*pane)->canvas()->selectPane(*pane);
}

void TerminalWorkspacesView::railSelectPane(size_t index, const std::shared_ptr<View>& pane) {
  if (pane && hostOf(*this, *pane) != nullptr) {
    chooseFromSidebar(pane);
    const auto terminalsNow = hostOf(*this, *pane)->terminals();
    const bool terminal = std::find(terminalsNow.begin(), terminalsNow.end(), pane) != terminalsNow.end();
    if (auto* seen = terminal ? dynamic_cast<JobsSidebarTerminal*>(pane.get()) : nullptr)
      seen->acknowledgeNotification();
    return;
  }
  if (index < workspaces().size()) select(index, false);
}

void TerminalWorkspacesView::railNewTerminal(size_t index) {
  if (index >= workspaces().size()) return;
  select(index, false);
  if (sendAction) sendAction("addCanvasRight:");
}

void TerminalWorkspacesView::railExpandAll(size_t index) {
  if (index >= workspaces().size()) return;
  // The clicked workspace's state decides for all.
  setAllCollapsed(*this, !workspaces()[index]->sidebarCollapsed);
}

void TerminalWorkspacesView::sidebarHandleDragBegan() {
  if (const auto workspace = selected()) workspace->canvas()->beginSidebarResize();
}

void TerminalWorkspacesView::sidebarHandleDragged(double distance) {
  if (const auto workspace = selected()) workspace->canvas()->resizeSidebar(distance);
}

void TerminalWorkspacesView::sidebarHandleDragEnded() {
  if (const auto workspace = selected()) workspace->canvas()->endSidebarResize();
}

void TerminalWorkspacesView::sidebarHandleDoubleClicked() {
  if (const auto workspace = selected()) workspace->canvas()->fitSidebar();
}

}  // namespace orvane

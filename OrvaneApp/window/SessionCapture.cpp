/*
 * Copies live windows into session records, going down from the registry to each window, its
 * workspaces and their canvases: capturedSession calls capturedGroup, which calls
 * capturedWorkspace. The windows are only read. Focus, selection and the active window are saved
 * as positions in the lists built here, so each list must keep the order its position was counted
 * in.
 */
#include "OrvaneApp/window/SessionCapture.h"

#include <algorithm>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/ui/PaneFacts.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

std::vector<std::shared_ptr<TerminalView>> sessionTerminals(const TerminalCanvasView& canvas) {
  std::vector<std::shared_ptr<TerminalView>> terminals;
  for (const auto& pane : canvas.paneFaces()) {
    if (auto* terminal = pane ? pane->asTerminal() : nullptr) terminals.push_back(terminal->sharedSelf());
  }
  return terminals;
}

TerminalSession::Workspace capturedWorkspace(const WorkspaceFacts& workspace) {
  TerminalSession::Workspace saved;
  if (workspace.canvas) {
    const auto& canvas = *workspace.canvas;
    saved.canvas = canvas.sessionCanvas().value_or(TerminalSession::Canvas{});
    if (const auto focused = canvas.focusedPaneFace()) {
      if (const auto nearest = canvas.nearestTerminal(*focused)) {
        // Only terminals are counted: with panes terminal, preview, terminal and the last one
        // focused, focusedPane is 1, not 2. A terminal absent from the list leaves the field at
        // its default.
        const auto terminals = sessionTerminals(canvas);
        const auto it = std::find(terminals.begin(), terminals.end(), nearest);
        if (it != terminals.end()) saved.focusedPane = it - terminals.begin();
      }
    }
  }
  saved.title = workspace.title;
  saved.sidebarCollapsed = workspace.sidebarCollapsed;
  saved.id = sessionUUID(workspace.id);
  return saved;
}

TerminalSession::Group capturedGroup(const TerminalWindow& window) {
  TerminalSession::Group group;
  const TerminalSession::Frame frame = window.savedFrame();
  if (frame.isValid()) group.frame = frame;
  if (const auto workspaces = window.workspaces()) {
    for (size_t index = 0; index < workspaces->size(); ++index) {
      group.workspaces.push_back(capturedWorkspace((*workspaces)[index]));
      if ((*workspaces)[index].selected) group.selectedWorkspace = static_cast<int64_t>(index);
    }
  }
  group.preferences = window.preferences();
  group.name = window.windowName();
  return group;
}

TerminalSession capturedSession(const WindowRegistry& registry) {
  TerminalSession session;
  for (const auto& window : registry.windows()) session.groups.push_back(capturedGroup(*window));
  const auto active = registry.activeTerminalWindow();
  // No active window, or one the registry cannot place, gives 0, even when groups is empty.
  const auto position = active ? registry.position(*active) : std::nullopt;
  session.activeGroup = static_cast<int64_t>(position.value_or(0));
  return session;
}

}  // namespace orvane

#include "OrvaneApp/canvas/TerminalWorkspace.h"

#include <algorithm>

#include "OrvaneApp/base/Uuid.h"

namespace orvane {

bool WorkspaceCanvas::hasPane(const platform::View& pane) const {
  const auto all = panes();
  return std::any_of(all.begin(), all.end(), [&](const auto& p) { return p.get() == &pane; });
}

std::string newWorkspaceID() { return Uuid::random().text(); }

std::string TerminalWorkspace::displayName(size_t index) const {
  if (title) return *title;
  return "Workspace " + std::to_string(index + 1);
}

}  // namespace orvane

// The delegate as the window delegate of every terminal window: closing
// and key changes. The coalesced pass that keeps every terminal's focus
// and visibility in step is the registry's, a window's place on the
// desktop its WindowGeometry's, the last used preferences
// LastWindowPreferences'.
#include <algorithm>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

bool AppDelegate::windowShouldClose(TerminalWindow& w) {
  auto window = registry_->terminalWindow(&w);
  if (!window) return true;
  const auto terminals = window->terminalViews();
  const bool asks = std::any_of(terminals.begin(), terminals.end(),
                                [](const auto& t) { return t->needsCloseConfirmation(); });
  if (asks && !application_->confirm("Close this window?", "A process is still running in a terminal.", "Allow", window.get()))
    return false;
  // The question ran the main loop: the window may have closed meanwhile.
  if (asks && !registry_->terminalWindow(&w)) return false;
  closedItems_.recordWindowClose(*window);
  return true;
}

void AppDelegate::windowWillClose(TerminalWindow& w) {
  auto window = registry_->terminalWindow(&w);
  if (!window) return;
  windowGeometry_.willClose(window);
  if (!terminating_ && registry_->size() == 1 && sessionSaver().pending()) saveSession(std::nullopt);
  const auto terminals = window->terminalViews();
  const bool anySurface =
      std::any_of(terminals.begin(), terminals.end(), [](const auto& t) { return t->surface() != nullptr; });
  if (!terminating_ && registry_->size() == 1 && anySurface) preservingFailedSession_ = false;
  window->endOverview();
  commands_->goToWindowWillClose(*window);
  commands_->outputWindowWillClose(*window);
  commands_->shutdownTerminals(terminals);
  for (const auto& preview : window->previews()) preview->close();
  if (!terminating_) {
    for (const auto& workspace : window->workspaceList()) {
      commands_->recordWorkspaceEvent("workspace.closed", *workspace, nullptr, true, "");
    }
  }
  registry_->remove(*window);
  for (const auto& other : registry_->windows()) other->scheduleActivityRefresh();
  registry_->scheduleSynchronize();
}

void AppDelegate::windowDidBecomeKey(const std::shared_ptr<TerminalWindow>& w) {
  if (auto window = registry_->terminalWindow(w.get())) {
    registry_->noteKey(window);
    lastWindowPreferences_.windowBecameKey(*window);
    restoreTerminalFocus(*window);
  }
  commands_->presentSaveFailure();
  registry_->scheduleSynchronize();
}

}  // namespace orvane

// The delegate as the window delegate of every terminal window: closing,
// key changes, and the coalesced pass that keeps every terminal's focus
// and visibility in step. A window's place on the desktop is its
// WindowGeometry's; the last used preferences are LastWindowPreferences'.
#include <algorithm>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

void AppDelegate::scheduleWindowSync() {
  if (windowSyncScheduled_) return;
  windowSyncScheduled_ = true;
  DispatchQueue::main().async([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    self->windowSyncScheduled_ = false;
    self->synchronizeWindows();
  });
}

void AppDelegate::synchronizeWindows() {
  registry_->synchronizeFocus();
  scheduleSessionSave();
}

bool AppDelegate::windowShouldClose(TerminalWindow& w) {
  auto window = registry_->terminalWindow(&w);
  if (!window) return true;
  const auto terminals = window->terminalViews();
  const bool asks = std::any_of(terminals.begin(), terminals.end(),
                                [](const auto& t) { return t->needsCloseConfirmation(); });
  if (asks && !closeConfirmation_("Close this window?", "A process is still running in a terminal."))
    return false;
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
  scheduleWindowSync();
}

void AppDelegate::windowDidBecomeKey(const std::shared_ptr<TerminalWindow>& w) {
  if (auto window = registry_->terminalWindow(w.get())) {
    registry_->noteKey(window);
    lastWindowPreferences_.windowBecameKey(*window);
    restoreTerminalFocus(*window);
  }
  scheduleWindowSync();
}

void AppDelegate::windowDidResignKey(TerminalWindow& w) {
  if (auto window = registry_->terminalWindow(&w)) {
    for (const auto& terminal : window->terminalViews()) terminal->clearMouseHover();
  }
  scheduleWindowSync();
}

}  // namespace orvane

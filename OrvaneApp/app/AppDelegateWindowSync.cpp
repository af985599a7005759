// The delegate as the window delegate of every terminal window: closing,
// key changes, moves and resizes (the session frame, and the remembered
// frame through the frame saver), screen and occlusion changes, full screen, and the coalesced
// pass that keeps every terminal's focus and visibility in step.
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

void AppDelegate::windowPreferencesChanged(const WindowPreferences& preferences) {
  if (restoringSession_) return;
  lastWindowPreferences_ = preferences;
  lastWindowPreferencesUnsaved_ = true;
  scheduleSessionSave();
}

void AppDelegate::updateOcclusion(TerminalWindow& window) { window.updateTerminalOcclusion(); }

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
  // A move just before the close would otherwise be lost with the window.
  frameSaver_.windowWillClose(window);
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
    if (window->windowPreferences() != lastWindowPreferences_ && !restoringSession_) {
      lastWindowPreferences_ = window->windowPreferences();
      lastWindowPreferencesUnsaved_ = true;
      scheduleSessionSave();
    }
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

void AppDelegate::saveGeometry(TerminalWindow& w) {
  auto window = registry_->terminalWindow(&w);
  if (!window || window->isFullScreen() || window->isChangingFullscreen) return;
  window->setSessionFrame(window->frame());
  scheduleSessionSave();
  if (restoringSession_ || !window->isKeyWindow()) return;
  frameSaver_.moved(window);
}

void AppDelegate::windowDidChangeScreen(TerminalWindow& w) {
  auto window = registry_->terminalWindow(&w);
  if (!window) return;
  DispatchQueue::main().async([weakWindow = std::weak_ptr<TerminalWindow>(window)] {
    if (auto still = weakWindow.lock()) {
      for (const auto& terminal : still->terminalViews()) terminal->resizeSurface(true);
    }
  });
}

void AppDelegate::windowDidChangeOcclusionState(TerminalWindow& w) {
  if (auto window = registry_->terminalWindow(&w)) updateOcclusion(*window);
}

void AppDelegate::windowWillEnterFullScreen(TerminalWindow& w) {
  saveGeometry(w);
  if (auto window = registry_->terminalWindow(&w)) window->isChangingFullscreen = true;
}

void AppDelegate::windowDidEnterFullScreen(TerminalWindow& w) {
  if (auto window = registry_->terminalWindow(&w)) {
    window->isChangingFullscreen = false;
    window->applyAppearance();
  }
}

void AppDelegate::windowWillExitFullScreen(TerminalWindow& w) {
  if (auto window = registry_->terminalWindow(&w)) window->isChangingFullscreen = true;
}

void AppDelegate::windowDidExitFullScreen(TerminalWindow& w) {
  if (auto window = registry_->terminalWindow(&w)) {
    window->isChangingFullscreen = false;
    window->reapplySettings();
  }
  saveGeometry(w);
}

}  // namespace orvane

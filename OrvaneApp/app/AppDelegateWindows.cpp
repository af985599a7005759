// Making terminal windows, and the commands that make or close whole
// windows: New Window, a window for a launch or a restore, and closing one
// or several. A new window's first workspace is WorkspaceCommands'.
#include <algorithm>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

bool anyNeedsConfirmation(const TerminalWindow& window) {
  const auto terminals = window.terminalViews();
  return std::any_of(terminals.begin(), terminals.end(),
                     [](const auto& t) { return t->needsCloseConfirmation(); });
}

}  // namespace

std::shared_ptr<TerminalWindow> AppDelegate::createTerminalWindow(TerminalWindow* previous) {
  if (plinket_ == nullptr || !commands_->hasWindowSettings()) return nullptr;
  auto window = commands_->constructTerminalWindow({{0, 0}, {900, 560}});
  if (!window) return nullptr;
  const auto [opacity, tint, source] = commands_->chromeSettings();
  window->setChrome(opacity / 100.0, tint / 100.0, source);
  if (previous != nullptr) {
    window->setWindowPreferences(previous->windowPreferences());
  } else if (auto active = registry_->activeTerminalWindow()) {
    window->setWindowPreferences(active->windowPreferences());
  } else {
    window->setWindowPreferences(lastWindowPreferences_.value());
  }
  const bool isFirst = previous == nullptr && registry_->empty();
  registry_->add(window);
  window->centerContent();
  if (!restoringSession_) {
    const bool restored = window->restoreGeometry();
    window->fitsFirstTerminal = !restored && isFirst;
  }
  if (previous != nullptr && !previous->isFullScreen()) {
    const TerminalSession::Frame from = previous->frame();
    window->cascadeTopLeft({from.x, from.y + from.height});
  }
  // A copy of a large window would run past the screen's edge.
  window->fitOnScreen();
  installWindowCallbacks(*window);
  return window;
}

void AppDelegate::installWindowCallbacks(TerminalWindow& window) {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  std::weak_ptr<TerminalWindow> weakWindow = registry_->terminalWindow(&window);
  auto guarded = [weak, weakWindow](auto work) {
    return [weak, weakWindow, work](auto&&... args) {
      auto self = weak.lock();
      auto w = weakWindow.lock();
      if (self && w) work(*self, *w, args...);
    };
  };
  window.onPreferencesChange = guarded([](AppDelegate& self, TerminalWindow&, const WindowPreferences& p) {
    self.lastWindowPreferences_.windowChanged(p);
  });
  window.onAppearanceChange = guarded([](AppDelegate&, TerminalWindow& w) {
    if (auto canvas = w.activeCanvasView()) {
      canvas->refreshNavigationPlacement(false);
      canvas->setNeedsControlsUpdate();
    }
  });
  window.onWorkspacesChange = guarded([](AppDelegate& self, TerminalWindow& w) {
    self.scheduleSessionSave();
    w.updateTerminalOcclusion();
  });
  window.onWorkspaceActivity = guarded([](AppDelegate& self, TerminalWindow&, const std::string& kind,
                                          const std::shared_ptr<DelegateWorkspace>& workspace) {
    if (!workspace) return;
    const std::optional<std::any> actor = self.commands_->queryActor();
    self.commands_->recordWorkspaceEvent(kind, *workspace, actor ? &*actor : nullptr, true, "");
  });
  window.onWorkspaceArranged =
      guarded([](AppDelegate& self, TerminalWindow&, const std::shared_ptr<DelegateWorkspace>& workspace) {
        if (workspace)
          self.commands_->recordWorkspaceEvent("layout.changed", *workspace, nullptr, false, "arrange");
      });
  window.onWorkspaceClose =
      guarded([](AppDelegate& self, TerminalWindow& w, const std::shared_ptr<DelegateWorkspace>& workspace) {
        if (workspace) self.closeWorkspace(workspace, w, true, true);
      });
}

namespace {

// A window that could not be filled leaves the list instead of staying open
// and empty.
void discard(WindowRegistry& windows, const std::shared_ptr<TerminalWindow>& window) {
  windows.remove(*window);
  window->close();
}

}  // namespace

void AppDelegate::newWindow() {
  auto previous = registry_->activeTerminalWindow();
  if (plinket_ == nullptr) return;
  auto window = createTerminalWindow(previous.get());
  if (!window) return;
  auto view = workspaceCommands_->fillWindow(*window, previous.get(), std::nullopt, std::nullopt, std::nullopt,
                                             std::nullopt);
  if (!view) {
    discard(*registry_, window);
    return;
  }
  window->makeKeyAndOrderFront();
  window->applyAppearance();
  window->makePaneFirstResponder(*view);
  application_->activateIgnoringOtherApps();
  window->setSessionFrame(window->frame());
  registry_->synchronizeFocus();
}

std::shared_ptr<TerminalWindow> AppDelegate::createTerminal(TerminalWindow* previous,
                                                            std::optional<std::string> startingDirectory,
                                                            std::optional<std::string> launchCommand,
                                                            std::optional<std::string> launcherCompletionID,
                                                            std::optional<std::string> terminalID,
                                                            bool activate, bool withTerminal) {
  if (plinket_ == nullptr) return nullptr;
  auto window = createTerminalWindow(previous);
  if (!window) return nullptr;
  if (!window->hasWorkspaceHost()) {
    discard(*registry_, window);
    return nullptr;
  }
  std::shared_ptr<TerminalView> view;
  if (withTerminal) {
    view = workspaceCommands_->fillWindow(*window, previous, std::move(startingDirectory), std::move(launchCommand),
                                          std::move(launcherCompletionID), std::move(terminalID));
    if (!view) {
      discard(*registry_, window);
      return nullptr;
    }
  } else if (auto canvas = workspaceCommands_->makeCanvas(*window)) {
    window->appendWorkspace(canvas);
  }
  if (activate) {
    window->makeKeyAndOrderFront();
  } else {
    window->orderFront();
  }
  window->applyAppearance();
  if (view) window->makePaneFirstResponder(*view);
  if (activate) application_->activateIgnoringOtherApps();
  window->setSessionFrame(window->frame());
  registry_->synchronizeFocus();
  return window;
}

void AppDelegate::closeTerminalWindow() {
  if (auto window = registry_->activeTerminalWindow()) closeTerminals({window});
}

void AppDelegate::closeTerminals(const std::vector<std::shared_ptr<TerminalWindow>>& windows) {
  std::vector<std::shared_ptr<TerminalWindow>> terminal;
  for (const auto& w : windows) {
    if (auto t = registry_->terminalWindow(w.get())) terminal.push_back(t);
  }
  const bool asks =
      std::any_of(terminal.begin(), terminal.end(), [](const auto& w) { return anyNeedsConfirmation(*w); });
  if (asks &&
      !closeConfirmation_("Close these terminals?", "A process is still running in one or more terminals.")) {
    return;
  }
  for (const auto& w : terminal) closedItems_.recordWindowClose(*w);
  for (const auto& w : windows) {
    if (auto t = registry_->terminalWindow(w.get())) {
      t->close();
    } else if (w) {
      w->performClose();
    }
  }
}

}  // namespace orvane

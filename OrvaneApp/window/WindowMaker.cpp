/*
 * Builds terminal windows in two stages. `window` constructs one, dresses it, lists it in the
 * registry, places it and wires its callbacks; `newWindow` and `terminalWindow` then fill it
 * through `workspaces_`, show it and record its session frame. Because the window is listed before
 * it is filled, a failed fill has to take it off the list again. The owner's hooks are called
 * without a check, so they must be set before the first window is made.
 */
#include "OrvaneApp/window/WindowMaker.h"

#include <utility>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/LastWindowPreferences.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"
#include "OrvaneApp/window/WorkspaceCommands.h"

namespace orvane {

namespace {

// A window that could not be filled leaves the list instead of staying open
// and empty.
void discard(WindowRegistry& windows, const std::shared_ptr<TerminalWindow>& window) {
  // Off the list first, so that whatever the close sets off no longer finds it there.
  windows.remove(*window);
  window->close();
}

}  // namespace

std::shared_ptr<WindowMaker> WindowMaker::make(std::shared_ptr<WindowRegistry> registry,
                                               std::shared_ptr<WorkspaceCommands> workspaces,
                                               LastWindowPreferences& lastPreferences) {
  return std::shared_ptr<WindowMaker>(
      new WindowMaker(std::move(registry), std::move(workspaces), lastPreferences));
}

// The preferences are kept by reference and must outlive the maker.
WindowMaker::WindowMaker(std::shared_ptr<WindowRegistry> registry,
                         std::shared_ptr<WorkspaceCommands> workspaces,
                         LastWindowPreferences& lastPreferences)
    : registry_(std::move(registry)), workspaces_(std::move(workspaces)), lastPreferences_(lastPreferences) {}

std::shared_ptr<TerminalWindow> WindowMaker::window(TerminalWindow* previous) {
  if (!canMakeWindows()) return nullptr;
  auto window = construct({{0, 0}, {900, 560}});
  if (!window) return nullptr;
  const auto [opacity, tint, source] = chrome();
  // Percent becomes a fraction, 85 giving 0.85; dividing by a plain 100 would cut it to 0.
  window->setChrome(opacity / 100.0, tint / 100.0, source);
  if (previous != nullptr) {
    window->setWindowPreferences(previous->windowPreferences());
  } else if (auto active = registry_->activeTerminalWindow()) {
    window->setWindowPreferences(active->windowPreferences());
  } else {
    window->setWindowPreferences(lastPreferences_.value());
  }
  // Read before `add`, after which the registry is no longer empty.
  const bool isFirst = previous == nullptr && registry_->empty();
  registry_->add(window);
  window->centerContent();
  if (!restoring()) {
    const bool restored = window->restoreGeometry();
    // Only a first window with no remembered frame is to fit its terminal; any other keeps the
    // size it has.
    window->fitsFirstTerminal = !restored && isFirst;
  }
  if (previous != nullptr && !previous->isFullScreen()) {
    const TerminalSession::Frame from = previous->frame();
    // The origin is the bottom left corner, so adding the height gives the top: a frame at (50,
    // 100), 560 high, yields (50, 660). A full screen window is passed over, its frame being no
    // place to cascade from.
    window->cascadeTopLeft({from.x, from.y + from.height});
  }
  // A copy of a large window would run past the screen's edge.
  window->fitOnScreen();
  // Last, so the setup above is not reported through these callbacks as a change, such as
  // inherited preferences being saved again.
  installCallbacks(*window);
  return window;
}

void WindowMaker::installCallbacks(TerminalWindow& window) {
  std::weak_ptr<WindowMaker> weak = weak_from_this();
  // The window must be listed by now, as its weak handle comes from the registry; without one,
  // each callback below would do nothing.
  std::weak_ptr<TerminalWindow> weakWindow = registry_->terminalWindow(&window);
  // Wraps a callback so that it runs only while maker and window both live, holding them for the
  // length of the call. The window stores these callbacks itself, so a strong handle to it in here
  // would keep it alive for good.
  auto guarded = [weak, weakWindow](auto work) {
    return [weak, weakWindow, work](auto&&... args) {
      auto self = weak.lock();
      auto w = weakWindow.lock();
      if (self && w) work(*self, *w, args...);
    };
  };
  window.onPreferencesChange = guarded([](WindowMaker& self, TerminalWindow&, const WindowPreferences& p) {
    self.lastPreferences_.windowChanged(p);
  });
  window.onAppearanceChange = guarded([](WindowMaker&, TerminalWindow& w) {
    if (auto canvas = w.activeCanvasView()) {
      canvas->refreshNavigationPlacement(false);
      canvas->setNeedsControlsUpdate();
    }
  });
  window.onWorkspacesChange = guarded([](WindowMaker& self, TerminalWindow& w) {
    self.workspacesChanged();
    w.updateTerminalOcclusion();
  });
  window.onWorkspaceActivity = guarded([](WindowMaker& self, TerminalWindow&, const std::string& kind,
                                          const std::shared_ptr<DelegateWorkspace>& workspace) {
    if (workspace) self.workspaceActivity(kind, workspace);
  });
  window.onWorkspaceArranged =
      guarded([](WindowMaker& self, TerminalWindow&, const std::shared_ptr<DelegateWorkspace>& workspace) {
        if (workspace) self.workspaceArranged(workspace);
      });
  window.onWorkspaceClose =
      guarded([](WindowMaker& self, TerminalWindow& w, const std::shared_ptr<DelegateWorkspace>& workspace) {
        if (workspace) self.closeWorkspace(workspace, w);
      });
}

void WindowMaker::newWindow() {
  // Taken before the new window is listed, so it cannot be the new one.
  auto previous = registry_->activeTerminalWindow();
  if (!canMakeWindows()) return;
  // The local variable hides the method's name, hence `this->`.
  auto window = this->window(previous.get());
  if (!window) return;
  auto view = workspaces_->fillWindow(*window, previous.get(), std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt);
  if (!view) {
    discard(*registry_, window);
    return;
  }
  window->makeKeyAndOrderFront();
  window->applyAppearance();
  window->makePaneFirstResponder(*view);
  activate();
  window->setSessionFrame(window->frame());
  registry_->synchronizeFocus();
}

std::shared_ptr<TerminalWindow> WindowMaker::terminalWindow(
    TerminalWindow* previous, std::optional<std::string> startingDirectory,
    std::optional<std::string> launchCommand, std::optional<std::string> launcherCompletionID,
    std::optional<std::string> terminalID, bool activate, bool withTerminal, WorkspaceIdentity identity) {
  if (!canMakeWindows()) return nullptr;
  auto window = this->window(previous);
  if (!window) return nullptr;
  // Asked before anything is filled, since both branches below put a workspace into the window.
  if (!window->hasWorkspaceHost()) {
    discard(*registry_, window);
    return nullptr;
  }
  std::shared_ptr<TerminalView> view;
  if (withTerminal) {
    view =
        workspaces_->fillWindow(*window, previous, std::move(startingDirectory), std::move(launchCommand),
                                std::move(launcherCompletionID), std::move(terminalID), std::move(identity));
    if (!view) {
      discard(*registry_, window);
      return nullptr;
    }
  } else if (auto canvas = workspaces_->makeCanvas(*window)) {
    window->appendWorkspace(canvas, std::move(identity));
  }
  if (activate) {
    window->makeKeyAndOrderFront();
  } else {
    window->orderFront();
  }
  window->applyAppearance();
  // Without a terminal `view` is null, and the first responder is left as it is.
  if (view) window->makePaneFirstResponder(*view);
  // The parameter hides the hook of the same name; `this->` reaches the hook.
  if (activate) this->activate();
  window->setSessionFrame(window->frame());
  registry_->synchronizeFocus();
  return window;
}

}  // namespace orvane

// The engine's +new-window and +new-tab from another process, once the
// caller may have them: a window of its own, or a workspace (the engine's
// tab) in the window of the named terminal or the front one, brought to
// the front either way.
#include <fmt/format.h>

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/WindowRequest.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

std::expected<void, std::string> AppDelegate::openRequestedWindow(const WindowRequest& request) {
  if (plinket_ == nullptr || terminating_) return std::unexpected("Orvane is not ready to create terminals.");
  std::shared_ptr<TerminalWindow> window;
  if (request.tab && request.surface) {
    window = registry_->windowOfSurface(*request.surface);
    if (!window)
      return std::unexpected(
          fmt::format("No terminal of Orvane has the surface ID 0x{:016x}.", *request.surface));
  } else if (request.tab) {
    window = registry_->activeTerminalWindow();
  }
  std::shared_ptr<TerminalView> view;
  if (window && window->hasWorkspaceHost()) {
    view = workspaceCommands_->fill(*window, request.directory, request.launchCommand(), std::nullopt, std::nullopt);
    if (view) {
      window->makeKeyAndOrderFront();
      application_->activateIgnoringOtherApps();
    }
  } else {
    // A tab with no window to go to opens one, as a new tab does from the menu.
    window = windowMaker_->terminalWindow(registry_->activeTerminalWindow().get(), request.directory,
                            request.launchCommand(), std::nullopt, std::nullopt, true, true);
    auto focused = window ? window->focusedDelegatePane() : nullptr;
    TerminalView* terminal = focused ? focused->asTerminal() : nullptr;
    view = terminal ? terminal->sharedSelf() : nullptr;
  }
  if (!view) return std::unexpected(std::string("Orvane could not open a terminal."));
  if (request.title) view->setCustomTitle(*request.title);
  return {};
}

}  // namespace orvane

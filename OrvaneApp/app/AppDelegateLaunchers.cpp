// The numbered launchers, as the menu and their shortcuts run them.
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/launch/TerminalLauncherRequest.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/settings/model/TerminalLauncher.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

// The list is loaded on each call, so the answer follows the settings of the moment. Slots count
// from zero; a negative one or one past the end gives false before the list is indexed.
bool AppDelegate::launcherConfigured(int slot) const {
  const std::vector<TerminalLauncher> launchers = TerminalLauncher::load(environment_.defaults.get());
  return slot >= 0 && static_cast<size_t>(slot) < launchers.size() && launchers[size_t(slot)].isConfigured();
}

// Runs from the focused terminal of the active window, whose working directory goes into the
// request. With no such terminal, or a slot outside the list, it returns without an alert.
void AppDelegate::launchSlot(int slot) {
  auto window = registry_->activeTerminalWindow();
  auto pane = window ? window->focusedDelegatePane() : nullptr;
  TerminalView* terminal = pane ? pane->asTerminal() : nullptr;
  const std::vector<TerminalLauncher> launchers = TerminalLauncher::load(environment_.defaults.get());
  if (terminal == nullptr || slot < 0 || static_cast<size_t>(slot) >= launchers.size()) return;
  const std::string title = launcherTitle(slot);
  auto request = launcherRequest(launchers[size_t(slot)], StartupShell::load(environment_.defaults.get()),
                                 terminal->workingDirectory());
  // A request that cannot be built is reported here and does not reach the queue.
  if (!request) {
    application_->alert(title, request.error().message, {"OK"}, window.get());
    return;
  }
  // The launch may fail after the keyboard went elsewhere: the alert stays
  // with the window the launcher ran from.
  enqueueTerminalLaunch(std::move(*request), [weak = weak_from_this(), weakWindow = std::weak_ptr(window),
                                              title](TerminalLaunchQueue::Result result) {
    // A delegate that has gone, or a launch that succeeded, shows nothing. If the window has
    // closed by then, the alert gets null in its place.
    auto self = weak.lock();
    if (self && !result)
      self->application_->alert(title, result.error().message, {"OK"}, weakWindow.lock().get());
  });
}

}  // namespace orvane

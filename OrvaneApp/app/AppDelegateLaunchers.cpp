// The numbered launchers and the alias question, as the menu and their
// shortcuts run them.
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/launch/TerminalLauncherRequest.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/settings/model/TerminalLauncher.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/Pane.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

bool AppDelegate::launcherConfigured(int slot) const {
  const std::vector<TerminalLauncher> launchers = TerminalLauncher::load(environment_.defaults.get());
  return slot >= 0 && static_cast<size_t>(slot) < launchers.size() && launchers[size_t(slot)].isConfigured();
}

void AppDelegate::launchSlot(int slot) {
  auto window = registry_->activeTerminalWindow();
  auto pane = window ? window->focusedDelegatePane() : nullptr;
  TerminalView* terminal = pane ? pane->asTerminal() : nullptr;
  const std::vector<TerminalLauncher> launchers = TerminalLauncher::load(environment_.defaults.get());
  if (terminal == nullptr || slot < 0 || static_cast<size_t>(slot) >= launchers.size()) return;
  const std::string title = launcherTitle(slot);
  auto request = launcherRequest(launchers[size_t(slot)], StartupShell::load(environment_.defaults.get()),
                                 terminal->workingDirectory());
  if (!request) {
    application_->alert(title, request.error().message, {"OK"});
    return;
  }
  enqueueTerminalLaunch(std::move(*request),
                        [weak = weak_from_this(), title](TerminalLaunchQueue::Result result) {
                          auto self = weak.lock();
                          if (self && !result)
                            self->application_->alert(title, result.error().message, {"OK"});
                        });
}

void AppDelegate::setTerminalAlias() {
  auto window = registry_->activeTerminalWindow();
  promptForAlias(window ? window->focusedDelegatePane() : nullptr, window);
}

void AppDelegate::promptForAlias(const std::shared_ptr<DelegatePane>& pane, std::shared_ptr<TerminalWindow> window) {
  if (!window && pane) window = registry_->terminalWindow(paneWindow(*pane).get());
  if (!pane || !window) return;
  window->promptForText("Set Alias", Pane::aliasDetail(pane->paneKind()), pane->alias().value_or(""), "Set",
                        [weak = weak_from_this(),
                         weakPane = std::weak_ptr<DelegatePane>(pane)](std::optional<std::string> text) {
                          auto self = weak.lock();
                          auto target = weakPane.lock();
                          if (!self || !target || !text) return;
                          if (auto stored = self->paneAliases().set(*text, *target); !stored)
                            self->application_->alert(
                                "Set Alias",
                                TerminalAlias::errorDescription(stored.error().first, stored.error().second),
                                {"OK"});
                        });
}

}  // namespace orvane

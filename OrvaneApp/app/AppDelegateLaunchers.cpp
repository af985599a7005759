// The numbered launchers and the alias question, as the menu and their
// shortcuts run them.
#include <charconv>

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/launch/TerminalLauncher.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/Pane.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

std::optional<int> AppDelegate::launcherSlot(std::string_view selector) {
  constexpr std::string_view prefix = "launchSlot";
  if (!selector.starts_with(prefix) || !selector.ends_with(':')) return std::nullopt;
  const std::string_view digits = selector.substr(prefix.size(), selector.size() - prefix.size() - 1);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.starts_with('0') || number < 1 ||
      number > static_cast<int>(TerminalLauncher::slotCount))
    return std::nullopt;
  return number - 1;
}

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
  auto request = launchers[size_t(slot)].request(StartupShell::load(environment_.defaults.get()),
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
                          if (auto stored = self->setAlias(*text, *target); !stored)
                            self->application_->alert(
                                "Set Alias",
                                TerminalAlias::errorDescription(stored.error().first, stored.error().second),
                                {"OK"});
                        });
}

}  // namespace orvane

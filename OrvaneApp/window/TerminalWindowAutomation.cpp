// The window as the automation controller reaches it: the terminals of
// all its workspaces, and a permission question shown as a sheet.
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "platform/appkit/Alert.h"

namespace orvane {

std::vector<std::shared_ptr<AutomationTerminal>> TerminalWindow::terminals() const {
  std::vector<std::shared_ptr<AutomationTerminal>> out;
  const TerminalWorkspacesView* host = workspaceHost();
  if (host == nullptr) return out;
  for (const auto& view : host->terminals())
    if (auto terminal = std::dynamic_pointer_cast<TerminalView>(view)) out.push_back(std::move(terminal));
  return out;
}

bool TerminalWindow::hasAttachedSheet() const {
  return endSheet_ != nullptr || showsSheet() || platform::Alert::shownCount() > 0;
}

void TerminalWindow::beginSheet(const PermissionAlert& question, std::function<void(int64_t)> completion) {
  platform::Alert alert;
  alert.messageText = question.message;
  alert.informativeText = question.informative;
  alert.buttons = question.buttons;
  alert.keyEquivalents = false;
  alert.style = platform::Alert::Style::informational;
  // Set before the sheet runs: an alert that cannot be shown answers at once.
  auto ended = std::make_shared<bool>(false);
  // A sheet gone with its window answers after the window has gone.
  auto end = alert.beginSheet(*this, [this, alive = std::weak_ptr<bool>(alive_), ended,
                                      completion = std::move(completion)](size_t button, const platform::Alert&) {
    *ended = true;
    if (alive.lock()) endSheet_ = nullptr;
    completion(static_cast<int64_t>(button));
  });
  if (!*ended) endSheet_ = std::move(end);
}

void TerminalWindow::endSheet() {
  auto end = std::move(endSheet_);
  endSheet_ = nullptr;
  if (end) end();
}

}  // namespace orvane

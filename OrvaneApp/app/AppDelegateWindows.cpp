// Closing one or several whole windows, asking once when a process still
// runs in any of them.
#include <algorithm>

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

bool anyNeedsConfirmation(const TerminalWindow& window) {
  const auto terminals = window.terminalViews();
  return std::any_of(terminals.begin(), terminals.end(),
                     [](const auto& t) { return t->needsCloseConfirmation(); });
}

}  // namespace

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
  // Over the one window it is about; several share the key window.
  platform::Window* about = terminal.size() == 1 ? terminal.front().get() : nullptr;
  if (asks && !application_->confirm("Close these terminals?", "A process is still running in one or more terminals.", "Allow",
                                  about)) {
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

/*
 * Finds a window's automation face by dynamic cast and hands out a shared handle, null when the
 * cast fails or no shared pointer owns the window.
 */
#include "OrvaneApp/ui/AutomationPane.h"

#include "platform/appkit/Window.h"

namespace orvane {

std::shared_ptr<AutomationWindow> AutomationWindow::of(platform::Window* window) {
  auto* terminalWindow = dynamic_cast<AutomationWindow*>(window);
  return terminalWindow != nullptr ? terminalWindow->weak_from_this().lock() : nullptr;
}

}  // namespace orvane

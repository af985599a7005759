/*
 * Each menu command asks the registry for a window and stops without one. A typed name returns
 * through a callback that holds commands and window weakly, then passes through `setName`, which
 * stores it before telling the owner.
 */
#include "OrvaneApp/window/WindowCommands.h"

#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

std::shared_ptr<WindowCommands> WindowCommands::make(std::shared_ptr<WindowRegistry> registry) {
  return std::shared_ptr<WindowCommands>(new WindowCommands(std::move(registry)));
}

void WindowCommands::promptForName() {
  auto window = registry_->activeTerminalWindow();
  if (!window) return;
  window->promptForText(
      "Name Window", "Leave it empty to remove the name.", window->windowName().value_or(""), "Save",
      [weak = weak_from_this(),
       weakWindow = std::weak_ptr<TerminalWindow>(window)](std::optional<std::string> text) {
        auto self = weak.lock();
        auto w = weakWindow.lock();
        // Empty text still goes through, since it removes the name; only a missing text changes
        // nothing.
        if (self && w && text) self->setName(*text, *w);
      });
}

void WindowCommands::setName(const std::optional<std::string>& name, TerminalWindow& window) {
  window.setWindowName(TerminalSession::normalizedTitle(name));
  // Called without a check, so the owner must have set it.
  renamed(window);
}

void WindowCommands::toggleFullScreen() {
  auto window = registry_->terminalWindow(registry_->keyWindow ? registry_->keyWindow().get() : nullptr);
  if (!window) window = registry_->activeTerminalWindow();
  if (window) window->toggleFullScreen();
}

}  // namespace orvane

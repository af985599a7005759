// Menu commands that lead away from the terminals: the welcome and
// changelog windows (one of each at a time), the help book, a feedback
// mail, and the update checks.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/appkit/Window.h"

namespace orvane {

void AppDelegate::showWelcome() {
  welcome_->show([this](std::function<void()> onClose) { return commands_->makeWelcome(std::move(onClose)); });
}

void AppDelegate::showChangelog() {
  changelog_->show([this](std::function<void()> onClose) {
    // Read when the window is made, not on every request. A feed the update code refuses is
    // dropped, so the window is built as if none were named.
    std::optional<std::string> feed = commands_->infoString(kFeedURLKey);
    if (feed && !commands_->feedAccepted(*feed)) feed.reset();
    return commands_->makeChangelog(std::move(feed), std::move(onClose));
  });
}

void AppDelegate::showOrvaneHelp() {
  const std::optional<std::string> book = commands_->infoString("CFBundleHelpBookName");
  // One beep covers both a bundle that names no book and a book that fails to open.
  if (!book || !commands_->openHelpBook(*book)) application_->beep();
}

platform::Window* AppDelegate::menuWindow() const {
  // The key window may be one without terminals; the result is null when there is no active
  // terminal window either.
  if (platform::Window* key = platform::Window::keyWindow()) return key;
  return registry_->activeTerminalWindow().get();
}

void AppDelegate::sendFeedback() {
  if (application_->openURL(commands_->feedbackURL())) return;
  const std::string address = commands_->feedbackAddress();
  const size_t answer = application_->alert("No mail app is set up", "Write to " + address + " from any mail account.",
                                            {"Copy Address", "Cancel"}, menuWindow());
  // The answer is an index into the buttons: 0 copies the address, 1 leaves the pasteboard alone.
  if (answer == 0) environment_.pasteboard->write({{"text/plain", address}});
}

void AppDelegate::checkForUpdates() {
  // The flag holds what startUpdateService returned at launch; without the service the command
  // does nothing.
  if (hasUpdateService_) commands_->checkForUpdates();
}

void AppDelegate::presentDeferredUpdate() {
  if (hasUpdateService_) commands_->presentDeferredUpdate();
}

}  // namespace orvane

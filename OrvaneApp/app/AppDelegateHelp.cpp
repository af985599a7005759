// Menu commands that lead away from the terminals: the welcome and
// changelog windows (one of each at a time, forgotten a turn after they
// close), the help book, a feedback mail, and the update checks.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

namespace {

// A closing action that forgets the window on the next turn, so the window
// can finish closing before its controller goes.
template <typename Member>
std::function<void()> forgetLater(std::weak_ptr<AppDelegate> weak, Member member) {
  return [weak, member] {
    DispatchQueue::main().async([weak, member] {
      if (auto self = weak.lock()) ((*self).*member).reset();
    });
  };
}

}  // namespace

void AppDelegate::showWelcome() {
  if (!welcomeController_) {
    welcomeController_ = commands_->makeWelcome(forgetLater(weak_from_this(), &AppDelegate::welcomeController_));
  }
  if (welcomeController_) welcomeController_->present();
}

void AppDelegate::showChangelog() {
  if (!changelogController_) {
    std::optional<std::string> feed = commands_->infoString(kFeedURLKey);
    if (feed && !commands_->feedAccepted(*feed)) feed.reset();
    changelogController_ =
        commands_->makeChangelog(std::move(feed), forgetLater(weak_from_this(), &AppDelegate::changelogController_));
  }
  if (changelogController_) changelogController_->present();
}

void AppDelegate::showOrvaneHelp() {
  const std::optional<std::string> book = commands_->infoString("CFBundleHelpBookName");
  if (!book || !commands_->openHelpBook(*book)) application_->beep();
}

void AppDelegate::sendFeedback() {
  if (application_->openURL(commands_->feedbackURL())) return;
  const std::string address = commands_->feedbackAddress();
  const size_t answer = application_->alert("No mail app is set up", "Write to " + address + " from any mail account.",
                                            {"Copy Address", "Cancel"});
  if (answer == 0) environment_.pasteboard->write({{"text/plain", address}});
}

void AppDelegate::checkForUpdates() {
  if (hasUpdateService_) commands_->checkForUpdates();
}

void AppDelegate::presentDeferredUpdate() {
  if (hasUpdateService_) commands_->presentDeferredUpdate();
}

}  // namespace orvane

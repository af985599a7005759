// Desktop notifications joined to the running application: one sink on
// the session bus and one controller, made at launch from the stored
// settings, shared with every terminal through the terminal settings; a
// click on a notification brings its terminal forward.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/settings/model/NotificationSettings.h"
#include "OrvaneApp/terminal/DesktopNotificationSink.h"
#include "OrvaneApp/terminal/TerminalNotificationDecider.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "platform/appkit/Application.h"

namespace orvane {

void AppCommands::startNotifications() {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  // Without a session bus no terminal notifies.
  std::shared_ptr<DesktopNotificationSink> sink = DesktopNotificationSink::make();
  if (!sink) return;
  const NotificationSettings stored = NotificationSettings::load(delegate->environment().defaults.get());
  auto controller = TerminalNotificationController::make(sink, paneNotificationPreferences(stored),
                                                         std::make_shared<TerminalNotificationDecider>());
  controller->isAppActive = [environment = environment_] { return environment->applicationIsActive(); };
  sink->onOpen = [weak = std::weak_ptr(controller)](const TerminalNotificationSink::UserInfo& userInfo,
                                                   const std::optional<std::string>& token) {
    auto live = weak.lock();
    if (!live) return;
    // The click's token lets the desktop hand the terminal's window the focus.
    platform::Application& application = platform::Application::shared();
    if (token) application.setActivationToken(*token);
    live->open(userInfo);
    (void)application.takeActivationToken();
  };
  delegate->terminalSettings().notifications = controller;
  controller->refreshAuthorization();
}

void AppCommands::refreshNotificationAuthorization() {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  if (const auto& controller = delegate->terminalSettings().notifications) controller->refreshAuthorization();
}

}  // namespace orvane

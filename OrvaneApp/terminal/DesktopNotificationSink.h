// The notification centre of the terminals on this desktop: freedesktop
// notifications over the session bus. Each identifier the controller
// gives maps to the server's id, so that delivering it again replaces the
// notification and removing it closes it; a click on one hands its user
// info back (the terminal it came from), with the desktop's activation
// token when the server gave one.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/terminal/TerminalNotificationController.h"
#include "platform/usernotifications/NotificationCenter.h"

namespace orvane {

class DesktopNotificationSink final : public TerminalNotificationSink,
                                      public std::enable_shared_from_this<DesktopNotificationSink> {
 public:
  // The desktop's name of the sound a notification plays.
  static constexpr const char* kSound = "message-new-instant";

  // None without a session bus.
  static std::shared_ptr<DesktopNotificationSink> make();

  // A clicked notification's user info.
  std::function<void(const UserInfo& userInfo, const std::optional<std::string>& activationToken)> onOpen;

  // Allowed while a notification server answers: the desktop asks nobody.
  void authorization(std::function<void(PaneNotificationAuthorization)> completion) override;
  void requestAuthorization(std::function<void(PaneNotificationAuthorization)> completion) override;
  void deliver(const std::string& identifier, const std::string& title, const std::string& subtitle,
               const std::string& body, bool sound, const UserInfo& userInfo,
               std::function<void(std::optional<std::string>)> completion) override;
  void remove(const std::vector<std::string>& identifiers) override;

 private:
  DesktopNotificationSink() = default;
  void actionInvoked(uint32_t id, const std::string& action, const std::optional<std::string>& token);
  void closed(uint32_t id);

  struct Shown {
    uint32_t id = 0;  // 0 while the server has not answered
    UserInfo userInfo;
    bool removed = false;
  };
  std::unique_ptr<platform::NotificationCenter> center_;
  std::map<std::string, Shown> shown_;
};

}  // namespace orvane

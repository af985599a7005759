// Desktop notifications over the freedesktop Notifications interface on
// the session bus ("org.freedesktop.Notifications"): a notification is sent
// with a plain-text body (escaped where the server reads markup in
// bodies), can replace an earlier one and be closed by its id, and the
// server's reports (an action chosen, such as a click on the notification,
// with the activation token it gave; a notification closed) come back as
// calls. Only the server that owns the name is heard. Everything runs on
// the main thread's main context.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::platform {

struct Notification {
  std::string summary;
  std::string body;
  std::string icon;
  // The desktop's sound of that name; none: silent.
  std::optional<std::string> sound;
  // The id of a notification this one replaces; 0 for none.
  uint32_t replaces = 0;
};

class NotificationCenter {
 public:
  static constexpr std::string_view kDefaultAction = "default";

  struct Events {
    std::function<void(uint32_t id, const std::string& action, const std::optional<std::string>& activationToken)>
        actionInvoked;
    // Reasons as the interface gives them: 1 expired, 2 dismissed, 3 closed
    // by a call, 4 other.
    std::function<void(uint32_t id, uint32_t reason)> closed;
  };

  // The error is a sentence for the user: no session bus.
  static std::expected<std::unique_ptr<NotificationCenter>, std::string> connect(Events events);
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // Each completion runs on the main thread, unless the centre is gone
  // by then. Errors are the server's (or the bus's) sentences.
  using CapabilitiesCompletion = std::function<void(std::expected<std::vector<std::string>, std::string>)>;
  void capabilities(CapabilitiesCompletion done);
  using NotifyCompletion = std::function<void(std::expected<uint32_t, std::string>)>;
  void notify(const Notification& notification, NotifyCompletion done);
  void close(uint32_t id);

  // The text as markup that shows it as it is.
  static std::string escapeMarkup(std::string_view text);

  struct State;

 private:
  explicit NotificationCenter(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

}  // namespace orvane::platform

// Desktop notifications of terminals: one controller for the application
// asks the notification policy whether an event deserves one, delivers it
// through the system's notification centre, remembers what each terminal
// has on screen so that closing the terminal (or switching notifications
// off) takes it away, and brings the terminal forward when one is clicked.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

// The user's notification settings as the controller and its policy read
// them.
struct PaneNotificationPreferences {
  enum class Delivery : uint8_t { appInactive, terminalUnfocused, always };
  bool enabled = false;
  std::vector<std::string> events;  // the kinds switched on ("command-failed" ...)
  int minimumCommandSeconds = 0;
  Delivery delivery = Delivery::appInactive;
  bool sound = true;
  bool includeDetails = true;
};

enum class PaneNotificationAuthorization : uint8_t { unknown, notDetermined, denied, authorized };
inline bool canDeliver(PaneNotificationAuthorization a) { return a == PaneNotificationAuthorization::authorized; }
std::string_view describe(PaneNotificationAuthorization authorization);

// What a notification names about the terminal it comes from.
struct PaneNotificationOrigin {
  std::optional<std::string> terminal;
  std::optional<std::string> workspace;
  std::optional<std::string> host;
  std::optional<std::string> directory;
  std::optional<std::string> command;
  std::optional<std::string> program;
  friend bool operator==(const PaneNotificationOrigin&, const PaneNotificationOrigin&) = default;
};

struct PaneNotificationSource {
  struct Program {
    std::string title;
    std::string body;
  };
  struct CommandFinished {
    std::optional<int> exitCode;
    double duration = 0;
    bool hadTaskReports = false;
  };
  struct Task {
    std::string id;
    int state = 0;  // the program status's state, in its order
    std::optional<std::string> app, title, message;
  };
  struct Bell {};
  std::variant<Program, CommandFinished, Task, Bell> value;
};

struct PaneNotificationEvent {
  TerminalUUID terminal;
  PaneNotificationSource source;
  PaneNotificationOrigin origin;
};

// What a terminal's activity model asks the pane to do, in order.
struct TerminalActivityEffect {
  struct CloseForwards {
    std::string command;
  };
  struct Record {
    TerminalEvent event;
  };
  struct Notify {
    PaneNotificationSource source;
    std::optional<TerminalView::NotificationCommand> command;
  };
  struct Refresh {};
  std::variant<CloseForwards, Record, Notify, Refresh> value;
};

struct PaneNotificationContext {
  PaneNotificationPreferences settings;
  PaneNotificationAuthorization authorization = PaneNotificationAuthorization::unknown;
  bool appActive = false;
  bool terminalFocused = false;
  double now = 0;
};

// The policy's answer to deliver: the kind it chose and the texts.
struct PaneNotificationDelivery {
  std::string kind;  // "command-failed" ...
  std::string title;
  std::string subtitle;
  std::string body;
};

// The notification policy: limits, focus rule, texts. It records what it
// lets through, so every answer to deliver must be delivered.
class PaneNotificationDecider {
 public:
  virtual ~PaneNotificationDecider() = default;
  virtual std::optional<PaneNotificationDelivery> decide(const PaneNotificationEvent& event,
                                                             const PaneNotificationContext& context) = 0;
};

// The system's notification centre. Completions come on the main queue.
class TerminalNotificationSink {
 public:
  using UserInfo = std::map<std::string, std::string>;
  virtual ~TerminalNotificationSink() = default;
  virtual void authorization(std::function<void(PaneNotificationAuthorization)> completion) = 0;
  virtual void requestAuthorization(std::function<void(PaneNotificationAuthorization)> completion) = 0;
  // The completion gets the centre's error, none on success.
  virtual void deliver(const std::string& identifier, const std::string& title, const std::string& subtitle,
                       const std::string& body, bool sound, const UserInfo& userInfo,
                       std::function<void(std::optional<std::string>)> completion) = 0;
  virtual void remove(const std::vector<std::string>& identifiers) = 0;
};

class TerminalNotificationController : public std::enable_shared_from_this<TerminalNotificationController> {
 public:
  static constexpr size_t kRememberedPerTerminal = 20;
  static constexpr std::string_view kNotAllowedPrefix = "Allow notifications for Orvane first. ";
  static constexpr std::string_view kRefusedPrefix = "The notification server did not accept the notification: ";

  static std::shared_ptr<TerminalNotificationController> make(std::shared_ptr<TerminalNotificationSink> sink,
                                                              PaneNotificationPreferences settings,
                                                              std::shared_ptr<PaneNotificationDecider> policy);

  // Replaceable for tests: the clock, whether the application is in front
  // and whether a terminal has the keyboard.
  std::function<double()> now;
  std::function<bool()> isAppActive;
  std::function<bool(TerminalView&)> isTerminalFocused;

  void registerTerminal(TerminalView& view);
  void unregisterTerminal(TerminalView& view);
  void update(PaneNotificationPreferences settings);
  const PaneNotificationPreferences& settings() const { return settings_; }
  PaneNotificationAuthorization authorization() const { return authorization_; }
  void refreshAuthorization(std::function<void(PaneNotificationAuthorization)> completion = {});
  void requestAuthorization(std::function<void(PaneNotificationAuthorization)> completion);
  // The completion gets an error message, none on success.
  void sendTest(std::function<void(std::optional<std::string>)> completion);
  // Delivered in a later turn of the main queue.
  void post(const PaneNotificationEvent& event);
  // A clicked notification's user info; true when a terminal came forward.
  bool open(const TerminalNotificationSink::UserInfo& userInfo);
  // What a terminal has on screen, oldest first.
  std::vector<std::string> identifiers(const TerminalUUID& terminal) const;

 private:
  TerminalNotificationController(std::shared_ptr<TerminalNotificationSink> sink,
                                 PaneNotificationPreferences settings,
                                 std::shared_ptr<PaneNotificationDecider> policy);
  struct Target {
    std::weak_ptr<TerminalView> view;
    std::vector<std::string> identifiers;
  };
  void deliver(const PaneNotificationEvent& event);
  Target* liveTarget(const TerminalUUID& terminal);

  std::shared_ptr<TerminalNotificationSink> sink_;
  PaneNotificationPreferences settings_;
  PaneNotificationAuthorization authorization_ = PaneNotificationAuthorization::unknown;
  std::shared_ptr<PaneNotificationDecider> policy_;
  std::map<std::string, Target> targets_;  // by the terminal's notification id
};

}  // namespace orvane

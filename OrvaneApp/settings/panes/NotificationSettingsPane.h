// The notifications page's logic: its rows with the search targets'
// titles and help, the bindings of every switch and picker into the
// notification settings, the minimum-duration field (the pane's one piece
// of state, applied on every keystroke that forms a valid number), and the
// permission and test blocks' texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/settings/model/NotificationSettings.h"

namespace orvane {

class SettingsPanesModel;

class NotificationSettingsPane {
 public:
  struct Row {
    std::string_view id;  // the search target, also the reveal mark
    std::string_view title;
    std::string_view help;
  };

  // clang-format off
  static constexpr std::array<Row, 4> deliveryRows = {{
      {"notifications.enabled",  "Enable desktop notifications",
       "Show desktop notifications for the events you choose."},
      {"notifications.delivery", "Deliver when",
       "Notify only while Orvane is inactive, while the terminal is unfocused, or always."},
      {"notifications.sound",    "Play notification sound", "Play the desktop's notification sound."},
      {"notifications.details",  "Include terminal and program details",
       "Show the terminal, its directory and command, and the text a program supplies, instead of generic "
       "wording."},
  }};
  // clang-format on
  static constexpr std::string_view deliveryNote = "Turning notifications off keeps your event choices.";

  static constexpr Row duration = {
      "notifications.duration", "Minimum command duration",
      "How long a command must run before its completion or failure notifies you."};
  static constexpr std::string_view durationPlaceholder = "Seconds";
  static constexpr std::string_view durationAccessibilityLabel = "Minimum command duration in seconds";
  static constexpr std::string_view durationError = "Enter whole seconds from 1 to 86,400 (24 hours).";
  static constexpr std::string_view durationHowItWorks =
      "Command results need shell integration. A command without a reported exit status notifies neither "
      "event. "
      "When a program reports OSC 7501 task status for a command, the task events notify instead of the "
      "command "
      "result. Repeated notifications are limited to one per terminal every 5 seconds and 6 per minute.";

  static constexpr std::string_view permissionId = "notifications.permission";
  static constexpr std::string_view permissionTitle = "Notification permission";
  static constexpr std::string_view openSystemSettingsTitle = "Open Settings…";
  static constexpr std::string_view testId = "notifications.test";
  static constexpr std::string_view testTitle = "Send Test Notification";
  static constexpr std::string_view testDefaultText =
      "Sends one notification now, whatever the event and focus choices. It needs permission.";

  explicit NotificationSettingsPane(SettingsPanesModel& model) : model_(model) {}

  // The duration field's help line.
  static std::string durationHelp();

  // The pane came on screen: the field shows the stored duration and the
  // permission is asked for again.
  void appear();
  // Takes a change of the stored duration made elsewhere into the field;
  // the user's own equivalent text ("030" for 30) stays.
  void synchronise();

  const std::string& durationText() const { return durationText_; }
  void editDuration(std::string text);
  std::optional<std::string_view> durationMessage() const;

  void setEnabled(bool on);
  void setDelivery(NotificationSettings::Delivery delivery);
  void setSound(bool on);
  void setIncludeDetails(bool on);
  bool eventChosen(NotificationEvent event) const;
  void setEvent(NotificationEvent event, bool chosen);

  std::string_view permissionText() const;
  // Only while the system refuses, and where the desktop has settings
  // to open.
  bool showsOpenSystemSettings() const;
  void openSystemSettings() const;
  std::string testText() const;
  void sendTest();

 private:
  template <typename F>
  void change(F&& edit);

  SettingsPanesModel& model_;
  std::string durationText_;
  std::optional<int> seenSeconds_;
};

}  // namespace orvane

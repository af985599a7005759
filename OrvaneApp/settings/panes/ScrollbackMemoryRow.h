// The "scrollback-limit" row: the engine's whole number of bytes edited as
// decimal megabytes typed in the user's locale. The typed text lives in
// the window's navigation state, so it survives the row leaving the
// screen and stays as typed (1.5 stays 1.5) while the model holds the
// exact byte count; it is replaced only when the stored value changes by
// another road (an import, a reset, another window).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

class SettingsModel;
class SettingsNavigation;

class ScrollbackMemoryRow {
 public:
  static constexpr std::string_view key = "scrollback-limit";
  static constexpr std::string_view title = "Scrollback memory";
  static constexpr std::string_view help = "Maximum scrollback memory for each terminal, in decimal MB.";
  static constexpr std::string_view unit = "MB";
  static constexpr std::string_view stepperLabel = "Scrollback memory";
  static constexpr std::string_view howItWorksTitle = "How it works";
  static constexpr std::string_view howItWorks =
      "1 MB is 1,000,000 bytes. The limit controls terminal output kept for scrolling; it does not change "
      "shell "
      "command history or set a line count. Existing values retain their exact bytes, including fractions of "
      "an "
      "MB.";
  // The field.
  static constexpr std::string_view fieldIdentifier = "scrollback-memory-mb";
  static constexpr std::string_view fieldPlaceholder = "MB";
  static constexpr std::string_view fieldAccessibilityLabel = "Scrollback memory in MB";
  static constexpr double fieldWidth = 100;
  static constexpr double fieldHeight = 22;
  static constexpr double inset = 16;

  // `locale` is an ICU locale name; empty means the user's.
  ScrollbackMemoryRow(SettingsModel& model, SettingsNavigation& navigation, std::string locale = {})
      : model_(model), navigation_(navigation), locale_(std::move(locale)) {}

  // The model's byte text, "0" when it has none.
  std::string stored() const;
  std::optional<std::string> error() const;
  std::string fieldText() const;

  // When the row comes on screen and whenever `stored` changes.
  void synchronizeDraft();
  // Typed text, from the field or the stepper.
  void edit(const std::string& text);
  // Megabytes, +1 or -1 from the stepper; steps from the stored value.
  void step(int64_t delta);

 private:
  SettingsModel& model_;
  SettingsNavigation& navigation_;
  std::string locale_;
};

}  // namespace orvane

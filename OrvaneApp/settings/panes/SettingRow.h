// The generic row of one engine setting: title and help, one control
// chosen by the setting's editor kind (with a few variants by key), and
// under it the setting's error, the font-size error of the font family
// row and the note on an automatically chosen value. The row is a
// snapshot of the model taken when it is built; every control writes its
// text straight back through the model, which validates and republishes,
// and the parent builds a new row from the published state. A setting
// whose desktop facility is missing is unavailable: its control is shown
// insensitive with the reason, and its stored value is left as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "OrvaneApp/settings/model/SettingSpec.h"

namespace orvane {

class SettingsModel;

class SettingRow {
 public:
  // `inline_`: the design's `inline`, a keyword here.
  enum class Layout { standard, stacked, inline_ };

  static constexpr double rowInsetX = 16;
  static constexpr double rowInsetY = 12;
  static constexpr double spacing = 8;
  static constexpr double columnSpacing = 20;
  static constexpr double titleSpacing = 4;
  static constexpr double minimumHeight = 28;
  static constexpr std::string_view errorSymbol = "exclamationmark.circle.fill";
  static constexpr std::string_view noteSymbol = "accessibility";
  static constexpr std::string_view cursorStyleTooltip = "Block, bar, underline, or hollow block";
  static constexpr double glyphFontSize = 17;  // monospaced design
  static constexpr std::string_view numberPlaceholder = "Value";
  static constexpr std::string_view textPlaceholder = "Default";
  static constexpr std::string_view blurPlaceholder = "Intensity";
  static constexpr std::string_view blurFieldLabel = "Blur intensity";
  static constexpr std::string_view blurSwitchLabel = "Background blur";
  static constexpr double blurFieldWidth = 60;
  static constexpr double percentWidth = 40;  // trailing, monospaced digits

  struct ChoiceItem {
    std::string value;                 // what choosing it writes
    std::string label;                 // also its tooltip and accessibility label
    std::optional<std::string> glyph;  // shown in place of the label
    bool extra = false;                // the current value, not among the options
    friend bool operator==(const ChoiceItem&, const ChoiceItem&) = default;
  };
  enum class ChoiceStyle { glyphSegments, segments, popUp };
  struct Choice {
    ChoiceStyle style = ChoiceStyle::popUp;
    std::vector<ChoiceItem> items;
    std::string selection;
    std::optional<std::string> tooltip;
  };
  // Placeholder "Value", then the unit, then a stepper.
  struct Number {
    std::string text;
    std::optional<std::string> unit;
  };
  // Placeholder "Default".
  struct Text {
    std::string text;
  };
  // "background-blur": an intensity field while blur is on, then a switch.
  struct Blur {
    std::optional<std::string> intensity;
    bool on = false;
  };
  // The font family editor with its size.
  struct FontFamily {
    std::string family;
    std::string size;
  };
  struct Toggle {
    bool on = false;
  };
  struct Opacity {
    double position = 1;
    std::string percent;
  };
  using Editor = std::variant<Choice, Number, Text, Blur, FontFamily, Toggle, Opacity>;

  // How title, help and editor stand.
  struct Arrangement {
    enum class Title { none, beside, caption };
    Title title = Title::beside;
    bool helpBeside = false;
    bool titleStretches = false;
    std::optional<double> editorWidth;
    double insetX = 0;
    double insetY = 0;
  };

  struct Note {
    enum class Kind { error, automatic, help };
    Kind kind = Kind::error;
    std::string text;
    std::string_view symbol() const;
    friend bool operator==(const Note&, const Note&) = default;
  };

  SettingRow(SettingSpec spec, SettingsModel& model, const DesktopFacilities& desktop,
             Layout layout = Layout::standard);

  const SettingSpec& spec() const { return spec_; }
  Layout layout() const { return layout_; }
  const std::string& currentValue() const { return currentValue_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::optional<std::string>& fontSize() const { return fontSize_; }
  const std::optional<std::string>& fontSizeError() const { return fontSizeError_; }
  const std::optional<std::string>& accessibilityNote() const { return accessibilityNote_; }
  // Why the control does nothing on this desktop; none where it works.
  const std::optional<std::string>& unavailable() const { return unavailable_; }

  Arrangement arrangement() const;
  Editor editor() const;
  // The lines under the control, in order.
  std::vector<Note> notes() const;
  // The editor's accessibility label.
  const std::string& accessibilityLabel() const { return spec_.title; }

  // The value binding: every control's write.
  void write(const std::string& text) const;
  void increment() const;
  void decrement() const;
  void setToggle(bool on) const;
  // The opacity slider's position, 0 to 1.
  void slide(double position) const;
  void setBlur(bool on) const;
  void setFontSize(const std::string& text) const;

  static std::string choiceLabel(std::string_view key, std::string_view value);
  // A stepped number: no fraction when whole, else the shortest text that
  // reads back as the same number.
  static std::string numberText(double value);
  // One step from `current` (the minimum when it is not a number), kept
  // within the range.
  static double steppedValue(std::string_view current, const SettingSpec::Number& range, bool up);
  // The text the stepper writes.
  static std::string stepped(std::string_view current, const SettingSpec::Number& range, bool up) {
    return numberText(steppedValue(current, range, up));
  }
  // `locale` is an ICU locale name; empty means the user's.
  static std::string percentText(double fraction, std::string_view locale = {});

  friend bool operator==(const SettingRow& a, const SettingRow& b);

 private:
  Choice choice(const SettingSpec::Choice& options) const;
  void step(bool up) const;

  SettingSpec spec_;
  Layout layout_;
  SettingsModel* model_;
  std::string currentValue_;
  std::optional<std::string> error_;
  std::optional<std::string> fontSize_;
  std::optional<std::string> fontSizeError_;
  std::optional<std::string> accessibilityNote_;
  std::optional<std::string> unavailable_;
};

}  // namespace orvane

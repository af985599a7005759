// The typography pane's logic: the rows for line spacing, weight,
// ligatures and (while the settings carry them) imported font variations,
// each with its editor as the model's state shows it, and every control's
// action as one call of a settings-model operation. It keeps no state: all
// of it is read from the model on every redraw.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/LoadedFontFace.h"

namespace orvane {

class SettingsModel;

class TypographySettingsPane {
 public:
  // Picker tags that stand for no stored value begin with U+0001.
  static constexpr std::string_view automaticTag =
      "\x01"
      "automatic";
  static constexpr std::string_view customTag =
      "\x01"
      "custom";
  static constexpr std::string_view stylePrefix =
      "\x01"
      "style:";
  static constexpr std::string_view offTag = "off";
  static constexpr std::string_view automaticTitle = "Automatic";
  static constexpr std::string_view removeTitle = "Remove";
  static constexpr std::string_view removeHelp = "Remove these variations. A weight setting is kept.";
  static constexpr std::string_view lineSpacingFieldLabel = "Line spacing in percent";
  static constexpr double customLineStart = 100;
  static constexpr double editorWidth = 220;
  static constexpr double fieldWidth = 56;

  struct Row {
    std::string key;  // also the settings-search target
    std::string title;
    std::string help;
    std::optional<std::string> summary;
    std::optional<std::string> error;
    friend bool operator==(const Row&, const Row&) = default;
  };

  struct PickerEntry {
    std::string title;
    std::string tag;  // empty for a divider
    friend bool operator==(const PickerEntry&, const PickerEntry&) = default;
  };
  struct Picker {
    std::string title;
    std::vector<PickerEntry> entries;
    std::string selected;
  };

  // A percent field, or a "Custom: " text, then a stepper from a value;
  // nothing but the checkbox while automatic.
  struct LineSpacingEditor {
    std::optional<std::string> field;
    std::optional<std::string> custom;
    std::optional<double> stepFrom;
    bool automatic = false;
  };
  // The axis editor: a label (monospaced digits for a value), a stepper
  // from a value, and the checkbox.
  struct WeightAxisEditor {
    std::optional<std::string> label;
    bool monospacedDigits = false;
    std::optional<double> stepFrom;
    bool automatic = false;
    LoadedFontFace::Axis axis;
  };

  explicit TypographySettingsPane(SettingsModel& model) : model_(model) {}

  std::vector<Row> rows() const;
  LineSpacingEditor lineSpacingEditor() const;
  // Exactly one of the two weight editors applies.
  std::optional<WeightAxisEditor> weightAxisEditor() const;
  Picker weightPicker() const;
  Picker ligaturesPicker() const;

  // A committed field text in the user's locale; text that is no number
  // changes nothing.
  void commitLineSpacing(std::string_view text);
  void stepLineSpacing(bool up);
  void setLineSpacingAutomatic(bool on);
  void stepWeight(bool up);
  void setWeightAutomatic(bool on);
  void chooseWeight(std::string_view tag);
  void chooseLigatures(std::string_view tag);
  void removeVariations();

 private:
  std::optional<std::string> errorOf(std::string_view key) const;
  std::optional<std::string> firstVariationError() const;
  std::string weightHelp() const;

  SettingsModel& model_;
};

}  // namespace orvane

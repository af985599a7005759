// The row of a setting whose value the application chooses until the user
// sets one: title, help and a summary of the automatic value, and an
// editor that offers "Automatic" as a choice of its own (a pop-up entry
// for choices, a checkbox beside the field and stepper for numbers).
// Built from the model's state at each redraw; every change goes back
// through the model.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "OrvaneApp/settings/model/SettingSpec.h"

namespace orvane {

class SettingsModel;

class AutomaticSettingRow {
 public:
  // The selection of the "Automatic" entry: no engine value starts with
  // U+0001, so it can never equal one.
  static constexpr std::string_view automaticTag =
      "\x01"
      "automatic";
  static constexpr double editorWidth = 220;
  static constexpr double fieldWidth = 56;
  static constexpr std::string_view fieldLabel = "Value";
  static constexpr std::string_view automaticTitle = "Automatic";
  static constexpr std::string_view errorSymbol = "exclamationmark.circle.fill";
  static constexpr std::string_view summaryIdentifierPrefix = "automatic-";

  struct PopUpItem {
    std::string selection;
    std::string label;
    bool divider = false;
    friend bool operator==(const PopUpItem&, const PopUpItem&) = default;
  };
  struct PopUp {
    std::vector<PopUpItem> items;
    std::string selection;
  };
  struct Number {
    // The field ("Value") and stepper, shown only while not automatic.
    std::optional<std::string> field;
    bool automatic = false;  // the "Automatic" checkbox
  };
  struct None {};
  using Editor = std::variant<PopUp, Number, None>;

  AutomaticSettingRow(SettingSpec spec, SettingsModel& model) : spec_(std::move(spec)), model_(model) {}

  const SettingSpec& spec() const { return spec_; }
  bool automatic() const;
  std::string currentValue() const;
  std::optional<std::string> error() const;
  std::optional<std::string> summary() const;
  std::string summaryIdentifier() const { return std::string(summaryIdentifierPrefix) + spec_.id; }
  Editor editor() const;

  // A pop-up entry chosen by its selection.
  void choose(const std::string& selection) const;
  // The number field's text, as typed.
  void write(const std::string& text) const;
  void increment() const { step(true); }
  void decrement() const { step(false); }
  void setAutomatic(bool on) const;

  // The text stored for a stepped number: no decimals when whole, else one,
  // always with a point.
  static std::string number(double value);

 private:
  void step(bool up) const;

  SettingSpec spec_;
  SettingsModel& model_;
};

}  // namespace orvane

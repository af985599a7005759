// The logic of the pane that sets how many character columns a newly
// added pane gets, shown once for terminals and once for previews: the
// texts that name the kind of pane, the whole-number field and the
// stepper over the settings model's host setting, which clamps into range
// and ignores an unchanged value. Text that is not a whole number never
// reaches the model.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orvane {

class SettingsModel;

class NewPaneWidthSettingsView {
 public:
  struct Range {
    int64_t minimum;
    int64_t maximum;
  };

  static constexpr std::string_view widthLabel = "Width";
  static constexpr std::string_view fieldTitle = "Characters";
  static constexpr std::string_view unit = "characters";
  static constexpr double fieldWidth = 64;
  static constexpr double spacing = 10;
  static constexpr double headingInset = 2;
  static constexpr double cardSpacing = 8;
  static constexpr double cardMargin = 16;

  // `pane` is the kind of pane in lower case.
  NewPaneWidthSettingsView(std::string pane, std::function<int64_t()> read,
                           std::function<void(int64_t)> write, Range range, std::string caption);

  // The two panes of the settings page, in this order.
  static NewPaneWidthSettingsView terminal(SettingsModel& model);
  static NewPaneWidthSettingsView preview(SettingsModel& model);

  const std::string& pane() const { return pane_; }
  const std::string& caption() const { return caption_; }
  Range range() const { return range_; }
  std::string heading() const { return "New " + pane_ + "s"; }
  std::string fieldAccessibilityLabel() const { return "New " + pane_ + " width in characters"; }
  std::string stepperTitle() const { return "New " + pane_ + " width"; }
  // The settings-search target of the pane.
  std::string settingsTarget() const { return pane_ + "-width"; }

  int64_t columns() const { return read_(); }
  // Decimal, without grouping.
  std::string fieldText() const { return std::to_string(columns()); }
  bool canDecrease() const { return columns() > range_.minimum; }
  bool canIncrease() const { return columns() < range_.maximum; }

  // What the user typed; false when it is not a whole number.
  bool enter(std::string_view text);
  void increase();
  void decrease();

 private:
  std::string pane_;
  std::function<int64_t()> read_;
  std::function<void(int64_t)> write_;
  Range range_;
  std::string caption_;
};

}  // namespace orvane

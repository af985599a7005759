// The editor of the "font-family" row: the primary family in a combo box of
// the installed families (all, or the monospaced ones), the size in points
// beside it. It works on two text bindings the row hands it: the family
// text (one family per line; fallback lines are kept as they are) and the
// size text. The combo box is the toolkit's; its coordinator here keeps the
// list and the text in step and ignores its own refills. Main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/LoadedFontFace.h"
#include "platform/appkit/PopUpButton.h"

namespace orvane {

class SettingRow;
class SettingsModel;

// A text value owned elsewhere.
struct TextBinding {
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
  std::string operator()() const { return get ? get() : std::string(); }
  void write(const std::string& text) const {
    if (set) set(text);
  }
};

struct FontFamilyEditor {
  static constexpr std::string_view sizeLabel = "Font size in points";
  static constexpr std::string_view familyLabel = "Primary font family";
  static constexpr std::string_view monospacedTitle = "Monospaced only";
  static constexpr std::string_view monospacedHelp =
      "Filter the font list without changing the selected font. You can also type a family name.";
  static constexpr double minimumSize = 1;
  static constexpr double maximumSize = 255;
  static constexpr double sizeGroupWidth = 120;

  TextBinding value;
  TextBinding size;
  bool monospacedOnly = true;

  // The editor of a "font-family" row: reads the model's values as they
  // are now, writes through the row. Both must outlive the editor.
  static FontFamilyEditor forRow(const SettingRow& row, const SettingsModel& model);

  // The first line of the family text; writing replaces only that line.
  TextBinding primary() const;
  static std::string primaryFamily(std::string_view value);
  static std::string replacingPrimary(std::string_view value, std::string_view family);

  // The size as the field shows it; empty when it is no number.
  std::string sizeField() const;
  // Text that is no number writes nothing.
  void commitSize(std::string_view text) const;
  void adjustSize(double amount) const;
  static std::string sizeText(double points);
};

struct FontFamilyComboBox {
  static constexpr std::string_view placeholder = "Default monospace font";
  static constexpr int visibleItems = 12;
  static constexpr double height = 26;

  // The hosted combo box.
  using Control = platform::ComboBox;

  TextBinding value;
  bool monospacedOnly = true;

  class Coordinator;
};

class FontFamilyComboBox::Coordinator {
 public:
  Coordinator(FontFamilyComboBox parent, FontFamilies families);
  explicit Coordinator(FontFamilyComboBox parent)
      : Coordinator(std::move(parent), FontFamilies::installed()) {}

  // Makes this the box's delegate: its typing and picks come here.
  void connect(Control& box);
  // On every change of the wrapper or its environment.
  void update(const FontFamilyComboBox& parent, Control& box, bool enabled);
  void controlTextDidChange(const Control& box);
  void selectionDidChange(const Control& box);

  const std::optional<bool>& showingMonospacedOnly() const { return showingMonospacedOnly_; }

 private:
  FontFamilyComboBox parent_;
  FontFamilies families_;
  std::optional<bool> showingMonospacedOnly_;
  bool updatingChoices_ = false;
};

}  // namespace orvane

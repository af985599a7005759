// One section of engine settings as a titled card of rows. For every spec
// it picks the row: the scrollback memory row, the automatic row of a key
// whose value the application chooses, or the generic row. Three
// sections are arranged their own way: the font section (the font family
// row, then the fine-tuning block), the padding section (the padding
// editor, then the other padding rows) and the cursor section (style and
// blink side by side, opacity below). Every row carries the search
// target of its key. Rows are built anew from the model on every
// `items()`; the fine-tuning block and the padding editor keep their
// view state here, for as long as the section is on its page.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/panes/AutomaticSettingRow.h"
#include "OrvaneApp/settings/panes/FineTuningView.h"
#include "OrvaneApp/settings/panes/PaddingSettingsPane.h"
#include "OrvaneApp/settings/panes/ScrollbackMemoryRow.h"
#include "OrvaneApp/settings/panes/SettingRow.h"

namespace orvane {

class SettingsModel;
class SettingsNavigation;

class SettingsSectionView {
 public:
  enum class Arrangement { font, padding, cursor, list };

  static constexpr double spacing = 10;
  static constexpr double titleInset = 2;
  static constexpr double dividerInset = 16;
  static constexpr double cursorSpacing = 12;
  static constexpr double cursorColumnSpacing = 16;
  static constexpr double cursorInsetX = 16;
  static constexpr double cursorInsetY = 12;

  struct Divider {};  // inset 16 on both sides
  // `padding()`, the padding editor of the general panes.
  struct PaddingEditor {};
  // `fineTuning()`.
  struct FineTuning {};
  // Rows side by side, sharing the width equally, then rows below.
  struct CursorBlock {
    std::vector<std::pair<SettingRow, std::string>> sideBySide;  // with their targets
    std::vector<std::pair<SettingRow, std::string>> below;
  };
  using Content = std::variant<SettingRow, AutomaticSettingRow, ScrollbackMemoryRow, Divider, PaddingEditor,
                               FineTuning, CursorBlock>;
  struct Item {
    Content content;
    std::optional<std::string> target;  // the settings-search target it carries
  };

  // `desktop` decides which rows are unavailable; `locale` is an ICU
  // locale name for the scrollback row, empty for the user's.
  SettingsSectionView(SettingSpec::Section section, SettingsModel& model, SettingsNavigation& navigation,
                      DesktopFacilities desktop, std::string locale = {});

  const SettingSpec::Section& section() const { return section_; }
  const std::optional<std::string>& title() const { return section_.title; }
  Arrangement arrangement() const { return arrangement_; }
  // The card's content, in order.
  std::vector<Item> items() const;
  // The row of one spec, marked with its key.
  Item row(const SettingSpec& spec) const;

  // Present in the font arrangement only.
  FineTuningView* fineTuning() const { return fineTuning_.get(); }
  // Present in the padding arrangement only.
  PaddingSettingsPane* padding() const { return padding_.get(); }

 private:
  std::vector<Item> fontItems() const;
  std::vector<Item> paddingItems() const;
  std::vector<Item> cursorItems() const;
  std::vector<Item> listItems() const;

  SettingSpec::Section section_;
  SettingsModel& model_;
  SettingsNavigation& navigation_;
  DesktopFacilities desktop_;
  std::string locale_;
  Arrangement arrangement_;
  std::unique_ptr<FineTuningView> fineTuning_;
  std::unique_ptr<PaddingSettingsPane> padding_;
};

}  // namespace orvane

// The collapsible "More text options" block at the end of the font card:
// a header with a chevron, the title and a one-line summary of what the
// user fine-tuned; open, the typography pane under "Text" and an
// automatic row per rendering setting under "Rendering". Whether it is
// open is remembered in user defaults; a search reveal of a text-options
// target also opens it, for as long as that reveal lasts, without
// touching what is remembered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/panes/AutomaticSettingRow.h"

namespace orvane {

class SettingsModel;
class SettingsNavigation;

class FineTuningView {
 public:
  static constexpr std::string_view expandedKey = "settingsFineTuningExpanded";
  static constexpr std::string_view chevronSymbol = "chevron.right";
  static constexpr double animationSeconds = 0.15;
  static constexpr double headerInsetX = 16;
  static constexpr double headerInsetY = 12;
  static constexpr double headerSpacing = 8;
  static constexpr double summaryMinimumGap = 20;

  struct Header {
    std::string title;           // also the accessibility label
    std::string summary;         // one line, truncated at the end; the accessibility value
    double chevronRotation = 0;  // radians
    std::string accessibilityHint;
    std::string target;  // the settings-search target the header carries
  };
  // A divider, then the text in caption type, inset 16 sideways and 12 on top.
  struct Heading {
    std::string text;
  };
  // The typography pane, made with the same model.
  struct TypographyPane {};
  struct Row {
    AutomaticSettingRow row;
    std::string target;
  };
  struct Divider {};  // inset 16 on both sides
  using Item = std::variant<Heading, TypographyPane, Row, Divider>;

  // `rendering`: the specs shown under "Rendering", in order.
  FineTuningView(SettingsModel& model, std::vector<SettingSpec> rendering, SettingsNavigation& navigation);

  bool savedExpanded() const;
  bool searchExpanded() const { return searchExpanded_; }
  bool expanded() const { return savedExpanded() || searchExpanded_; }

  // The view came on screen: it takes the current reveal's flag.
  void appear();
  // Every redraw: a new reveal (or none) replaces the search expansion.
  void revealMayHaveChanged();
  // The header's action: closes an open block, whatever opened it, and
  // otherwise opens it and remembers that.
  void click();

  Header header() const;
  // Empty while closed.
  std::vector<Item> items() const;

  // What the user fine-tuned, in one line.
  static std::string summary(const SettingsModel& model);

 private:
  void takeReveal();

  SettingsModel& model_;
  std::vector<SettingSpec> rendering_;
  SettingsNavigation& navigation_;
  bool searchExpanded_ = false;
  std::optional<uint64_t> seenToken_;
};

}  // namespace orvane

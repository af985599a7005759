// One result row of the switcher: its icon (the pane's program icon, else
// a system symbol by kind), the title line with the query's matches
// marked and the tag, the second line with subtitle, path and
// availability, and the accessories at the right (icons of what a
// workspace holds, place, window, shortcut, the current dot). Composed
// whenever it is configured or the appearance changes, and drawn from
// what it composed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/goto/GoToItem.h"
#include "OrvaneApp/ui/GoToText.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "platform/appkit/View.h"

typedef struct _cairo cairo_t;

namespace orvane {

// The green dot of the current row.
class GoToCurrentDot : public platform::View {
 public:
  static constexpr double kSize = 7;
  GoToCurrentDot() : platform::View({{0, 0}, {kSize, kSize}}) {}
  static constexpr const char* toolTip = "Current workspace";
  std::string toolTipAt(platform::Point) const override { return toolTip; }
  void draw(const platform::Rect& dirtyRect) override;
};

class GoToCell : public platform::View {
 public:
  static constexpr const char* identifier = "go-to-cell";
  static constexpr double placeWidth = 160;
  static constexpr size_t insideLimit = 5;
  static constexpr double kIconSize = 22;
  static constexpr double kIconLeading = 6;
  static constexpr double kLabelsLeading = 36;

  // A view at the right of the row, in order.
  struct Accessory {
    enum class Kind { icon, label, dot };
    Kind kind = Kind::label;
    PaneIcon icon;
    std::optional<PaneIcon::Colour> tint;
    GoToText text;
    std::optional<double> maximumWidth;
    int compressionResistance = 1000;
  };

  // System symbol names that have an image; others fall back to
  // "command". By default, those the desktop has an icon for.
  using SymbolExists = std::function<bool(const std::string&)>;
  explicit GoToCell(SymbolExists symbolExists = {});

  bool isFlipped() const override { return true; }
  void draw(const platform::Rect& dirtyRect) override;
  // The current dot's tooltip, over the dot.
  std::string toolTipAt(platform::Point point) const override;
  // Where the current dot is drawn: the last of the accessories, so always
  // at the right edge; none for a row that is not current.
  std::optional<platform::Rect> currentDotFrame() const;

  void configure(const GoToItem& item, const std::string& query, std::optional<PaneIcon> icon,
                 std::vector<PaneIcon> inside);
  void redraw();
  void setDark(bool dark);

  static std::string symbol(const GoToItem& item);
  // The modifier glyphs of a shortcut one by one, then the key.
  static std::vector<std::string> keys(const std::string& shortcut);

  std::optional<GoToItem::Kind> shownKind() const {
    return entry_ ? std::optional<GoToItem::Kind>(entry_->kind) : std::nullopt;
  }
  bool showsIcon() const { return !iconSymbol_.empty() || programImage_ != nullptr; }
  bool showsProgramIcon() const { return showsProgramIcon_; }
  size_t insideCount() const { return insideCount_; }
  const std::string& iconSymbol() const { return iconSymbol_; }
  const PaneIcon::Image& programImage() const { return programImage_; }
  const GoToText& title() const { return title_; }
  const GoToText& group() const { return group_; }
  bool groupHidden() const { return group_.empty(); }
  const std::vector<Accessory>& trailing() const { return trailing_; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::listItem, .label = accessibilityLabel_};
  }

 private:
  void compose();
  void drawIconImage(cairo_t* cr, const platform::Rect& box) const;
  void drawIcon(const GoToItem& e, GoToText::Colour secondary);
  void drawTitle(const GoToItem& e, GoToText::Colour titleColour, GoToText::Colour secondary);
  void drawGroup(const GoToItem& e, GoToText::Colour secondary);
  void drawTrailing(const GoToItem& e, GoToText::Colour secondary);

  SymbolExists symbolExists_;
  std::optional<GoToItem> entry_;
  std::string query_;
  std::optional<PaneIcon> programIcon_;
  std::vector<PaneIcon> inside_;
  bool dark_ = false;
  bool showsProgramIcon_ = false;
  size_t insideCount_ = 0;
  std::string iconSymbol_;
  PaneIcon::Image programImage_;
  GoToText title_;
  GoToText group_;
  std::vector<Accessory> trailing_;
  std::string accessibilityLabel_;
};

}  // namespace orvane

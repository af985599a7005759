// The cells of the switcher's table besides its item rows: the header of
// a section, the note under one, and the highlight of the selected row.
#pragma once

#include <string>

#include "OrvaneApp/ui/GoToText.h"
#include "OrvaneApp/ui/WorkspaceCard.h"
#include "platform/appkit/View.h"

namespace orvane {

// The cell of a section title or of a note under a section.
class GoToLabelCell : public platform::View {
 public:
  static constexpr const char* identifier = "go-to-label";
  static constexpr double kLeading = 6;
  static constexpr double kTrailing = 8;
  static constexpr double kBottom = 3;

  // "PANES  4 of 9": the title in small capitals, the detail beside it.
  static GoToText headerText(const std::string& title, const std::string& detail);
  static GoToText noteText(const std::string& text);

  bool isFlipped() const override { return true; }
  void draw(const platform::Rect& dirtyRect) override;
  // Read as the text it draws, as a label is.
  platform::AccessibilityProperties accessibilityProperties() const override {
    if (label.plain().empty()) return {};
    return {.role = platform::AccessibilityRole::staticText, .label = label.plain()};
  }

  GoToText label;
};

// The highlight of the selected row: the row less 6 points at each side,
// rounded, in the label colour at the card selection's opacity. The
// table's own highlight is not used, and cells keep their colours.
struct GoToRowView {
  static constexpr double kInset = 6;
  static constexpr double kRadius = 7;
  static constexpr double kAlpha = WorkspaceCard::selectionFillAlpha;
  static platform::Rect selectionRect(platform::Rect bounds) {
    return {{bounds.origin.x + kInset, bounds.origin.y},
            {bounds.size.width - 2 * kInset, bounds.size.height}};
  }
};

}  // namespace orvane

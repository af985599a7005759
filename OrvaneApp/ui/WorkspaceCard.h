// The rounded cards in which the sidebar groups its rows (a workspace and
// its terminals, the activity card, the power indicator): their measures
// and colours, and the shapes that draw one row's share of a card, a
// selection and the selection bar of a rail button. Drawing views are
// flipped, so a rectangle's minimum y is its top edge.
#pragma once

#include <optional>
#include <vector>

#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/Geometry.h"

typedef struct _cairo cairo_t;

namespace orvane {

// The sidebar's layout measures that place cards and their contents.
struct SidebarCardMetrics {
  static constexpr double contentInset = 18;
  static constexpr double actionColumnCenter = 34;
  static constexpr double titleInset = 54;
  static constexpr double cardInset = 10;
  static constexpr double cardTrailingShift = 8;
  static constexpr double headerCenterY = 25;
  static constexpr double selectionHeight = 38;
};

// A row's place in its workspace card.
enum class CardSegment { whole, top, middle, bottom };

struct WorkspaceCard {
  static constexpr double radius = 8;
  static constexpr double bottomGap = 2;
  static constexpr double bottomPadding = 6;
  static constexpr double bottomExtra = 2;
  static constexpr double hoverAlpha = 0.05;
  static constexpr double fillAlpha = 0.05;
  static constexpr double darkFillAlpha = 0.22;
  static constexpr double darkHoverAlpha = 0.14;
  static constexpr double lightHoverFillAlpha = 0.1;
  static constexpr double dividerAlpha = 0.06;
  static constexpr double topHighlightAlpha = 0.05;
  static constexpr double selectionFillAlpha = 0.12;
  static constexpr double selectionLineWidth = 1.5;
  static constexpr double menuTargetFillAlpha = 0.24;
  static constexpr double railSelectionOutset = 2.5;
  static constexpr double railSelectionLineWidth = 2.5;
  // Where a divider starts: under the titles, not under the icons.
  static constexpr double dividerInset = SidebarCardMetrics::titleInset - SidebarCardMetrics::cardInset;

  enum class Ink { label, black, white };
  struct Fill {
    Ink ink;
    double alpha;
    friend bool operator==(const Fill&, const Fill&) = default;
  };
  // What drawing one segment paints.
  struct SegmentDrawing {
    bool roundedTop = false;
    bool roundedBottom = false;
    std::vector<Fill> fills;            // the outline, filled in order
    bool topHighlight = false;          // a 1-point white line along the rounded top
    std::optional<platform::Rect> divider;  // filled with the label colour at dividerAlpha
  };

  static SegmentDrawing draw(CardSegment segment, platform::Rect rect, bool hovered, bool divider, bool dark);
  // The hover tint of the current appearance.
  static Fill hoverColor(bool dark) { return dark ? Fill{Ink::black, darkHoverAlpha} : Fill{Ink::label, hoverAlpha}; }
  // The colour a fill paints with.
  static SidebarColor color(Fill fill);
  // The accent bar left of a rail button, given the button's frame.
  static platform::Rect railSelection(platform::Rect button);

  // Painting into a view's context (flipped: minimum y is the top edge).
  // One row's share of a card, as draw() describes it.
  static void paint(cairo_t* cr, CardSegment segment, platform::Rect rect, bool hovered, bool divider,
                    bool dark);
  // A translucent accent fill with an accent outline, of a rounded
  // rectangle.
  static void drawSelection(cairo_t* cr, platform::Rect rect, double cornerRadius, bool dark,
                            double fillAlpha = selectionFillAlpha);
  // The accent bar left of a rail button, given its frame in the
  // coordinates being drawn.
  static void drawRailSelection(cairo_t* cr, platform::Rect button, bool dark);
  // Adds a rounded rectangle to the current path.
  static void roundedRect(cairo_t* cr, platform::Rect rect, double cornerRadius);
};

}  // namespace orvane

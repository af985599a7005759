/*
 * Turns a card segment's place, appearance and hover state into plain drawing data, and places the
 * rail's selection bar.
 */
#include "OrvaneApp/WorkspaceCard.h"

#include <algorithm>

namespace orvane {

using platform::Rect;

WorkspaceCard::SegmentDrawing WorkspaceCard::draw(CardSegment segment, Rect rect, bool hovered, bool divider,
                                                  bool dark) {
  SegmentDrawing out;
  out.roundedTop = segment == CardSegment::whole || segment == CardSegment::top;
  out.roundedBottom = segment == CardSegment::whole || segment == CardSegment::bottom;
  if (dark) {
    out.fills.push_back({Ink::black, darkFillAlpha});
    if (hovered) out.fills.push_back(hoverColor(true));
    out.topHighlight = out.roundedTop;
  } else {
    out.fills.push_back({Ink::label, hovered ? lightHoverFillAlpha : fillAlpha});
  }
  if (divider && (segment == CardSegment::middle || segment == CardSegment::bottom)) {
    // The clamp gives a segment narrower than the inset an empty line instead of a negative width.
    out.divider = Rect{{rect.minX() + dividerInset, rect.minY()}, {std::max(rect.size.width - dividerInset, 0.0), 1}};
  }
  return out;
}

Rect WorkspaceCard::railSelection(Rect button) {
  // The bar ends at the button's left edge and stops 4 short of its top and bottom, so a height of
  // 26 gives 18.
  return {{button.minX() - railSelectionOutset, button.minY() + 4},
          {railSelectionOutset, std::max(button.size.height - 8, 0.0)}};
}

}  // namespace orvane

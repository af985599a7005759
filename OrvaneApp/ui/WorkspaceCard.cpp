/*
 * Works out what one row's share of a sidebar card looks like and paints it with cairo, along with
 * the accent marks for selected items. draw() and railSelection() only compute shapes and fills,
 * without a drawing context, so they can be checked as values; paint() and drawRailSelection()
 * turn those results into cairo calls. Fills pass through color() and then setSource(), which
 * resolves them for the light or dark appearance. The functions keep no state between calls.
 */
#include "OrvaneApp/ui/WorkspaceCard.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/ui/SidebarColor.h"

namespace orvane {

using platform::Rect;

WorkspaceCard::SegmentDrawing WorkspaceCard::draw(CardSegment segment, Rect rect, bool hovered, bool divider,
                                                  bool dark) {
  SegmentDrawing out;
  out.roundedTop = segment == CardSegment::whole || segment == CardSegment::top;
  out.roundedBottom = segment == CardSegment::whole || segment == CardSegment::bottom;
  if (dark) {
    out.fills.push_back({Ink::black, darkFillAlpha});
    // In the dark a hover adds a second black layer over the first, whereas in the light it swaps
    // the single fill for a stronger one. The order of the fills is the order of painting.
    if (hovered) out.fills.push_back(hoverColor(true));
    out.topHighlight = out.roundedTop;
  } else {
    out.fills.push_back({Ink::label, hovered ? lightHoverFillAlpha : fillAlpha});
  }
  // The line sits on the row's own top edge, so only rows with another row above them get one.
  // With an inset of 44, a row 260 wide starting at x = 10 has its line from x = 54, 216 wide; a
  // row narrower than the inset gets width 0.
  if (divider && (segment == CardSegment::middle || segment == CardSegment::bottom)) {
    out.divider = Rect{{rect.minX() + dividerInset, rect.minY()}, {std::max(rect.size.width - dividerInset, 0.0), 1}};
  }
  return out;
}

// The bar ends at the button's left edge and stops 4 short of its top and bottom. A button at (20,
// 100), 26 by 26, gives a bar at (17.5, 104), 2.5 by 18; a height of 8 or less gives 0.
Rect WorkspaceCard::railSelection(Rect button) {
  return {{button.minX() - railSelectionOutset, button.minY() + 4},
          {railSelectionOutset, std::max(button.size.height - 8, 0.0)}};
}

namespace {

void setSource(cairo_t* cr, const SidebarColor& color, bool dark) {
  const SidebarColor::RGBA c = color.resolved(dark);
  cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
}

// The outline of one segment: rounded at the card's ends, square where it
// joins the next row.
void segmentPath(cairo_t* cr, const WorkspaceCard::SegmentDrawing& d, Rect r) {
  const double k = WorkspaceCard::radius;
  cairo_new_path(cr);
  // The outline runs clockwise from the top left. cairo_arc first draws a line from the current
  // point to its own start, so the straight edges between corners need no calls of their own, and
  // closing the path adds the left side.
  if (d.roundedTop) {
    cairo_arc(cr, r.minX() + k, r.minY() + k, k, M_PI, 1.5 * M_PI);
    cairo_arc(cr, r.maxX() - k, r.minY() + k, k, 1.5 * M_PI, 2 * M_PI);
  } else {
    cairo_move_to(cr, r.minX(), r.minY());
    cairo_line_to(cr, r.maxX(), r.minY());
  }
  if (d.roundedBottom) {
    cairo_arc(cr, r.maxX() - k, r.maxY() - k, k, 0, 0.5 * M_PI);
    cairo_arc(cr, r.minX() + k, r.maxY() - k, k, 0.5 * M_PI, M_PI);
  } else {
    cairo_line_to(cr, r.maxX(), r.maxY());
    cairo_line_to(cr, r.minX(), r.maxY());
  }
  cairo_close_path(cr);
}

}  // namespace

SidebarColor WorkspaceCard::color(Fill fill) {
  switch (fill.ink) {
    case Ink::black:
      return SidebarColor::rgba(0, 0, 0, fill.alpha);
    case Ink::white:
      return SidebarColor::rgba(1, 1, 1, fill.alpha);
    case Ink::label:
      break;
  }
  return SidebarColor::labelColor().withAlphaComponent(fill.alpha);
}

void WorkspaceCard::roundedRect(cairo_t* cr, Rect r, double k) {
  // The radius is held to half the shorter side so that the corner arcs cannot overlap: 30 asked
  // for on a 100 by 20 rectangle becomes 10.
  k = std::clamp(k, 0.0, std::min(r.size.width, r.size.height) / 2);
  // A new sub-path keeps what the caller has already drawn into the path but drops the current
  // point, so no stray line leads to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - k, r.minY() + k, k, 1.5 * M_PI, 2 * M_PI);
  cairo_arc(cr, r.maxX() - k, r.maxY() - k, k, 0, 0.5 * M_PI);
  cairo_arc(cr, r.minX() + k, r.maxY() - k, k, 0.5 * M_PI, M_PI);
  cairo_arc(cr, r.minX() + k, r.minY() + k, k, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void WorkspaceCard::paint(cairo_t* cr, CardSegment segment, Rect rect, bool hovered, bool divider,
                          bool dark) {
  if (!cr) return;
  const SegmentDrawing d = draw(segment, rect, hovered, divider, dark);
  cairo_save(cr);
  for (const Fill& fill : d.fills) {
    // cairo_fill clears the path, so the outline is built again for each fill.
    segmentPath(cr, d, rect);
    setSource(cr, color(fill), dark);
    cairo_fill(cr);
  }
  if (d.topHighlight) {
    // The line is 1 wide and centred on its path, so a radius smaller by 0.5 around the same
    // corner centres keeps it wholly inside the outline.
    const double k = radius - 0.5;
    cairo_new_path(cr);
    cairo_move_to(cr, rect.minX() + 0.5, rect.minY() + radius);
    cairo_arc(cr, rect.minX() + radius, rect.minY() + radius, k, M_PI, 1.5 * M_PI);
    cairo_arc(cr, rect.maxX() - radius, rect.minY() + radius, k, 1.5 * M_PI, 2 * M_PI);
    cairo_set_line_width(cr, 1);
    setSource(cr, SidebarColor::rgba(1, 1, 1, topHighlightAlpha), dark);
    cairo_stroke(cr);
  }
  if (d.divider) {
    cairo_rectangle(cr, d.divider->minX(), d.divider->minY(), d.divider->size.width, d.divider->size.height);
    setSource(cr, SidebarColor::labelColor().withAlphaComponent(dividerAlpha), dark);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void WorkspaceCard::drawSelection(cairo_t* cr, Rect rect, double cornerRadius, bool dark, double fillAlpha) {
  if (!cr) return;
  cairo_save(cr);
  cairo_new_path(cr);
  roundedRect(cr, rect, cornerRadius);
  setSource(cr, SidebarColor::controlAccent().withAlphaComponent(fillAlpha), dark);
  // The path is preserved because the stroke below uses it again. Half of the stroke's 1.5 falls
  // outside the rectangle, so the caller needs 0.75 of room on each side.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, selectionLineWidth);
  setSource(cr, SidebarColor::controlAccent().madeOpaque(), dark);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void WorkspaceCard::drawRailSelection(cairo_t* cr, Rect button, bool dark) {
  if (!cr) return;
  const Rect bar = railSelection(button);
  if (bar.size.height <= 0) return;
  // The corner radius is half the bar's width of 2.5, which makes its ends semicircles.
  sidebarFillRoundedRect(cr, bar, 1.25, SidebarColor::controlAccent(), dark);
}

}  // namespace orvane

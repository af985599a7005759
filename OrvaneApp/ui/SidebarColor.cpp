/*
 * Turns named or custom colours into components for light or dark mode, finds the mode a view
 * draws in, and paints rounded shapes. The drawing helpers take the mode as a flag, so a view asks
 * sidebarDrawsDark first and passes the answer on. They replace the context's path and source
 * colour without saving them.
 */
#include "OrvaneApp/ui/SidebarColor.h"

#include <cairo.h>

#include <algorithm>
#include <numbers>

#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"

namespace orvane {

SidebarColor::RGBA SidebarColor::resolved(bool dark) const {
  RGBA c = components;
  switch (name) {
    case Name::custom:
      break;
    case Name::label:
      c = dark ? RGBA{1, 1, 1, 0.85} : RGBA{0, 0, 0, 0.85};
      break;
    case Name::secondaryLabel:
      c = dark ? RGBA{1, 1, 1, 0.55} : RGBA{0, 0, 0, 0.5};
      break;
    case Name::systemOrange:
      c = dark ? RGBA{1, 0.624, 0.039, 1} : RGBA{1, 0.584, 0, 1};
      break;
    case Name::systemRed:
      c = dark ? RGBA{1, 0.271, 0.227, 1} : RGBA{1, 0.231, 0.188, 1};
      break;
    case Name::systemGreen:
      c = dark ? RGBA{0.188, 0.82, 0.345, 1} : RGBA{0.204, 0.78, 0.349, 1};
      break;
    case Name::controlAccent:
      c = dark ? RGBA{0.039, 0.518, 1, 1} : RGBA{0, 0.478, 1, 1};
      break;
    // The desktop theme's window background.
    case Name::windowBackground:
      c = dark ? RGBA{0.141, 0.141, 0.141, 1} : RGBA{0.98, 0.98, 0.98, 1};
      break;
  }
  // A caller's alpha is not multiplied with the table's: the label colour with alpha 0.2 resolves
  // to 0.2, not 0.17.
  if (opaque) {
    c[3] = 1;
  } else if (alpha) {
    c[3] = *alpha;
  }
  return c;
}

const char* SidebarColor::systemName() const {
  switch (name) {
    case Name::label:
      return "labelColor";
    case Name::systemOrange:
      return "systemOrangeColor";
    case Name::systemRed:
      return "systemRedColor";
    case Name::systemGreen:
      return "systemGreenColor";
    case Name::controlAccent:
      return "controlAccentColor";
    case Name::windowBackground:
      return "windowBackgroundColor";
    case Name::custom:
    case Name::secondaryLabel:
      break;
  }
  return "secondaryLabelColor";
}

// Walks from the view itself towards the root, so the first source met wins over those further
// out. Without a source the window decides, and a view in no window draws light.
bool sidebarDrawsDark(const platform::View& view) {
  for (const platform::View* v = &view; v != nullptr; v = v->superview()) {
    if (const auto* source = dynamic_cast<const SidebarAppearanceSource*>(v)) return source->drawsDark();
  }
  return view.window() != nullptr && view.window()->drawsDark();
}

bool sidebarDrawsDarkFor(const platform::View& cell, const SidebarColor& foreground) {
  if (foreground.name == SidebarColor::Name::custom) return sidebarIsLightColor(foreground);
  // The search starts above the cell: a cell that is itself an appearance source and answers
  // drawsDark through this function would otherwise ask itself without end.
  if (cell.superview() != nullptr) return sidebarDrawsDark(*cell.superview());
  return cell.window() != nullptr && cell.window()->drawsDark();
}

bool sidebarIsLightColor(const SidebarColor& color) {
  const SidebarColor::RGBA c = color.resolved(false);
  // Green weighs most, as the eye sees it brightest, and alpha is ignored. Light-mode system green
  // gives 0.043 + 0.558 + 0.025 = 0.626 and counts as light; pure red gives 0.2126 and does not.
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2] > 0.5;
}

void sidebarRoundedPath(cairo_t* cr, const platform::Rect& b, double radius) {
  constexpr double pi = std::numbers::pi;
  // Half the shorter side is the limit, so the corners can't overlap: radius 20 in a 34 by 18
  // rectangle becomes 9.
  const double r = std::min(radius, std::min(b.size.width, b.size.height) / 2);
  cairo_new_path(cr);
  // Cairo joins each arc to the end of the last one with a straight line, so the edges come from
  // the order of the corners.
  cairo_arc(cr, b.minX() + r, b.minY() + r, r, pi, 1.5 * pi);
  cairo_arc(cr, b.maxX() - r, b.minY() + r, r, 1.5 * pi, 2 * pi);
  cairo_arc(cr, b.maxX() - r, b.maxY() - r, r, 0, 0.5 * pi);
  cairo_arc(cr, b.minX() + r, b.maxY() - r, r, 0.5 * pi, pi);
  cairo_close_path(cr);
}

void sidebarSetColor(cairo_t* cr, const SidebarColor& color, bool dark) {
  const SidebarColor::RGBA c = color.resolved(dark);
  cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
}

void sidebarFillRoundedRect(cairo_t* cr, const platform::Rect& b, double radius, const SidebarColor& color,
                            bool dark) {
  sidebarRoundedPath(cr, b, radius);
  sidebarSetColor(cr, color, dark);
  cairo_fill(cr);
}

void sidebarStrokeRoundedRect(cairo_t* cr, const platform::Rect& rect, double radius, double lineWidth,
                              const SidebarColor& color, bool dark) {
  sidebarRoundedPath(cr, rect.insetBy(lineWidth / 2, lineWidth / 2), radius);
  sidebarSetColor(cr, color, dark);
  cairo_set_line_width(cr, lineWidth);
  cairo_stroke(cr);
}

}  // namespace orvane

// What the overview paints itself: the outlines of the workspaces and the
// pin marks, each workspace's heading and the bar where a moved pane
// would land. The tiles paint their own pictures.
#include <cairo.h>
#include <pango/pangocairo.h>

#include "OrvaneApp/ui/SidebarColor.h"
#include "OrvaneApp/window/WorkspaceOverview.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

namespace {

// Any mark colour other than the accent becomes the label colour. Light or dark is not settled
// here; the drawing helpers are told separately.
SidebarColor colorOf(OverviewMark::Color color, double alpha) {
  const SidebarColor base =
      color == OverviewMark::Color::accent ? SidebarColor::controlAccent() : SidebarColor::labelColor();
  return base.withAlphaComponent(alpha);
}

}  // namespace

void WorkspaceOverview::draw(const platform::Rect& dirty) {
  // Stored before the context is checked, so drawn_ is current even when there is nothing to paint
  // on.
  drawn_ = marks(dirty);
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const bool dark = sidebarDrawsDark(*this);
  // Later marks cover earlier ones, and each outline goes over its own fill.
  for (const OverviewMark& mark : drawn_) {
    if (mark.fillAlpha > 0)
      sidebarFillRoundedRect(cr, mark.rect, mark.radius, colorOf(mark.fill, mark.fillAlpha), dark);
    if (mark.stroke && mark.lineWidth > 0)
      sidebarStrokeRoundedRect(cr, mark.rect, mark.radius, mark.lineWidth,
                               colorOf(*mark.stroke, mark.strokeAlpha), dark);
  }
}

void WorkspaceOverview::Heading::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr || text.empty()) return;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans Bold");
  pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
  // The layout keeps its own copy of the description, so the font can be freed at once.
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  // Pango counts 1024 units to a point. Without a width neither the ellipsis nor the centring
  // would take effect.
  pango_layout_set_width(layout, static_cast<int>(bounds().size.width * PANGO_SCALE));
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  const SidebarColor color = accent ? SidebarColor::controlAccent() : SidebarColor::secondaryLabelColor();
  // The heading's alpha scales the colour's own instead of replacing it: 0.5 in the colour and 0.4
  // on the heading give 0.2.
  sidebarSetColor(cr, color.withAlphaComponent(color.resolved(sidebarDrawsDark(*this))[3] * alpha),
                  sidebarDrawsDark(*this));
  cairo_move_to(cr, 0, 0);
  platform::GraphicsContext::showLayout(cr, layout);
  g_object_unref(layout);
}

void WorkspaceOverview::DropBar::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const platform::Rect b = bounds();
  // Half the shorter side rounds the ends of upright and level bars alike: 6 by 200 gives a radius
  // of 3.
  sidebarFillRoundedRect(cr, b, std::min(b.size.width, b.size.height) / 2,
                         SidebarColor::controlAccent().withAlphaComponent(alpha), sidebarDrawsDark(*this));
}

}  // namespace orvane

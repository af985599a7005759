#include "platform/appkit/GraphicsContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <numbers>

namespace orvane::platform {

namespace {

// Drawing happens on the main thread; thread_local keeps a stray draw on
// another thread from reaching the main thread's context.
thread_local GraphicsContextSource* t_source = nullptr;

}  // namespace

cairo_t* GraphicsContext::current() { return t_source != nullptr ? t_source->graphicsContext() : nullptr; }

void GraphicsContext::addRoundedRect(cairo_t* cr, const Rect& rect, double radius) {
  const double x = rect.minX(), y = rect.minY(), w = rect.size.width, h = rect.size.height;
  const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
  constexpr double pi = std::numbers::pi;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

void GraphicsContext::showLayout(cairo_t* cr, PangoLayout* layout) {
  pango_cairo_show_layout(cr, layout);
  // A run without alpha sets the renderer's back; a space draws no ink.
  static PangoLayout* const plain = [] {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout* space = pango_layout_new(context);
    g_object_unref(context);
    pango_layout_set_text(space, " ", -1);
    return space;
  }();
  pango_cairo_show_layout(cr, plain);
}

GraphicsContext::Scope::Scope(GraphicsContextSource* source) : previous_(t_source) { t_source = source; }

GraphicsContext::Scope::~Scope() { t_source = previous_; }

}  // namespace orvane::platform

/*
 * Turns runs of styled text into Pango layouts and measures or paints them with cairo. Measuring
 * and drawing both build their layout in layoutFor(), so a size from goToMeasure() rests on the
 * same fonts and spacing as the drawing; the wrapped pair also shares wrapLayout(). Colours are
 * resolved from the `dark` flag at each call, which a view can get from goToIsDark(), and nothing
 * is kept between calls.
 */
#include "OrvaneApp/ui/GoToTextDrawing.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>

#include "OrvaneApp/ui/GoToPaneFrame.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/View.h"

namespace orvane {
namespace {

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

const char* family(GoToText::Face face) { return face == GoToText::Face::system ? "Sans" : "Monospace"; }

PangoWeight weight(GoToText::Weight weight) {
  switch (weight) {
    case GoToText::Weight::regular:
      return PANGO_WEIGHT_NORMAL;
    case GoToText::Weight::semibold:
      return PANGO_WEIGHT_SEMIBOLD;
    case GoToText::Weight::bold:
      return PANGO_WEIGHT_BOLD;
  }
  return PANGO_WEIGHT_NORMAL;
}

// Scales 0 to 1 onto Pango's 16-bit range, rounding to nearest: 0.5 gives 32768 and 1 gives 65535.
// Values outside 0 to 1 would not fit the type.
guint16 channel(double value) { return static_cast<guint16>(value * 65535.0 + 0.5); }

// A layout of the runs, each with its font, colour and spacing.
Layout layoutFor(PangoContext* context, const GoToText& text, bool dark, bool oneParagraph = true) {
  Layout layout(pango_layout_new(context));
  const std::string plain = text.plain();
  pango_layout_set_text(layout.get(), plain.c_str(), static_cast<int>(plain.size()));
  PangoAttrList* attributes = pango_attr_list_new();
  // Pango counts attribute ranges in bytes of UTF-8, not characters, so byte sizes are summed:
  // runs "ab" and "é" cover 0 to 2 and 2 to 4.
  guint start = 0;
  for (const GoToText::Run& run : text.runs) {
    const guint end = start + static_cast<guint>(run.text.size());
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family(run.font.face));
    pango_font_description_set_absolute_size(font, run.font.size * PANGO_SCALE);
    pango_font_description_set_weight(font, weight(run.font.weight));
    auto add = [&](PangoAttribute* attribute) {
      attribute->start_index = start;
      attribute->end_index = end;
      // The list takes ownership of the attribute, so it is not freed here.
      pango_attr_list_insert(attributes, attribute);
    };
    add(pango_attr_font_desc_new(font));
    // The attribute holds its own copy of the description, so this one must be released for each
    // run.
    pango_font_description_free(font);
    // A highlighted run takes its light-appearance ink even in a dark view, since the yellow
    // behind it is the same in both.
    const GoToRGBA ink = goToColour(run.colour, run.findHighlight ? false : dark);
    add(pango_attr_foreground_new(channel(ink[0]), channel(ink[1]), channel(ink[2])));
    add(pango_attr_foreground_alpha_new(channel(ink[3])));
    if (run.findHighlight) add(pango_attr_background_new(channel(0.97), channel(0.89), channel(0.36)));
    if (run.kern != 0) add(pango_attr_letter_spacing_new(static_cast<int>(run.kern * PANGO_SCALE)));
    start = end;
  }
  pango_layout_set_attributes(layout.get(), attributes);
  pango_attr_list_unref(attributes);
  // In single paragraph mode a line break in the text does not start a new line; the wrapping
  // callers turn it off.
  pango_layout_set_single_paragraph_mode(layout.get(), oneParagraph ? TRUE : FALSE);
  return layout;
}

void wrapLayout(PangoLayout* layout, GoToWrap wrap) {
  pango_layout_set_width(layout, static_cast<int>(wrap.width * PANGO_SCALE));
  pango_layout_set_wrap(layout, wrap.anywhere ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD);
  if (wrap.maximumLines > 0) {
    // Pango reads a negative height as a number of lines per paragraph instead of a measure, and
    // heeds it only when a width and an ellipsis mode are set.
    pango_layout_set_height(layout, -wrap.maximumLines);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  }
}

}  // namespace

GoToRGBA goToColour(GoToText::Colour colour, bool dark) {
  const double ink = dark ? 1.0 : 0.0;
  switch (colour) {
    case GoToText::Colour::label:
      return {ink, ink, ink, 0.85};
    case GoToText::Colour::secondary:
      return {ink, ink, ink, 0.5};
    case GoToText::Colour::tertiary:
      return {ink, ink, ink, 0.26};
    case GoToText::Colour::disabled:
      return {ink, ink, ink, 0.25};
    case GoToText::Colour::accent:
      return {0.21, 0.52, 0.89, 1};
    case GoToText::Colour::black:
      return {0, 0, 0, 1};
    case GoToText::Colour::green:
      return {0.18, 0.76, 0.49, 1};
  }
  return {ink, ink, ink, 1};
}

bool goToIsDark(const platform::View& view) {
  // The search starts at the view itself, and the nearest frame decides.
  for (const platform::View* v = &view; v != nullptr; v = v->superview()) {
    if (const auto* frame = dynamic_cast<const GoToPaneFrame*>(v)) return frame->isDark();
  }
  return sidebarDrawsDark(view);
}

void goToFillRounded(cairo_t* cr, platform::Rect r, double radius, GoToText::Colour colour, double alpha,
                     bool dark) {
  const GoToRGBA ink = goToColour(colour, dark);
  platform::GraphicsContext::addRoundedRect(cr, r, radius);
  // The caller's alpha replaces the colour's own rather than multiplying it: label at 0.1 fills at
  // 0.1, not 0.085.
  cairo_set_source_rgba(cr, ink[0], ink[1], ink[2], alpha);
  cairo_fill(cr);
}

platform::Size goToMeasure(const GoToText& text) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  // The appearance changes only colours, never the size, so false serves for both.
  const Layout layout = layoutFor(context, text, false);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  // The layout holds its own reference to the context, so the one from creation can be dropped
  // before the layout goes.
  g_object_unref(context);
  return {double(width), double(height)};
}

void goToDrawText(cairo_t* cr, const GoToText& text, platform::Rect rect, bool dark) {
  if (text.runs.empty() || rect.size.width <= 0) return;
  const Layout layout = layoutFor(pango_cairo_create_context(cr), text, dark);
  pango_layout_set_width(layout.get(), static_cast<int>(rect.size.width * PANGO_SCALE));
  pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  cairo_save(cr);
  // Half the spare height goes above the text: a 14-pixel line in a 20-pixel rectangle starts 3
  // down. A taller line starts above the rectangle.
  cairo_move_to(cr, rect.origin.x, rect.origin.y + (rect.size.height - height) / 2);
  platform::GraphicsContext::showLayout(cr, layout.get());
  cairo_restore(cr);
  // Drops the reference that pango_cairo_create_context returned; the layout's own lasts until the
  // layout is destroyed on return.
  g_object_unref(pango_layout_get_context(layout.get()));
}

platform::Size goToMeasure(const GoToText& text, GoToWrap wrap) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  const Layout layout = layoutFor(context, text, false, false);
  wrapLayout(layout.get(), wrap);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  g_object_unref(context);
  return {double(width), double(height)};
}

void goToDrawText(cairo_t* cr, const GoToText& text, platform::Point origin, GoToWrap wrap, bool dark) {
  if (text.runs.empty() || wrap.width <= 0) return;
  const Layout layout = layoutFor(pango_cairo_create_context(cr), text, dark, false);
  wrapLayout(layout.get(), wrap);
  cairo_save(cr);
  cairo_move_to(cr, origin.x, origin.y);
  platform::GraphicsContext::showLayout(cr, layout.get());
  cairo_restore(cr);
  g_object_unref(pango_layout_get_context(layout.get()));
}

}  // namespace orvane

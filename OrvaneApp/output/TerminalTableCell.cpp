/*
 * Draws a table cell as an optional tint with one line of text over it, and offers the same text
 * drawing and measuring as static helpers. Both helpers build their Pango layout through one
 * function, so a measured width and the drawn text agree on face, size and weight. Cell setters
 * only store state and ask for a redraw; the drawing itself happens later in draw, with the
 * current graphics context.
 */
#include "OrvaneApp/output/TerminalTableCell.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

// Layouts are GObjects, so ownership ends with an unref, not a delete.
struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

// Measuring has no cairo context and passes null; the layout then comes from a context of the
// default font map. The layout keeps its own reference to that context, so the local one can be
// dropped at once.
Layout layoutFor(cairo_t* cr, std::string_view text, const TerminalTableFont& font) {
  Layout layout(cr != nullptr ? pango_cairo_create_layout(cr) : [] {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout* made = pango_layout_new(context);
    g_object_unref(context);
    return made;
  }());
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.monospaced ? "Monospace" : "Sans");
  // An absolute size is in device units times PANGO_SCALE (1024), so 12 becomes 12288 and the font
  // resolution has no say in it.
  pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
  pango_font_description_set_weight(description, font.medium ? PANGO_WEIGHT_MEDIUM : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout.get(), description);
  pango_font_description_free(description);
  // Line breaks in the value must not start new lines in a one-line cell. The length is passed
  // with the text because a string_view need not end in a null.
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  return layout;
}

}  // namespace

TerminalTableColors TerminalTableColors::forAppearance(bool dark) {
  // The values are positional and follow the field order of the struct, so reordering its fields
  // would swap colours.
  if (dark)
    return {{1, 1, 1, 0.85}, {0, 0.35, 0.82, 1},    {0.12, 0.12, 0.12, 1},
            {1, 1, 1, 0.1},  {0.25, 0.25, 0.25, 1}, {1, 1, 1, 0.04}};
  return {{0, 0, 0, 0.85}, {0, 0.39, 0.88, 1},    {1, 1, 1, 1},
          {0, 0, 0, 0.1},  {0.98, 0.98, 0.98, 1}, {0.96, 0.96, 0.96, 1}};
}

void TerminalTableCell::setMarked(bool marked) {
  marked_ = marked;
  setNeedsDisplay();
}

void TerminalTableCell::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

// Repaints the whole cell whatever part is dirty. The tint goes down before the text so that it
// does not cover it.
void TerminalTableCell::draw(const platform::Rect& /*dirtyRect*/) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const TerminalTableColors colors = TerminalTableColors::forAppearance(dark);
  if (marked_) fill(cr, bounds(), colors.selectedContent, 0.3);
  platform::Rect inside = bounds();
  inside.origin.x += kTextInset;
  // A cell 100 wide leaves 88 for text; one narrower than both insets is held at 0, which drawText
  // treats as nothing to draw.
  inside.size.width = std::max(0.0, inside.size.width - 2 * kTextInset);
  drawText(cr, text_, inside, {12, true, false}, colors.label);
}

void TerminalTableCell::fill(cairo_t* cr, const platform::Rect& rect, const TerminalTableColors::RGBA& color,
                             double alpha) {
  cairo_save(cr);
  cairo_set_source_rgba(cr, color[0], color[1], color[2], color[3] * alpha);
  cairo_rectangle(cr, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
  cairo_fill(cr);
  cairo_restore(cr);
}

void TerminalTableCell::drawText(cairo_t* cr, std::string_view text, const platform::Rect& rect,
                                 const TerminalTableFont& font, const TerminalTableColors::RGBA& color) {
  if (text.empty() || rect.size.width <= 0) return;
  Layout layout = layoutFor(cr, text, font);
  // Ellipsizing takes effect only with a width set, given in Pango units: 88 becomes 90112.
  pango_layout_set_width(layout.get(), static_cast<int>(rect.size.width * PANGO_SCALE));
  pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
  PangoRectangle logical{};
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  const double height = double(logical.height) / PANGO_SCALE;
  cairo_save(cr);
  cairo_rectangle(cr, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
  cairo_clip(cr);
  cairo_set_source_rgba(cr, color[0], color[1], color[2], color[3]);
  // Text 15 high in a rect of 20 starts 2.5 down. If the text is taller than the rect the offset
  // turns negative, and the clip cuts both edges evenly.
  cairo_move_to(cr, rect.minX(), rect.minY() + (rect.size.height - height) / 2);
  platform::GraphicsContext::showLayout(cr, layout.get());
  cairo_restore(cr);
}

// No width is set on the layout, so this is the natural, untruncated width of the text.
double TerminalTableCell::textWidth(std::string_view text, const TerminalTableFont& font) {
  if (text.empty()) return 0;
  Layout layout = layoutFor(nullptr, text, font);
  PangoRectangle logical{};
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return double(logical.width) / PANGO_SCALE;
}

}  // namespace orvane

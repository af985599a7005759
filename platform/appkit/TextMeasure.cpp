/*
 * Measures text by laying it out with Pango and reading back the logical extents, divided by
 * PANGO_SCALE into fractional pixels. Font::description builds the font each layout uses, and
 * measuringContext lends a context that lasts as long as the process, so textSize releases only
 * its own layout and description.
 */
#include "platform/appkit/TextMeasure.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <cmath>

namespace orvane::platform {

namespace {

PangoWeight pangoWeight(Font::Weight weight) {
  switch (weight) {
    case Font::Weight::regular: return PANGO_WEIGHT_NORMAL;
    case Font::Weight::medium: return PANGO_WEIGHT_MEDIUM;
    case Font::Weight::semibold: return PANGO_WEIGHT_SEMIBOLD;
    case Font::Weight::bold: return PANGO_WEIGHT_BOLD;
  }
  return PANGO_WEIGHT_NORMAL;
}

// With a display, the context GTK draws its widgets' text with: its font
// options (metrics hinted to whole pixels) widen a text by a few pixels
// over a context of its own.
PangoContext* measuringContext() {
  if (gdk_display_get_default() != nullptr) {
    // Made on the first call that finds a display, then kept: sinking the floating reference keeps
    // the label alive, and with it the context it owns.
    static GtkWidget* probe = [] {
      GtkWidget* label = gtk_label_new(nullptr);
      g_object_ref_sink(label);
      return label;
    }();
    return gtk_widget_get_pango_context(probe);
  }
  static PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  return context;
}

}  // namespace

PangoFontDescription* Font::description() const {
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, monospaced ? "Monospace" : "Sans");
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_font_description_set_weight(font, pangoWeight(weight));
  return font;
}

Size textSize(std::string_view text, const Font& font, double width, int maxLines) {
  PangoLayout* layout = pango_layout_new(measuringContext());
  pango_layout_set_text(layout, text.data(), int(text.size()));
  PangoFontDescription* description = font.description();
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  // Infinity has no int value, so an unbounded text leaves the width unset and breaks only at its
  // own line ends.
  if (std::isfinite(width)) {
    pango_layout_set_width(layout, int(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  if (maxLines > 0) {
    // A negative height counts lines instead of Pango units: maxLines 2 gives -2, two lines per
    // paragraph before the ellipsis.
    pango_layout_set_height(layout, -maxLines);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  }
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
}

}  // namespace orvane::platform

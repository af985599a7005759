/*
 * Turns a line of styled runs into one Pango layout, then answers measurements from it and draws
 * it. The constructor joins the runs' text and gives each run's style as attributes over its byte
 * range, so measuring and drawing see the same fonts. Layouts made on one thread share that
 * thread's Pango context. Pango counts in units of 1/PANGO_SCALE, which the measuring methods
 * divide away to return points.
 */
#include "OrvaneApp/ui/TerminalTextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {

namespace {

// A font map and a context of their own, so that layouts need no surface.
PangoContext* sharedContext() {
  // Pango objects must not be used from several threads at once, so each thread builds its own
  // context on first use and keeps it. The context holds its own reference to the font map, which
  // is why the map can be released at once.
  static thread_local PangoContext* context = [] {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* made = pango_font_map_create_context(map);
    g_object_unref(map);
    return made;
  }();
  return context;
}

PangoFontDescription* description(const TerminalImageFont& font) {
  PangoFontDescription* made = pango_font_description_new();
  pango_font_description_set_family(made, font.family.empty() ? "monospace" : font.family.c_str());
  // The absolute size is in device units, so the font doesn't grow with the font map's resolution
  // as a size in typographic points would.
  pango_font_description_set_absolute_size(made, font.size * PANGO_SCALE);
  pango_font_description_set_weight(made, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(made, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return made;
}

guint16 colorChannel(double value) {
  // Maps 0 to 1 onto Pango's 16-bit channels, clamping first so that out-of-range values can't
  // wrap: 0.5 becomes 32768 and 1.2 becomes 65535.
  return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

// Start and end are byte offsets, the end exclusive. The list takes ownership of the attribute, so
// callers must not free it or insert it twice.
void addColor(PangoAttrList* list, PangoAttribute* attribute, size_t start, size_t end) {
  attribute->start_index = static_cast<guint>(start);
  attribute->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attribute);
}

PangoUnderline underlineOf(int style) {
  if (style == kUnderlineDouble) return PANGO_UNDERLINE_DOUBLE;
  // Dotted and dashed both draw as Pango's wavy error underline; other nonzero styles become a
  // single line.
  if (style == kUnderlineDotted || style == kUnderlineDashed) return PANGO_UNDERLINE_ERROR;
  return style ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE;
}

}  // namespace

void terminalSetColor(cairo_t* cr, TerminalImageColor color, double alphaScale) {
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * alphaScale);
}

TerminalTextLayout::TerminalTextLayout(const TerminalStyledText& line, bool withBackgrounds) {
  PangoLayout* layout = pango_layout_new(sharedContext());
  layout_ = std::shared_ptr<PangoLayout>(layout, g_object_unref);
  std::string text = line.plain();
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  PangoAttrList* list = pango_attr_list_new();
  size_t at = 0;
  for (const auto& run : line.runs) {
    // Ranges advance by the byte length of each run, so plain() has to be the runs' text joined in
    // order with nothing between. Runs "abc" and "de" cover bytes 0 to 3 and 3 to 5.
    size_t end = at + run.text.size();
    PangoAttribute* font = pango_attr_font_desc_new(description(run.font));
    addColor(list, font, at, end);
    addColor(list,
             pango_attr_foreground_new(colorChannel(run.foreground.red), colorChannel(run.foreground.green),
                                       colorChannel(run.foreground.blue)),
             at, end);
    if (run.foreground.alpha < 1) {
      addColor(list, pango_attr_foreground_alpha_new(colorChannel(run.foreground.alpha)), at, end);
    }
    if (withBackgrounds && run.background) {
      addColor(list,
               pango_attr_background_new(colorChannel(run.background->red), colorChannel(run.background->green),
                                         colorChannel(run.background->blue)),
               at, end);
    }
    if (run.underline) {
      addColor(list, pango_attr_underline_new(underlineOf(run.underline)), at, end);
      if (run.underlineColor) {
        addColor(list,
                 pango_attr_underline_color_new(colorChannel(run.underlineColor->red),
                                                colorChannel(run.underlineColor->green),
                                                colorChannel(run.underlineColor->blue)),
                 at, end);
      }
    }
    if (run.strikethrough) addColor(list, pango_attr_strikethrough_new(TRUE), at, end);
    at = end;
  }
  // The layout keeps its own reference to the list, so the one made here can be dropped.
  pango_layout_set_attributes(layout, list);
  pango_attr_list_unref(list);
  // With no text, the attributes cover no bytes and can't set a font. Setting the first run's font
  // on the layout itself gives an empty line the height of that font.
  if (text.empty() && !line.runs.empty()) {
    PangoFontDescription* font = description(line.runs.front().font);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
  }
}

double TerminalTextLayout::width() const {
  int width = 0, height = 0;
  pango_layout_get_size(layout_.get(), &width, &height);
  return double(width) / PANGO_SCALE;
}

double TerminalTextLayout::height() const {
  int width = 0, height = 0;
  pango_layout_get_size(layout_.get(), &width, &height);
  return double(height) / PANGO_SCALE;
}

double TerminalTextLayout::offsetX(size_t byte) const {
  PangoRectangle position;
  // Gives the leading edge of the character at that byte, measured from the layout's left; an
  // offset equal to the text's length gives the end of the line.
  pango_layout_index_to_pos(layout_.get(), static_cast<int>(byte), &position);
  return double(position.x) / PANGO_SCALE;
}

void TerminalTextLayout::draw(cairo_t* cr, double x, double y) const {
  cairo_save(cr);
  cairo_move_to(cr, x, y);
  platform::GraphicsContext::showLayout(cr, layout_.get());
  cairo_restore(cr);
}

// Comes from the font's metrics rather than from laid-out text, so it doesn't vary with the
// characters on a line, while height() measures the actual layout.
double TerminalTextLayout::lineHeight(const TerminalImageFont& font) {
  PangoFontDescription* made = description(font);
  PangoFontMetrics* metrics = pango_context_get_metrics(sharedContext(), made, nullptr);
  double height =
      double(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
  pango_font_metrics_unref(metrics);
  pango_font_description_free(made);
  return height;
}

}  // namespace orvane

/*
 * Turns the data of a theme patch into cairo calls and sets several patches side by side in one
 * strip. themeRowDrawStrip divides its rectangle and has themePatchDraw fill each share, which
 * lays out text through drawRuns and picks colours through setPaint. Both wrap their work in
 * cairo_save and cairo_restore, so one patch's clip and colours do not carry over to the next or
 * to the caller.
 */
#include "OrvaneApp/settings/panes/ThemePatchDrawing.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

using Paint = ThemePatch::Paint;

// Creating a Pango layout gives the caller one reference; this drops it when the Layout goes out
// of scope.
struct LayoutFree {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutFree>;

// The desktop's colours behind the fallbacks.
void setPaint(cairo_t* cr, const Paint& paint, bool dark) {
  switch (paint.kind) {
    case Paint::Kind::color:
      cairo_set_source_rgb(cr, paint.rgb.red, paint.rgb.green, paint.rgb.blue);
      return;
    case Paint::Kind::placeholderGray:
      cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, ThemePatch::placeholderGrayOpacity);
      return;
    case Paint::Kind::secondary:
      cairo_set_source_rgba(cr, dark ? 1 : 0, dark ? 1 : 0, dark ? 1 : 0, dark ? 0.55 : 0.5);
      return;
    case Paint::Kind::clear:
      // With cairo's default operator a fill in this colour changes nothing, so a swatch without a
      // selection colour shows no bar.
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
      return;
  }
}

Layout patchLayout(cairo_t* cr, const std::string& text) {
  Layout layout(pango_cairo_create_layout(cr));
  PangoFontDescription* font = pango_font_description_from_string("monospace");
  // An absolute size is in device units, so the 10.5 is not scaled by the font resolution as a
  // size in points would be.
  pango_font_description_set_absolute_size(font, ThemePatch::fontSize * PANGO_SCALE);
  pango_font_description_set_weight(font, PANGO_WEIGHT_MEDIUM);
  pango_layout_set_font_description(layout.get(), font);
  // The layout keeps its own copy of the description, so this one can go at once.
  pango_font_description_free(font);
  // Pango wants the length in bytes, not characters, which matters for the multi-byte prompt sign.
  pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
  return layout;
}

// Draws the runs from x on one line; the line's height and its end.
std::pair<double, double> drawRuns(cairo_t* cr, const std::vector<ThemePatch::Run>& runs, double x, double y,
                                   bool dark) {
  double height = 0;
  for (const auto& run : runs) {
    Layout layout = patchLayout(cr, run.text);
    int width = 0, lineHeight = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &lineHeight);
    setPaint(cr, run.paint, dark);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
    x += width;
    height = std::max(height, static_cast<double>(lineHeight));
  }
  return {height, x};
}

}  // namespace

void themePatchDraw(cairo_t* cr, const ThemePatch& patch, platform::Rect rect, bool dark) {
  cairo_save(cr);
  cairo_rectangle(cr, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
  cairo_clip(cr);
  setPaint(cr, patch.background(), dark);
  cairo_paint(cr);
  const auto drawing = patch.drawing();
  const double x = rect.minX() + ThemePatch::padding;
  double y = rect.minY() + ThemePatch::padding;
  if (!drawing) {
    drawRuns(cr, {{std::string(ThemePatch::noPreview), Paint{Paint::Kind::secondary, {}}}}, x, y, dark);
    cairo_restore(cr);
    return;
  }
  for (size_t i = 0; i < drawing->lines.size(); ++i) {
    const auto& line = drawing->lines[i];
    double start = x;
    if (i == 2) {
      // The selected line: its runs on the selection colour, 2 points wider each side.
      double width = 0;
      double height = 0;
      for (const auto& run : line) {
        // The bar must be filled before the text goes on top, so the runs are laid out here just
        // to be measured, and again in drawRuns.
        int w = 0, h = 0;
        pango_layout_get_pixel_size(patchLayout(cr, run.text).get(), &w, &h);
        width += w;
        height = std::max(height, static_cast<double>(h));
      }
      setPaint(cr, drawing->selection, dark);
      cairo_rectangle(cr, x, y, width + 4, height);
      cairo_fill(cr);
      start += 2;
    }
    const auto [height, end] = drawRuns(cr, line, start, y, dark);
    if (i == 0) {
      setPaint(cr, drawing->cursor, dark);
      cairo_rectangle(cr, end + ThemePatch::cursorGap, y + (height - ThemePatch::cursorHeight) / 2,
                      ThemePatch::cursorWidth, ThemePatch::cursorHeight);
      cairo_fill(cr);
    }
    y += height + ThemePatch::lineSpacing;
  }
  // Chips hang from the bottom edge whatever the text height: in a rectangle 104 high at 0 they
  // start at 104 - 10 - 14 = 80.
  const double chipY = rect.maxY() - ThemePatch::padding - ThemePatch::chipSize;
  for (size_t k = 0; k < drawing->chips.size(); ++k) {
    const double chipX = x + static_cast<double>(k) * (ThemePatch::chipSize + ThemePatch::chipSpacing);
    setPaint(cr, drawing->chips[k], dark);
    platform::GraphicsContext::addRoundedRect(
        cr, {{chipX, chipY}, {ThemePatch::chipSize, ThemePatch::chipSize}}, ThemePatch::chipRadius);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void themeRowDrawStrip(cairo_t* cr, const ThemeRow& row, platform::Rect rect, bool dark) {
  cairo_save(cr);
  platform::GraphicsContext::addRoundedRect(cr, rect, ThemeRow::stripRadius);
  // Clipping also clears the path, so the border further down has to add the same shape again. The
  // patches' own clips can only narrow this one, which keeps the corners round.
  cairo_clip(cr);
  // Counting at least one patch avoids a division by zero; an empty row gets just its border.
  const double width = rect.size.width / static_cast<double>(std::max<size_t>(row.patches.size(), 1));
  for (size_t i = 0; i < row.patches.size(); ++i)
    themePatchDraw(cr, ThemePatch{row.patches[i]},
                   {{rect.minX() + static_cast<double>(i) * width, rect.minY()}, {width, rect.size.height}},
                   dark);
  // The border is drawn inside the shape: a 2-point stroke half clipped away.
  platform::GraphicsContext::addRoundedRect(cr, rect, ThemeRow::stripRadius);
  cairo_set_source_rgba(cr, dark ? 1 : 0, dark ? 1 : 0, dark ? 1 : 0, ThemeRow::stripBorderOpacity);
  cairo_set_line_width(cr, 2 * ThemeRow::stripBorderWidth);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace orvane

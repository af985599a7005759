/*
 * Paints a pane image into a cairo context, with one helper for each kind of content. draw() picks
 * the helper; a program tile is built in layers, fill, then border, then a logo, a digram or a
 * symbol in the middle. The alpha is passed down to each layer rather than applied to the finished
 * picture. Parsed logo outlines are kept between calls.
 */
#include "OrvaneApp/ui/PaneIconDrawing.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <string_view>

#include "OrvaneApp/base/SVGPath.h"
#include "platform/appkit/DesktopIcon.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/SymbolNames.h"

namespace orvane::PaneIconDrawing {

namespace {

using platform::Rect;
using Colour = PaneIcon::Colour;

// A symbol the desktop lacks shows the terminal's, so that no icon is blank.
void symbol(cairo_t* cr, const std::string& name, Rect box, const Colour& colour, double alpha) {
  // A name without a desktop icon and an icon that fails to draw both move on to the next name.
  for (std::string_view each : {std::string_view(name), std::string_view("terminal.fill")}) {
    const auto icon = platform::symbolIconName(each);
    if (icon && platform::DesktopIcon::draw(cr, *icon, box, alpha, std::array{colour[0], colour[1], colour[2], 1.0})) {
      return;
    }
  }
}

// Parsed once per logo; a logo that does not parse draws nothing.
const std::optional<SVGPath::Path>& logoPath(const ProgramLogo& logo) {
  // Keyed by the path text itself. A failed parse is stored as an empty optional, so it is not
  // tried again at each drawing.
  static std::map<std::string, std::optional<SVGPath::Path>> parsed;
  auto found = parsed.find(logo.pathData);
  if (found == parsed.end()) found = parsed.emplace(logo.pathData, SVGPath::parse(logo.pathData)).first;
  return found->second;
}

// Only builds the outline as the context's current path; the caller sets fill rule and colour and
// fills it. Logo coordinates span 24 units, so in a content box 48 wide a unit is 2 and the point
// (12, 6) lands 24 right of and 12 below the box's corner.
void logoShape(cairo_t* cr, const SVGPath::Path& path, Rect content) {
  const double unit = content.size.width / 24;
  const auto at = [&](platform::Point p) { return platform::Point{content.minX() + p.x * unit, content.minY() + p.y * unit}; };
  // The pen position in context coordinates, kept because a quadratic curve needs its start point
  // to be converted.
  platform::Point current{};
  cairo_new_path(cr);
  for (const SVGPath::PathElement& e : path.elements) {
    using Kind = SVGPath::PathElement::Kind;
    switch (e.kind) {
      case Kind::moveTo:
        current = at(e.points[0]);
        cairo_move_to(cr, current.x, current.y);
        break;
      case Kind::lineTo:
        current = at(e.points[0]);
        cairo_line_to(cr, current.x, current.y);
        break;
      case Kind::quadCurveTo: {
        // A quadratic curve as the cubic of the same shape.
        const platform::Point c = at(e.points[0]), end = at(e.points[1]);
        // Each cubic control lies two thirds of the way from its end of the curve to the quadratic
        // control. On one axis, a start of 0, control of 3 and end of 6 give controls 2 and 4.
        cairo_curve_to(cr, current.x + 2.0 / 3 * (c.x - current.x), current.y + 2.0 / 3 * (c.y - current.y),
                       end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y), end.x, end.y);
        current = end;
        break;
      }
      case Kind::curveTo: {
        const platform::Point a = at(e.points[0]), b = at(e.points[1]);
        current = at(e.points[2]);
        cairo_curve_to(cr, a.x, a.y, b.x, b.y, current.x, current.y);
        break;
      }
      case Kind::closeSubpath:
        cairo_close_path(cr);
        break;
    }
  }
}

void digram(cairo_t* cr, const std::string& text, const ProgramTileLayout& layout, double white, double alpha) {
  PangoLayout* shown = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans Bold");
  // An absolute size is in device units, not points, and Pango counts it in 1/PANGO_SCALE steps,
  // hence the factor.
  pango_font_description_set_absolute_size(font, layout.digramSize * PANGO_SCALE);
  pango_layout_set_font_description(shown, font);
  // The layout has copied the description, so it can be freed here; likewise it holds its own
  // reference to the attributes released below.
  pango_font_description_free(font);
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(int(layout.digramKerning * PANGO_SCALE)));
  pango_layout_set_attributes(shown, attributes);
  pango_attr_list_unref(attributes);
  pango_layout_set_text(shown, text.c_str(), int(text.size()));
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(shown, &ink, &logical);
  const Rect& c = layout.content;
  // Centres the visible ink, not the logical box with its side bearings. With midX 20, ink.x 1 and
  // ink width 10 the origin is 14, and the ink runs from 15 to 25.
  cairo_move_to(cr, c.midX() - ink.x - ink.width / 2.0, c.midY() - ink.y - ink.height / 2.0);
  cairo_set_source_rgba(cr, white, white, white, alpha);
  platform::GraphicsContext::showLayout(cr, shown);
  g_object_unref(shown);
}

void tile(cairo_t* cr, const ProgramTile& tile, Rect box, double alpha) {
  const ProgramTileLayout layout = ProgramIconRenderer::layout(box);
  cairo_save(cr);
  // cairo_save does not cover the path, so any outline left by the caller is dropped before the
  // tile's own is added.
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, layout.fillRect, layout.fillRadius);
  cairo_set_source_rgba(cr, tile.fill[0], tile.fill[1], tile.fill[2], alpha);
  cairo_fill(cr);
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, layout.borderRect, layout.borderRadius);
  cairo_set_line_width(cr, layout.borderWidth);
  // The border's own alpha is scaled by the caller's: 0.2 at half opacity becomes 0.1.
  cairo_set_source_rgba(cr, tile.borderWhite, tile.borderWhite, tile.borderWhite, tile.borderAlpha * alpha);
  cairo_stroke(cr);
  const double w = tile.glyphWhite;
  if (tile.logo) {
    // A logo that does not parse leaves the plain tile; the digram and symbol are tried only for
    // tiles without a logo.
    if (const auto& path = logoPath(*tile.logo)) {
      logoShape(cr, *path, layout.content);
      cairo_set_fill_rule(cr, tile.logo->evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      cairo_set_source_rgba(cr, w, w, w, alpha);
      cairo_fill(cr);
    }
  } else if (tile.icon.digram) {
    digram(cr, *tile.icon.digram, layout, w, alpha);
  } else {
    const double side = layout.symbolPointSize;
    const Rect square{{box.midX() - side / 2, box.midY() - side / 2}, {side, side}};
    symbol(cr, tile.icon.symbol, square, {w, w, w}, alpha);
  }
  cairo_restore(cr);
}

void bitmap(cairo_t* cr, const TerminalBitmap& pixels, Rect box, double alpha) {
  // Besides the missing surface, this keeps the divisions below from dividing by zero.
  if (pixels.surface() == nullptr || pixels.pixelWidth() <= 0 || pixels.pixelHeight() <= 0) return;
  cairo_save(cr);
  // Translating before scaling keeps the box's origin in the caller's units. The scale then maps a
  // bitmap 32 pixels wide onto a box 16 wide with a factor of 0.5.
  cairo_translate(cr, box.origin.x, box.origin.y);
  cairo_scale(cr, box.size.width / pixels.pixelWidth(), box.size.height / pixels.pixelHeight());
  cairo_set_source_surface(cr, pixels.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

}  // namespace

void draw(cairo_t* cr, const PaneImage& image, Rect box, std::optional<Colour> tint, double alpha) {
  if (const auto* drawn = std::get_if<ProgramIconRenderer::Tile>(&image.content)) {
    if (*drawn) tile(cr, **drawn, box, alpha);
  } else if (const auto* shape = std::get_if<PaneImage::Symbol>(&image.content)) {
    // Only symbols use the tint, and mid grey stands in when there is none; tiles and pictures
    // ignore it.
    symbol(cr, shape->name, box, tint.value_or(Colour{0.5, 0.5, 0.5}), alpha);
  } else if (const auto* picture = std::get_if<PaneImage::Picture>(&image.content)) {
    if (picture->pixels) bitmap(cr, *picture->pixels, box, alpha);
  }
}

bool drawProgram(cairo_t* cr, const std::string& program, Rect box, double alpha) {
  const auto icon = platform::DesktopIcon::programIconName(program);
  return icon && platform::DesktopIcon::draw(cr, *icon, box, alpha);
}

}  // namespace orvane::PaneIconDrawing

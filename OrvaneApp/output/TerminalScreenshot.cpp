/*
 * Turns terminal rows into a picture in two stages: the size and row budget are worked out first,
 * then the rows are drawn into a bitmap of that size. The view overload only gathers font,
 * metrics, colours and a row reader into a source and hands it to the source overload, which does
 * the work without touching the view. The PNG and reply functions both start from that render and
 * differ in how they encode it. Layout is in points, and the scale is applied by the bitmap.
 */
#include "OrvaneApp/output/TerminalScreenshot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/base/Screenshot.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/output/TerminalImageRenderer.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/TerminalTextLayout.h"

namespace orvane {

namespace {

constexpr double kMargin = 8;

TerminalImageError imageFailure() { return TerminalImageError{"Could not create the image."}; }

TerminalImageColor imageColor(TerminalColor color) { return {color.red, color.green, color.blue, 1}; }
TerminalImageColor imageColor(CanvasColor color) { return {color[0], color[1], color[2], 1}; }

// Paints the run backgrounds first and the whole line of text over them, so a glyph that reaches
// past its run is not cut by the next run's fill.
void drawRow(cairo_t* cr, const TerminalStyledText& row, double y, double ch, const TerminalImageFont& font,
             TerminalImageColor background) {
  TerminalTextLayout measured(row, false);
  size_t at = 0;
  for (const auto& run : row.runs) {
    size_t end = at + run.text.size();
    // The canvas is already filled with the default background, so only runs that differ from it
    // need a rectangle.
    if (run.background && *run.background != background) {
      double left = measured.offsetX(at);
      // Offsets are bytes into the row's plain text. The last run ends at the layout's full width
      // instead of an offset lookup at the end of the text.
      double right = end < row.plain().size() ? measured.offsetX(end) : measured.width();
      cairo_rectangle(cr, kMargin + left, y, right - left, ch);
      terminalSetColor(cr, *run.background);
      cairo_fill(cr);
    }
    at = end;
  }
  double textHeight = std::ceil(TerminalTextLayout::lineHeight(font));
  // Centres the text in the cell, rounding down to a whole point: a cell of 20 and text of 17 give
  // an offset of 1.
  measured.draw(cr, kMargin, y + std::floor((ch - textHeight) / 2));
}

}  // namespace

TerminalImageResult<TerminalScreenshotRender> terminalRenderScreenshot(const TerminalScreenshotSource& source,
                                                                       bool full, int64_t scale) {
  // Cell metrics come in pixels and are divided down to points, with at least 1 so that no later
  // division is by zero. A cell 17 pixels wide at backing scale 2 is 8.5 points, and 80 columns
  // give 680 plus 16 for both margins, 696.
  double b = source.backingScale;
  double cw = std::max(double(source.metrics.cell_width_px) / b, 1.0);
  double ch = std::max(double(source.metrics.cell_height_px) / b, 1.0);
  double s = double(scale);
  double W = std::ceil(cw * std::max<double>(source.metrics.columns, 1)) + 16;
  // The bitmap's own bound stands beside the two limits: at scale 3 a
  // narrow terminal's 16000 points would be more pixels than it holds.
  const double drawable = std::floor(TerminalBitmap::kMaxSide / s) - 1;
  // The height left after both margins, in rows. The pixel limit is divided by the width and twice
  // by the scale, since scaling multiplies both sides. If 16000 points were the smallest bound and
  // a cell 17 high, (16000 - 16) / 17 gives 940 whole rows.
  double fits =
      (std::min({Screenshot::pixelLimit / (W * s * s), double(Screenshot::heightLimit), drawable}) - 16) / ch;
  // At least one row is kept even if none fits, and the cap at 1e9 keeps the conversion to size_t
  // in range.
  size_t limit = std::isfinite(fits) && fits >= 1 ? static_cast<size_t>(std::min(fits, 1e9)) : 1;

  bool truncated = false;
  auto bytes = source.rows(!full, full ? limit : 0, truncated);
  if (!bytes) return std::unexpected(TerminalImageError::of(TerminalOutputError::unavailable));
  TerminalStyledText text =
      TerminalImageSnapshot::decode(*bytes, source.font, source.foreground, source.background);
  std::vector<TerminalStyledText> rows;
  for (const auto& range : TerminalImageRenderer::lineRanges(text.plain())) {
    rows.push_back(text.slice(range.start, range.end));
  }
  // The full history loses its blank tail but keeps at least one row. The visible screen keeps its
  // grid height instead: missing rows are added blank and extra ones are cut from the end.
  if (full) {
    while (rows.size() >= 2 && rows.back().runs.empty()) rows.pop_back();
  } else {
    size_t grid = std::max<size_t>(source.metrics.rows, 1);
    rows.resize(grid);
  }
  // Rows go from the front, so the newest stay: 1200 rows with a limit of 940 lose the first 260.
  // This also covers the visible screen, whose read was given no real limit.
  if (rows.size() > limit) {
    rows.erase(rows.begin(), rows.begin() + static_cast<ptrdiff_t>(rows.size() - limit));
    truncated = true;
  }
  double H = std::ceil(ch * double(rows.size())) + 16;
  auto bitmap = TerminalBitmap::render({W, H}, s, [&](cairo_t* cr, TerminalImageSize) {
    cairo_rectangle(cr, 0, 0, W, H);
    terminalSetColor(cr, source.background);
    cairo_fill(cr);
    for (size_t i = 0; i < rows.size(); ++i) {
      // A blank row draws nothing but still takes its height, because y comes from the index.
      if (rows[i].runs.empty()) continue;
      drawRow(cr, rows[i], kMargin + ch * double(i), ch, source.font, source.background);
    }
  });
  if (!bitmap) return std::unexpected(imageFailure());
  return TerminalScreenshotRender{std::move(*bitmap), truncated};
}

TerminalImageResult<TerminalScreenshotRender> terminalRenderScreenshot(const TerminalView& view, bool full,
                                                                       int64_t scale) {
  plinket_surface_t surface = view.surface();
  if (!surface) return std::unexpected(TerminalImageError::of(TerminalOutputError::unavailable));
  auto font = TerminalImageSnapshot::fontOf(view);
  if (!font) return std::unexpected(TerminalImageError::of(font.error()));
  TerminalScreenshotSource source;
  source.font = std::move(*font);
  source.metrics = plinket_surface_size(surface);
  // Without a window there is no backing scale to ask for, so 2 is assumed.
  source.backingScale = view.window() ? view.window()->backingScaleFactor() : 2;
  source.background = imageColor(view.dimmingBackground());
  source.foreground = imageColor(view.imageForeground());
  // The reader holds the bare surface handle, which is enough because it is called before this
  // function returns.
  source.rows = [surface](bool viewportOnly, size_t limit, bool& truncated) {
    return terminalStyledReads().rows(surface, viewportOnly, limit, truncated);
  };
  return terminalRenderScreenshot(source, full, scale);
}

TerminalImageResult<TerminalScreenshotPNG> terminalScreenshot(const TerminalView& view, bool full,
                                                              int64_t scale) {
  auto rendered = terminalRenderScreenshot(view, full, scale);
  if (!rendered) return std::unexpected(rendered.error());
  auto png = rendered->bitmap.png();
  if (!png) return std::unexpected(imageFailure());
  return TerminalScreenshotPNG{std::move(*png), rendered->bitmap.pixelWidth(), rendered->bitmap.pixelHeight(),
                               rendered->truncated};
}

// `done` is called at once if the render fails; otherwise it moves into the encoder's callback,
// which turns a missing JSON value into a failure with the encoder's message.
void terminalScreenshotReply(const TerminalView& view, bool full, int64_t scale,
                             std::function<void(std::expected<std::string, QueryFailure>)> done) {
  auto rendered = terminalRenderScreenshot(view, full, scale);
  if (!rendered) return done(std::unexpected(QueryFailure{ReplyCode::unavailable, rendered.error().message}));
  rendered->bitmap.encodeScreenshot(
      TerminalID::string(view.terminalID()), rendered->truncated,
      [done = std::move(done)](std::optional<std::string> json, std::string error) {
        if (!json) return done(std::unexpected(QueryFailure{ReplyCode::unavailable, std::move(error)}));
        done(std::move(*json));
      });
}

}  // namespace orvane

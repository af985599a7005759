/*
 * Works out pane font sizes, preview zoom and column widths, replacing unusable numbers with
 * workable ones. A pane's factor passes through one validity test shared by normalized, factor and
 * fontSize, so a factor that is out of range or barely off 1 acts as exactly 1. Column widths come
 * from cells kept in CellWidthMemory or from an estimate that measures a font.
 */
#include "OrvaneApp/settings/model/PaneZoom.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "OrvaneApp/base/DisplayText.h"
#include "platform/coretext/font.h"

namespace orvane {
namespace {

constexpr double kZoomTolerance = 0.0005;

// False also for factors within the tolerance of 1, so callers answer exactly 1 for 1.0004. Both
// limits, 0.05 and 20, are included.
bool isValid(std::optional<double> x) {
  return x && std::isfinite(*x) && *x >= PaneZoom::minimum && *x <= PaneZoom::maximum &&
         std::fabs(*x - 1) > kZoomTolerance;
}

bool sameFamily(std::string_view a, std::string_view b) {
  // The sizes are compared first, as std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The advance of "M" in the family's own font, in pixels.
std::optional<double> advanceOfM(const std::string& family, double pixels) {
  // The font's own family name is compared with the request before measuring, so a substitute's
  // width is not taken for that of the missing family.
  coretext::Font* font = coretext::font_create_with_name(family, pixels);
  if (!font) return std::nullopt;
  std::optional<double> advance;
  auto name = coretext::font_copy_name(font, coretext::FontName::family);
  uint16_t character = 'M';
  uint16_t glyph = 0;
  if (name && sameFamily(*name, family) &&
      coretext::font_glyphs_for_characters(font, {&character, 1}, {&glyph, 1}))
    advance = coretext::font_advances_for_glyphs(font, {&glyph, 1}, {});
  coretext::font_release(font);
  return advance;
}

}  // namespace

bool PaneZoom::isZoomed(double factor) { return std::fabs(factor - 1) > kZoomTolerance; }

double PaneZoom::normalized(std::optional<double> factor) { return isValid(factor) ? *factor : 1; }

std::optional<double> PaneZoom::saved(double factor) {
  // Normalizing first turns an out-of-range 25 into 1, so nothing is stored for it.
  double n = normalized(factor);
  if (std::fabs(n - 1) <= kZoomTolerance) return std::nullopt;
  return n;
}

double PaneZoom::factor(double fontSize, double defaultSize) {
  // 26 over 13 gives 2, while 400 over 13 is about 30.8, above the maximum, and gives 1.
  if (!std::isfinite(fontSize) || !std::isfinite(defaultSize) || fontSize <= 0 || defaultSize <= 0) return 1;
  double q = fontSize / defaultSize;
  return isValid(q) ? q : 1;
}

double PaneZoom::fontSize(double factor, double defaultSize) {
  double s = isValid(factor) ? defaultSize * factor : defaultSize;
  // NaN has to be caught before the clamp, since it would pass through both comparisons. Otherwise
  // a factor of 20 at size 13 gives 260, cut to 255.
  if (std::isnan(s)) return 1;
  return std::min(std::max(s, 1.0), 255.0);
}

double PreviewScale::fontScale(double fontSize) {
  // 0.0625 is 1/16, so a font of the reference size 16 scales by 1 and one of 13 by 0.8125.
  return std::isfinite(fontSize) && fontSize > 0 ? fontSize * 0.0625 : 1;
}

double PreviewScale::clamp(double zoom) {
  if (!std::isfinite(zoom)) return 1;
  return std::min(std::max(zoom, minimumZoom), maximumZoom);
}

double PreviewScale::pageZoom(double fontScale, double userZoom, bool followsFont) {
  // Clamped after multiplying: a user zoom of 4 at scale 0.8125 is 3.25 and becomes 3.
  return clamp(followsFont ? userZoom * fontScale : userZoom);
}

bool PreviewScale::followsFont(const std::optional<std::string>& mimeType) {
  if (!mimeType) return true;
  std::string lower = *mimeType;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower != "application/pdf" && !lower.starts_with("image/");
}

double PreviewScale::width(int64_t characters, CellMetrics cell) {
  // A negative count is taken as 0, leaving just the padding.
  return cell.width * static_cast<double>(std::max<int64_t>(characters, 0)) + cell.padding;
}

double PreviewScale::horizontalPadding(const std::optional<std::string>& value) {
  std::vector<double> numbers;
  std::string_view text = value ? std::string_view(*value) : std::string_view();
  // Pieces that are not numbers are skipped, so "x,6" counts as a single 6 for both sides and
  // gives 12. Numbers after the second are ignored.
  for (auto piece : splitText(text, ","))
    if (auto n = parseDouble(trimBlanks(piece))) numbers.push_back(*n);
  if (numbers.empty()) return 4;
  if (numbers.size() == 1) return numbers[0] * 2;
  return numbers[0] + numbers[1];
}

double PreviewScale::estimatedCellWidth(const std::vector<std::string>& families, double size, double scale) {
  // Written as a negated comparison so that NaN is replaced as well.
  if (!(scale > 0)) scale = 1;
  if (!(size >= 1)) size = 1;
  double pixels = size * scale;
  double estimate = pixels * fallbackAdvance;
  for (const auto& family : families) {
    if (family.empty()) continue;
    if (auto advance = advanceOfM(family, pixels)) {
      estimate = *advance;
      break;
    }
  }
  // Rounded in pixels and only then divided: 16 * 2 * 0.6 = 19.2 becomes 19 pixels, or 9.5 points.
  return std::max(std::round(estimate), 1.0) / scale;
}

void CellWidthMemory::setFont(const std::string& family) {
  if (family == font) return;
  font = family;
  cells.clear();
}

void CellWidthMemory::record(CellMetrics metrics, double scale) {
  // Comparisons with NaN fail, so NaN is refused too.
  if (!(metrics.width > 0) || !(metrics.padding >= 0) || !(scale > 0)) return;
  cells[scale] = metrics;
}

std::optional<CellMetrics> CellWidthMemory::cell(double scale) const {
  // The scale must match exactly; no nearby scale is used.
  auto it = cells.find(scale);
  if (it == cells.end()) return std::nullopt;
  return it->second;
}

}  // namespace orvane

// A pane's zoom and the sizes of preview panes: a terminal pane's font is
// the configured size times its zoom factor; a preview's page zoom follows
// the terminal font; new columns are sized from remembered or estimated
// character cells.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct PaneZoom {
  static constexpr double minimum = 0.05;
  static constexpr double maximum = 20;

  static bool isZoomed(double factor);
  static double normalized(std::optional<double> factor);
  // What a layout stores: nothing when not zoomed.
  static std::optional<double> saved(double factor);
  static double factor(double fontSize, double defaultSize);
  static double fontSize(double factor, double defaultSize);
};

// One character cell and the horizontal space outside a view's columns.
struct CellMetrics {
  double width = 0;
  double padding = 0;
  friend bool operator==(const CellMetrics&, const CellMetrics&) = default;
};

struct PreviewScale {
  static constexpr double referenceFontSize = 16;
  static constexpr double minimumZoom = 0.5;
  static constexpr double maximumZoom = 3;
  static constexpr double fallbackAdvance = 0.6;

  static double fontScale(double fontSize);
  static double pageZoom(double fontScale, double userZoom, bool followsFont);
  static double clamp(double zoom);
  static bool followsFont(const std::optional<std::string>& mimeType);
  static double width(int64_t characters, CellMetrics cell);
  // Both sides of "window-padding-x" together.
  static double horizontalPadding(const std::optional<std::string>& value);
  // A whole number of pixels, in points.
  static double estimatedCellWidth(const std::vector<std::string>& families, double size, double scale);
};

// The cells terminal views measured for one font key, per backing scale:
// what new terminals and previews are sized by. A cell without width, with
// negative padding or at no scale is not kept.
struct CellWidthMemory {
  std::string font;
  std::map<double, CellMetrics> cells;

  explicit CellWidthMemory(std::string family = {}) : font(std::move(family)) {}
  // A different key forgets what was measured for the old one.
  void setFont(const std::string& family);
  void record(CellMetrics metrics, double scale);
  std::optional<CellMetrics> cell(double scale) const;
};

}  // namespace orvane

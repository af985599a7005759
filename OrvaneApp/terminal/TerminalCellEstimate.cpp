/*
 * Works out a cell's width and the horizontal padding from the configuration when no measured cell
 * applies. cell() picks the way: a zoomed terminal goes straight to estimated(), any other through
 * configured(), which prefers the remembered cell. Settings are read from the configuration anew
 * on each call.
 */
#include "OrvaneApp/terminal/TerminalCellEstimate.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/SettingsConfig.h"

namespace orvane::TerminalCellEstimate {

float fontSize(plinket_config_t config) {
  float size = 0;
  static constexpr std::string_view key = "font-size";
  if (config == nullptr || !plinket_config_get(config, &size, key.data(), key.size())) return 0;
  return size;
}

std::string fontKey(plinket_config_t config) {
  std::string key;
  for (std::string_view name : {"font-family", "font-size", "window-padding-x"}) {
    // A separator before each later value keeps neighbours from running together; an absent value
    // still leaves its place, so the key has two separators even without a configuration.
    if (name != "font-family") key += '\x1f';
    if (config != nullptr) key += SettingsConfig::value(name, config).value_or("");
  }
  return key;
}

CellMetrics estimated(plinket_config_t config, double zoom, double scale) {
  std::vector<std::string> families;
  double base = 13;
  std::optional<std::string> padding;
  if (config != nullptr) {
    std::string list = SettingsConfig::value("font-family", config).value_or("");
    size_t start = 0;
    // The value holds one family per line. The last line ends at list.size(), which puts `start`
    // one past it and ends the loop; an empty list takes one pass and adds nothing.
    while (start <= list.size()) {
      size_t end = std::min(list.find('\n', start), list.size());
      std::string line = list.substr(start, end - start);
      const size_t first = line.find_first_not_of(" \t\r");
      // A line of blanks alone names no family.
      if (first != std::string::npos) {
        const size_t last = line.find_last_not_of(" \t\r");
        families.push_back(line.substr(first, last - first + 1));
      }
      start = end + 1;
    }
    base = fontSize(config);
    padding = SettingsConfig::value("window-padding-x", config);
  }
  const double size = PaneZoom::fontSize(zoom, base);
  return {PreviewScale::estimatedCellWidth(families, size, scale), PreviewScale::horizontalPadding(padding)};
}

CellMetrics configured(plinket_config_t config, const CellWidthMemory& widths, double scale) {
  if (auto remembered = widths.cell(scale)) return *remembered;
  return estimated(config, 1, scale);
}

CellMetrics cell(plinket_config_t config, const CellWidthMemory& widths, double zoom, double scale) {
  // The remembered cell was kept for the configured font size, so it doesn't fit a zoomed one.
  if (PaneZoom::isZoomed(PaneZoom::normalized(zoom))) return estimated(config, zoom, scale);
  return configured(config, widths, scale);
}

}  // namespace orvane::TerminalCellEstimate

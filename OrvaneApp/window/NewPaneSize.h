// The size a new terminal or preview column opens at: the cells terminals
// measured for the font, else an estimate from the configuration, at the
// pane's zoom and the backing scale of the canvas it opens in. A terminal
// beside it at the same zoom lends its own measure.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "OrvaneApp/settings/model/ClampedPreference.h"
#include "OrvaneApp/settings/model/PaneZoom.h"
#include "engine/plinket.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class DelegatePane;
class TerminalCanvasView;

class NewPaneSize {
 public:
  // Set by the owner: the user's configuration now (not handed over), the
  // cells terminals measured, and the main screen's scale when known.
  std::function<plinket_config_t()> configuration;
  std::function<const CellWidthMemory&()> cellWidths;
  std::function<std::optional<double>()> mainScreenScale;

  // The user's widths of a new column, in characters; clamped.
  void setTerminalColumns(int64_t columns) { terminalColumns_ = NewTerminalWidth::clamp(columns); }
  void setPreviewColumns(int64_t columns) { previewColumns_ = NewPreviewWidth::clamp(columns); }
  int64_t newTerminalColumns() const { return terminalColumns_; }
  int64_t newPreviewColumns() const { return previewColumns_; }

  // The zoom of a new window's or workspace's terminal: the one it is
  // opened from keeps its font size there while the configuration has
  // window-inherit-font-size on; else 1.
  double inheritedFontZoom(const DelegatePane* from) const;
  double newColumnWidth(int columns, double zoom, const TerminalCanvasView* in) const;
  // `columns` else the user's width; 420 points high unless measured.
  platform::Size newTerminalSize(const DelegatePane* beside, double zoom, const TerminalCanvasView* in,
                                 std::optional<int> columns) const;
  // The cell of a column whose top pane is `top`.
  CellMetrics columnCell(const DelegatePane* top, double zoom, double scale) const;
  // The canvas window's backing scale, else the main screen's, else 2.
  double backingScale(const TerminalCanvasView* in) const;
  CellMetrics cell(double zoom, double scale) const;

 private:
  int64_t terminalColumns_ = NewTerminalWidth::defaultValue;
  int64_t previewColumns_ = NewPreviewWidth::defaultValue;
};

}  // namespace orvane

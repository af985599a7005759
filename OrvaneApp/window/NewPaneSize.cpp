/*
 * Works out the zoom, backing scale and point size for a pane about to open. A live terminal at
 * the same zoom is asked first for its own measure; failing that, the size is estimated from the
 * configuration and the remembered cell widths. The owner's callbacks are asked again on each
 * call, so a changed configuration counts at once. An unset callback is allowed: a null
 * configuration, a default width memory or a scale of 2 stands in.
 */
#include "OrvaneApp/window/NewPaneSize.h"

#include <string_view>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalCellEstimate.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {
namespace {

// A terminal whose zoom is the requested one, within the zoom tolerance.
const TerminalView* sameZoomTerminal(const DelegatePane* view, double zoom) {
  auto* terminal = view ? const_cast<DelegatePane*>(view)->asTerminal() : nullptr;
  if (terminal == nullptr || terminal->surface() == nullptr) return nullptr;
  // Equal zooms give exactly 1 here, so the test for "zoomed" also serves to compare two zooms.
  return PaneZoom::isZoomed(terminal->zoomFactor() + 1 - zoom) ? nullptr : terminal;
}

}  // namespace

double NewPaneSize::inheritedFontZoom(const DelegatePane* from) const {
  static constexpr std::string_view key = "window-inherit-font-size";
  bool inherits = false;
  const plinket_config_t config = configuration ? configuration() : nullptr;
  // `inherits` starts false, so a failed lookup and a switched-off key both end at 1.
  if (from == nullptr || config == nullptr || !plinket_config_get(config, &inherits, key.data(), key.size()) ||
      !inherits)
    return 1;
  auto* terminal = const_cast<DelegatePane*>(from)->asTerminal();
  return terminal ? terminal->zoomFactor() : 1;
}

double NewPaneSize::backingScale(const TerminalCanvasView* in) const {
  if (in != nullptr) {
    if (std::optional<double> scale = in->backingScale()) return *scale;
  }
  return (mainScreenScale ? mainScreenScale() : std::nullopt).value_or(2);
}

double NewPaneSize::newColumnWidth(int columns, double zoom, const TerminalCanvasView* in) const {
  return PreviewScale::width(columns, cell(zoom, backingScale(in)));
}

platform::Size NewPaneSize::newTerminalSize(const DelegatePane* beside, double zoom, const TerminalCanvasView* in,
                                            std::optional<int> columns) const {
  const int n = columns.value_or(static_cast<int>(terminalColumns_));
  if (const TerminalView* terminal = sameZoomTerminal(beside, zoom)) return terminal->measuredTerminalSize(n);
  return {newColumnWidth(n, zoom, in), 420};
}

CellMetrics NewPaneSize::columnCell(const DelegatePane* top, double zoom, double scale) const {
  CellMetrics cell = this->cell(zoom, scale);
  if (const TerminalView* terminal = sameZoomTerminal(top, zoom); terminal && scale > 0) {
    // The surface's width is divided by the scale, so 16 at scale 2 becomes 8. Just the width is
    // replaced; the height stays the estimate's.
    const double width = terminal->surfaceCellWidth() / scale;
    if (width > 0) cell.width = width;
  }
  return cell;
}

CellMetrics NewPaneSize::cell(double zoom, double scale) const {
  // Static and const, so that both arms of the conditional are lvalues and no width memory is
  // copied.
  static const CellWidthMemory none;
  return TerminalCellEstimate::cell(configuration ? configuration() : nullptr, cellWidths ? cellWidths() : none, zoom,
                                    scale);
}

}  // namespace orvane

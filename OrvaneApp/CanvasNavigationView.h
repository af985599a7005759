// The navigator of one canvas: a bar that shows every column as one piece
// of a single horizontal track, with the part in view, the pinned columns,
// a label or a line per column and the resize handles. This holds its
// state, its track rectangle and the mapping of the canvas's navigation
// coordinates (pinned columns first) onto the track, through the line and
// labels geometry models.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "OrvaneApp/NavigatorLabelsGeometry.h"
#include "OrvaneApp/NavigatorLineGeometry.h"
#include "OrvaneApp/TerminalCanvasView.h"
#include "platform/quartzcore/Layer.h"

namespace orvane {

class NavigatorColumnAccessibility;

class CanvasNavigationView : public platform::View {
 public:
  using Columns = std::vector<TerminalCanvasView::NavigationColumn>;
  using Style = CanvasNavigationSettings::Style;

  static constexpr double kTrackHeight = CanvasMetrics::kLabelsTrackHeight;
  static constexpr double kTrackRadius = 8;
  static constexpr double kTrackInset = 12;
  static constexpr double kLineHeight = 7;
  static constexpr double kLineThinHeight = 3;
  static constexpr double kLineReach = 5;

  // The canvas must already be owned by a shared pointer.
  explicit CanvasNavigationView(TerminalCanvasView& canvas, platform::Rect frame = {});
  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }

  TerminalCanvasView* canvas() const;
  Style style() const;
  platform::Rect trackRect() const;
  platform::Rect lineHitZone() const;

  NavigatorLineGeometry lineGeometry(const Columns& columns) const;
  NavigatorLineGeometry lineGeometry() const { return lineGeometry(canvasColumns()); }
  NavigatorLabelsGeometry labelsGeometry(const Columns& columns) const;
  double scale(const Columns& columns) const;
  double scale() const { return scale(canvasColumns()); }
  size_t pinnedCount(const Columns& columns) const;

  platform::Rect mapped(platform::Rect rect, const Columns& columns) const;
  platform::Rect mapped(platform::Rect rect) const { return mapped(rect, canvasColumns()); }
  double compressedPosition(double x, const Columns& columns) const;
  platform::Rect viewportRect(const Columns& columns) const;
  platform::Rect viewportRect() const { return viewportRect(canvasColumns()); }
  std::optional<platform::Rect> pinnedRect(const Columns& columns) const;
  std::vector<platform::Rect> inViewRects(const Columns& columns) const;

  // Selects the column's preview, else its focused or first terminal.
  void activate(const CanvasUUID& id);

  // One tool tip per column, over its piece of the track.
  struct Tooltip {
    platform::Rect rect;
    std::string text;
    friend bool operator==(const Tooltip&, const Tooltip&) = default;
  };
  static constexpr const char* kPulseKey = "pulse";
  static constexpr double kPulseDuration = 1.4;

  // Brings what derives from the canvas up to date, redoing only what
  // changed: the mapped column frames when the columns or the track moved,
  // the tool tips when their list differs. Dropping the geometry makes the
  // next reload rebuild it.
  void reload();
  void invalidateGeometry();
  std::string tooltip(const TerminalCanvasView::NavigationColumn& column) const;
  const std::vector<Tooltip>& tooltips() const { return tooltipState_; }
  // How often the tool tips were registered anew.
  int tooltipRegistrations() const { return tooltipRegistrations_; }
  // The mark after the last pinned column, while some but not all are.
  std::optional<platform::Rect> pinMarkRect(const Columns& columns) const;
  // Starts, keeps or (still) stops an attention mark's opacity pulse; a
  // running pulse is not restarted.
  static void pulse(platform::Layer& layer, double from, double to, bool still);
  static constexpr const char* kAccessibilityLabel = "Navigation bar";
  static constexpr const char* kAccessibilityHelp =
      "Arrow keys select terminals. Shift and arrow keys resize. Home and End select the first and last terminals.";
  // One slider element per column, in column order, reused by column.
  const std::vector<std::shared_ptr<NavigatorColumnAccessibility>>& accessibilityChildren() const {
    return accessibilityColumns_;
  }

 private:
  using RectKey = std::tuple<double, double, double, double>;
  struct Geometry {
    CanvasUUID id;
    platform::Rect frame;
    friend bool operator==(const Geometry&, const Geometry&) = default;
  };

  Columns canvasColumns() const;
  static RectKey keyOf(platform::Rect r) { return {r.minX(), r.minY(), r.size.width, r.size.height}; }

  std::weak_ptr<platform::View> canvas_;
  std::vector<Geometry> geometryState_;
  platform::Rect geometryTrack_;
  std::map<RectKey, platform::Rect> mappedFrames_;
  std::vector<Tooltip> tooltipState_;
  int tooltipRegistrations_ = 0;
  std::vector<std::shared_ptr<NavigatorColumnAccessibility>> accessibilityColumns_;
};

}  // namespace orvane

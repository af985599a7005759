// The navigator of one canvas: a bar that shows every column as one piece
// of a single horizontal track, with the part in view, the pinned columns,
// a label or a line per column and the resize handles. This holds its
// state, its track rectangle and the mapping of the canvas's navigation
// coordinates (pinned columns first) onto the track, through the line and
// labels geometry models.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "OrvaneApp/canvas/NavigatorLabelsGeometry.h"
#include "OrvaneApp/canvas/NavigatorLineGeometry.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/ui/CanvasDividerView.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "platform/appkit/Cursor.h"
#include "platform/appkit/TrackingArea.h"
#include "platform/corevideo/AnimationFrames.h"
#include "platform/quartzcore/Layer.h"

typedef struct _cairo cairo_t;

namespace orvane::platform {
class Menu;
}

namespace orvane {

class NavigatorColumnAccessibility;

class CanvasNavigationView : public platform::View {
 public:
  using Columns = std::vector<TerminalCanvasView::NavigationColumn>;
  using Style = CanvasNavigationSettings::Style;
  using MenuItem = CanvasDividerView::MenuItem;
  using Color = CanvasColor;

  // A view over the whole bar that never takes the pointer: one hosts the
  // attention marks' layers, the other draws the labels above them.
  // The marks' pulse redraws at most this often.
  static constexpr double kPulseFrameInterval = 1.0 / 30;
  class Overlay : public platform::View {
   public:
    using platform::View::View;
    bool isFlipped() const override { return true; }
    platform::View* hitTest(platform::Point) override { return nullptr; }
    // The drawing, then the layer over it.
    void draw(const platform::Rect& dirtyRect) override;
    // After the layer changed: draws it again, and keeps drawing while it
    // pulses.
    void layerChanged();
    std::function<void(const platform::Rect&)> drawing;
    const std::shared_ptr<platform::Layer> layer = std::make_shared<platform::Layer>();

   private:
    platform::AnimationFrames frames_{*this, [this] { return layer->isAnimating(); }, kPulseFrameInterval};
  };

  // Alphas and sizes of the track drawing.
  struct Tint {
    static constexpr double track = 0.1;
    static constexpr double trackContrast = 0.2;
    static constexpr double viewport = 0.07;
    static constexpr double viewportContrast = 0.35;
    static constexpr double separator = 0.2;
    static constexpr double separatorContrast = 0.5;
    static constexpr double separatorInset = 7;
    static constexpr double handle = 0.45;
    static constexpr platform::Size handleSize{3, 12};
    static constexpr double activeInset = 2;
    static constexpr double activeDot = 6;
    static constexpr double activeDotGap = 5;
    static constexpr double pinMark = 0.55;
    static constexpr double pinMarkWidth = 2;
  };
  static constexpr double kMinimumInactiveAlpha = 0.4;
  static constexpr double kLabelFontSize = 13;
  static constexpr double kIconSide = 18;
  static constexpr double kIconMinimumWidth = 72;
  static constexpr double kPaneDragDistance = 5;
  static constexpr double kKeyResizeStep = 10;

  // What the drawing reads of the system each time: whether displays are
  // asked to increase contrast. Tests replace it.
  static std::function<bool()>& increasedContrast();

  // Colour and alphas of one line-style segment: `off` the thin part,
  // `on` the part in view.
  struct LineTone {
    Color color;
    double off;
    double on;
    friend bool operator==(const LineTone&, const LineTone&) = default;
  };
  static LineTone lineTone(bool active, bool attention, bool dark, bool contrast, std::optional<Color> tint);
  static double inactiveAlpha(std::optional<int> dimming, bool contrast);
  static platform::Rect inset(platform::Rect rect, platform::Rect bounds);
  // The system's label, accent, orange and blue colours.
  static Color labelColor(bool dark, double alpha);
  static Color accentColor(bool dark);
  static Color orangeColor(bool dark);
  static Color blueColor(bool dark);

  static constexpr double kTrackHeight = CanvasMetrics::kLabelsTrackHeight;
  static constexpr double kTrackRadius = 8;
  static constexpr double kTrackInset = 12;
  static constexpr double kLineHeight = 7;
  static constexpr double kLineThinHeight = 3;
  static constexpr double kLineReach = 5;

  // The canvas must already be owned by a shared pointer.
  explicit CanvasNavigationView(TerminalCanvasView& canvas, platform::Rect frame = {});
  ~CanvasNavigationView() override;
  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool mouseDownCanMoveWindow() const { return false; }
  // Marks the labels overlay too.
  void setNeedsDisplay(bool needs = true);
  // Hiding and showing reload.
  void setHidden(bool hidden);
  void layout() override;
  void viewDidMoveToWindow() override;
  void draw(const platform::Rect& dirtyRect) override;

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
  static platform::View* paneToSelect(const TerminalCanvasView::NavigationColumn& column);
  // The terminal a column's label stands for: its focused one, else its first.
  static CanvasTerminalPane* paneTerminal(const TerminalCanvasView::NavigationColumn& column);
  // Runs a pane-section menu item's action on its pane: the pane's own
  // command unless replaced.
  std::function<void(platform::View& pane, const std::string& selector)> paneAction = performPaneAction;
  static void performPaneAction(platform::View& pane, const std::string& selector);

  // Drawing of both styles.
  bool isDarkBar() const;
  bool showsViewport(const Columns& columns) const;
  // The in-view parts of the track, as rounded rectangles.
  std::vector<platform::Rect> viewportThumb(const Columns& columns) const;
  void drawPinMark(cairo_t* cr, const Columns& columns, bool contrast) const;
  void drawLine(cairo_t* cr);
  void drawLabels(cairo_t* cr) const;
  // The text a labels-style cell shows: the column's title, or a glyph
  // when the cell is too narrow.
  static std::string cellTitle(const TerminalCanvasView::NavigationColumn& column, double cellWidth);
  // The alpha of a column's label.
  double labelAlpha(const TerminalCanvasView::NavigationColumn& column, bool emphasised, bool contrast) const;
  // The icon a labels-style cell shows for its terminal under the icon
  // choice, and the program whose desktop icon stands in for it; none when
  // the cell shows no icon.
  struct CellIcon {
    PaneIcon icon;
    std::optional<std::string> program;
  };
  static std::optional<CellIcon> cellIcon(CanvasTerminalPane* terminal, CanvasNavigationSettings::Icons icons);
  // The relative luminance of the track behind an icon.
  static double backgroundLuminance(bool dark, const Color& foreground, bool inViewport, bool contrast);
  // Draws the icon in the square, in its own colours or as a silhouette in
  // its tint, at the label's alpha.
  static void drawIcon(cairo_t* cr, const CellIcon& icon, platform::Rect square, double alpha, bool dark,
                       bool contrast, const std::vector<platform::Rect>& viewportRects);
  // No program reports starting, so while icons show, the bar looks at its
  // terminals' programs once a second and redraws when one changed. A
  // program starts or ends as its terminal's screen moves: after a few
  // looks that found no change the bar looks again only once a terminal
  // shows a new frame or the bar is drawn.
  static constexpr double kProgramLookInterval = 1.0;
  static constexpr int kQuietProgramLooks = 3;
  void updateAttentionLayers(const Columns& columns);
  const std::map<CanvasUUID, std::shared_ptr<platform::Layer>>& attentionLayers() const {
    return attentionLayers_;
  }
  Overlay& attentionView() const { return *attentionView_; }
  Overlay& labelsView() const { return *labelsView_; }

  // Pointer and keys.
  std::optional<CanvasUUID> boundary(platform::Point point, const Columns& columns) const;
  std::optional<CanvasUUID> column(platform::Point point, const Columns& columns) const;
  std::optional<CanvasUUID> boundary(platform::Point point) const { return boundary(point, canvasColumns()); }
  std::optional<CanvasUUID> column(platform::Point point) const { return column(point, canvasColumns()); }
  const std::optional<CanvasUUID>& hoveredColumn() const { return hoveredColumn_; }
  const std::optional<CanvasUUID>& hoveredBoundary() const { return hoveredBoundary_; }
  const std::optional<platform::TrackingArea>& hoverArea() const { return hoverArea_; }
  void updateTrackingAreas();
  std::vector<platform::CursorRect> cursorRects() const;
  platform::View* hitTest(platform::Point point) override;
  // Hover follows the pointer over the bar while the window is key.
  std::vector<platform::TrackingArea> trackingAreas() const override;
  void mouseMoved(const platform::MouseEvent& event) override;
  void mouseEntered(const platform::MouseEvent& event) override { mouseMoved(event); }
  void mouseExited(const platform::MouseEvent& event) override;
  void mouseDown(const platform::MouseEvent& event) override;
  void mouseDragged(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  void keyDown(const platform::KeyEvent& event) override;
  void scrollWheel(const platform::ScrollEvent& event) override;
  bool isResizing() const { return resize_.has_value(); }
  // The tool tip shown at a point, asked for when it shows.
  std::string toolTip(platform::Point point) const;
  std::string toolTipAt(platform::Point point) const override { return toolTip(point); }
  void finishResize(bool cancel);

  // Menus: the right click's, and the workspace items the reveal strips
  // and the hidden-chrome menus offer too.
  std::optional<std::vector<MenuItem>> menu(const platform::MouseEvent& event);
  std::vector<MenuItem> workspaceMenu();
  void addWorkspaceItems(std::vector<MenuItem>& menu);
  const std::optional<CanvasUUID>& contextColumnID() const { return contextColumnID_; }
  // A secondary click opens the context menu at the pointer.
  void rightMouseDown(const platform::MouseEvent& event) override;
  void showNavigation() { setNavigationVisible(true); }
  void hideNavigation() { setNavigationVisible(false); }
  // Each takes the choice's saved name and ignores any other text.
  void setNavigationPosition(const std::string& raw);
  void setNavigationStyle(const std::string& raw);
  void setNavigationIcons(const std::string& raw);
  void fitAllColumns(CanvasColumnFitMode::Kind kind);
  void fitContextColumn(CanvasColumnFitMode::Kind kind);
  void togglePin();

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
      "Arrow keys select terminals. Shift and arrow keys resize. Home and End select the first and last "
      "terminals.";
  platform::AccessibilityProperties accessibilityProperties() const override;
  // The column sliders, as the desktop's screen readers get them.
  std::vector<platform::AccessibilityElement> accessibilityElements() const override;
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

  struct Resize {
    CanvasUUID id;
    double width;
    double pointer;
    double travel = 0;
    double last;
    double scale;
    std::weak_ptr<platform::View> responder;
  };

  // Who held the keys before the navigator took them: the press that
  // takes them starts a width drag that gives them back.
  std::weak_ptr<platform::View> keysBefore_;

  Columns canvasColumns() const;
  std::optional<CanvasUUID> focusedColumnID(const Columns& columns) const;
  void setHovered(std::optional<CanvasUUID>& field, std::optional<CanvasUUID> value);
  void updateHover(platform::Point point);
  void outlineHoveredBoundary();
  void setNavigationVisible(bool visible);
  // A menu item's action: the work on this navigator while it lives.
  std::function<void()> acting(std::function<void(CanvasNavigationView&)> work);
  // The chord shown beside an item for an assignable action.
  std::string shownChord(std::string_view action) const;
  void drawTrack(cairo_t* cr, const Columns& columns, bool contrast);
  // The column's mark, reused or made and added to the overlay's layer.
  std::shared_ptr<platform::Layer> attentionLayer(const CanvasUUID& id);
  void replaceAttentionLayers(std::map<CanvasUUID, std::shared_ptr<platform::Layer>> marks);
  void updateLineAttention(const Columns& columns);
  void placeLineAttention(const Columns& columns, const NavigatorLineGeometry& line);
  std::optional<CanvasUUID> boundaryIn(platform::Point point, const Columns& columns) const;
  static RectKey keyOf(platform::Rect r) { return {r.minX(), r.minY(), r.size.width, r.size.height}; }

  std::weak_ptr<platform::View> canvas_;
  std::vector<Geometry> geometryState_;
  platform::Rect geometryTrack_;
  std::map<RectKey, platform::Rect> mappedFrames_;
  std::vector<Tooltip> tooltipState_;
  int tooltipRegistrations_ = 0;
  std::vector<std::shared_ptr<NavigatorColumnAccessibility>> accessibilityColumns_;
  std::optional<Resize> resize_;
  std::optional<CanvasUUID> contextColumnID_;
  std::optional<CanvasUUID> pressedColumn_;
  std::optional<platform::Point> pressPoint_;
  std::optional<CanvasUUID> hoveredColumn_;
  std::optional<CanvasUUID> hoveredBoundary_;
  std::optional<CanvasUUID> outlinedBoundary_;
  std::optional<platform::TrackingArea> hoverArea_;
  std::shared_ptr<Overlay> attentionView_ = std::make_shared<Overlay>();
  std::shared_ptr<Overlay> labelsView_ = std::make_shared<Overlay>();
  std::map<CanvasUUID, std::shared_ptr<platform::Layer>> attentionLayers_;
  bool observing_ = false;
  // What each column's icon was drawn for: the program and whether remote.
  using ProgramSeen = std::pair<std::optional<std::string>, bool>;
  std::map<CanvasUUID, ProgramSeen> programsSeen() const;
  void watchPrograms() const;
  void lookAtPrograms();
  void sleepProgramWatch();
  void wakeProgramWatch() const;
  mutable std::map<CanvasUUID, ProgramSeen> drawnPrograms_;
  mutable bool watchingPrograms_ = false;
  mutable int quietProgramLooks_ = 0;
  mutable std::vector<std::shared_ptr<void>> programWakes_;  // while the watch sleeps
  // The context menu while it may be open: its items' actions live with it.
  std::shared_ptr<platform::Menu> shownMenu_;
};

}  // namespace orvane

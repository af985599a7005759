// The delegate's protocol of a canvas: one workspace's columns of panes,
// as the delegate lays them out, saves and restores them. The canvas view
// adopts it; its answers are in the delegate's terms (pane and terminal
// faces, the session's records), beside the view's own in its terms.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "OrvaneApp/canvas/CanvasMetrics.h"
#include "OrvaneApp/session/ClosedItem.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/settings/model/WindowPreferences.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class DelegateWindow;
class TerminalView;

// What the delegate uses of a canvas (one workspace's columns of panes).
class TerminalCanvasView {
 public:
  virtual ~TerminalCanvasView() = default;
  virtual int paneCount() const = 0;
  virtual void resize(TerminalView& terminal, bool vertical, double delta) = 0;
  virtual void equalizeSplits() = 0;
  virtual void fitFocused() = 0;
  virtual void select(DelegatePane& pane) = 0;
  virtual std::optional<size_t> focusedColumnIndex() const = 0;
  virtual double columnWidth(int index) const = 0;
  virtual void setColumnWidth(int index, double width) = 0;
  virtual size_t columnCount() const = 0;
  // Refreshes the labels that show panes' titles and aliases.
  virtual void updateControls() = 0;
  // ---- Session, records, queries and find ----
  // Terminals and previews in canvas order.
  virtual std::vector<std::shared_ptr<DelegatePane>> paneFaces() const = 0;
  // The pane the canvas remembers as focused, and its focused preview.
  virtual std::shared_ptr<DelegatePane> focusedPaneFace() const = 0;
  virtual std::shared_ptr<DelegatePane> focusedPreview() const = 0;
  // The terminal nearest to a pane: the pane itself when it is one.
  virtual std::shared_ptr<TerminalView> nearestTerminal(DelegatePane& pane) const = 0;
  virtual std::optional<TerminalSession::Canvas> sessionCanvas() const = 0;
  virtual std::optional<CanvasPlace> closedPlace(DelegatePane& pane) const = 0;
  virtual bool isFull() const = 0;
  // Puts a reopened pane at its old place, or as near as the canvas allows.
  virtual void restore(std::shared_ptr<DelegatePane> pane, const CanvasPlace& place) = 0;
  using PaneMaker = std::function<std::shared_ptr<DelegatePane>(const TerminalSession::Terminal&)>;
  using PreviewMaker = std::function<std::shared_ptr<DelegatePane>(const TerminalSession::Preview&)>;
  // Appends a saved column, building its panes with the makers; the canvas
  // applies aliases, titles and zooms and leaves out what cannot be built.
  virtual void appendSaved(const TerminalSession::Canvas::Column& column, const PaneMaker& makePane,
                           const PreviewMaker& makePreview) = 0;
  virtual void setSwipeToPan(bool swipe) = 0;
  // A column of a rearrangement: a split tree of the canvas's own panes.
  struct ArrangedPane {
    std::shared_ptr<DelegatePane> pane;  // a leaf; none for a split
    double ratio = 0.5;
    std::shared_ptr<const ArrangedPane> first;
    std::shared_ptr<const ArrangedPane> second;
  };
  struct ArrangedColumn {
    double width = 0;
    std::shared_ptr<const ArrangedPane> tree;
    bool pinned = false;
  };
  // Puts every pane into these columns at once; false, changing nothing,
  // when they do not hold exactly the canvas's panes.
  virtual bool rearrange(const std::vector<ArrangedColumn>& columns) = 0;
  // Lays out at once and scrolls without animation.
  virtual void layoutNow() = 0;
  // Scrolls the pane into view; the focus stays where it is.
  virtual void revealKeepingFocus(DelegatePane& pane) = 0;
  virtual void pan(double x) = 0;
  virtual double height() const = 0;

  // ---- Terminal, pane, window and workspace commands ----
  // After every change of the columns.
  std::function<void()> onChange;
  // The sidebar's and the navigation bar's wished settings; while unset,
  // the canvas applies them itself.
  std::function<void(const CanvasSidebarSettings&)> onSidebarSettingsChange;
  std::function<void(const CanvasNavigationSettings&)> onNavigationSettingsChange;
  virtual std::vector<std::shared_ptr<TerminalView>> terminalFaces() const = 0;
  virtual std::optional<int> columnIndexContaining(const DelegatePane& pane) const = 0;
  virtual bool canSplit(const DelegatePane& pane) const = 0;
  virtual void split(std::shared_ptr<TerminalView> terminal, const DelegatePane& beside, bool above,
                     double share, bool selecting) = 0;
  virtual void addColumn(std::shared_ptr<TerminalView> terminal, const DelegatePane& beside, bool right,
                         double width, bool selecting) = 0;
  // A new column of the terminal at the end.
  virtual void appendTerminal(std::shared_ptr<TerminalView> terminal, double width) = 0;
  // Preview panes: a new column (at the end without an index), a stack
  // beside a pane, and taking one out as it closes.
  virtual void appendPreview(std::shared_ptr<DelegatePane> preview, double width, std::optional<int> at) = 0;
  virtual void stackPreview(std::shared_ptr<DelegatePane> preview, const DelegatePane& beside, bool above,
                            double share, bool selecting) = 0;
  virtual void removePreview(DelegatePane& preview) = 0;
  virtual size_t indexAfterFocusedColumn() const = 0;
  // The selected workspace's canvas of its window.
  virtual bool isSelectedWorkspace() const = 0;
  virtual double fittingColumnWidth() const = 0;
  virtual void fitTerminal(TerminalView& terminal, int columns) = 0;
  virtual void setNewTerminalColumns(int columns) = 0;
  virtual void scheduleLayout() = 0;
  virtual void setPreferences(const WindowPreferences& preferences) = 0;
  virtual platform::Rect viewport() const = 0;
  virtual void refreshNavigationPlacement(bool updatingControls) = 0;
  virtual void setNeedsControlsUpdate() = 0;
  // The terminal window whose workspaces view holds the canvas, if any.
  virtual std::shared_ptr<DelegateWindow> hostWindow() const = 0;
  // The backing scale of the canvas's window; none without a window.
  virtual std::optional<double> backingScale() const = 0;
};

// The window's preferences in the canvas's terms, and back.
CanvasSidebarSettings canvasSidebar(const JobsSidebarSettings& settings);
JobsSidebarSettings jobsSidebar(const CanvasSidebarSettings& settings);
CanvasNavigationSettings canvasNavigation(const NavigationBarSettings& settings);
NavigationBarSettings navigationBar(const CanvasNavigationSettings& settings);

}  // namespace orvane

// Placing the columns: pinned columns in their own document at the
// leading edge, the rest side by side in the scrolling document, with the
// divider views between and inside columns reused by their identity.
#include <algorithm>
#include <cmath>
#include <utility>

#include "OrvaneApp/canvas/CanvasNavigationView.h"
#include "OrvaneApp/canvas/NavigationRevealView.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane {

using platform::makeRect;
using platform::Point;
using platform::Rect;
using platform::View;

namespace {

// What one divider needs before it is matched to a view. With a path it divides two parts of a
// column's stack; without one it is the gutter at the column's right edge. The container is a
// plain pointer and is good only for the arrangement that collects these.
struct DividerDescription {
  CanvasUUID column;
  std::optional<SplitPath> path;
  // The panes right before and after the divider. They are part of its key, so a path that comes
  // to separate other panes after a change to the stack does not inherit the old divider's view
  // and its hover or drag state.
  std::optional<std::pair<CanvasUUID, CanvasUUID>> between;
  Rect frame;
  bool vertical;
  bool previewsOnly;
  View* container;
};

void setFrameIfChanged(View& view, Rect frame) {
  if (view.frame() != frame) view.setFrame(frame);
}

}  // namespace

// Places everything around the terminal area first and the columns after it. The pinned and
// scrolling regions come before the columns, whose heights and pan limits are taken from the
// scroll view's bounds.
void TerminalCanvasView::layout() {
  // A layout started from inside a layout does nothing.
  if (arranging_) return;
  arranging_ = true;
  if (isSelectedWorkspace()) placeJobsSidebar();
  placeRegions();
  placeMaterials();
  const Rect area = metrics().terminalArea();
  const double ring = CanvasFocusFrameView::kWidth;
  // The clip is larger than the terminal area by the ring's width on all four sides, so the focus
  // ring of a pane at the very edge is not cut off. A ring of 2 around a 980-point area makes the
  // clip 984 wide.
  setFrameIfChanged(*focusClip_, makeRect(area.minX() - ring, area.minY() - ring, area.size.width + 2 * ring,
                                          area.size.height + 2 * ring));
  setFrameIfChanged(*resizeOutline_, focusClip_->bounds());
  placeResizeOutline();
  const auto [top, bottom] = metrics().frameInsets();
  // The trailing edge fills the gap just right of the terminal area, between the frame insets. The
  // lower bound of zero keeps its height from going negative when the insets are taller than the
  // area.
  setFrameIfChanged(*trailingEdge_,
                    makeRect(area.maxX(), area.minY() + top, gap(), std::max(0.0, area.size.height - top - bottom)));
  placeNavigation();
  if (isSelectedWorkspace()) placeNavigationReveals();
  arrangeColumns();
  // Cleared before the host lays out the overview, so a canvas layout started from there runs
  // instead of being ignored.
  arranging_ = false;
  // The overview lies over the shown canvas and follows its size.
  if (const CanvasHostCalls* host = hostCalls(); host && isSelectedWorkspace() && host->isOverviewOpen()) {
    host->layoutOverview();
  }
}

// The strips come from the host and are placed only by the selected canvas. Each is computed in
// canvas coordinates in one of three ways, depending on its side and on whether the navigation bar
// is visible on that side.
void TerminalCanvasView::placeNavigationReveals() {
  const CanvasHostCalls* host = hostCalls();
  if (!host) return;
  const CanvasMetrics m = metrics();
  const Rect area = m.terminalArea();
  const auto [top, bottom] = m.frameInsets();
  const Rect inner = makeRect(area.minX(), area.minY() + top, area.size.width,
                              std::max(0.0, area.size.height - top - bottom));
  using R = NavigationRevealView;
  for (NavigationRevealView* strip : host->navigationReveals()) {
    // A strip in the middle of tracking keeps its frame, so it does not move away under the
    // pointer.
    if (strip->isTracking()) continue;
    const bool topStrip = strip->side() == R::Position::top;
    const bool barSide = navigationSettings_.isVisible && strip->side() == navigationSettings_.position;
    double y = 0;
    double height = 0;
    // On the bar's side the strip straddles the inner area's edge: it reaches kBarReach outward
    // over the bar and kPaddingReach inward. At the top it therefore starts kBarReach above the
    // edge, and at the bottom kPaddingReach above it.
    if (barSide) {
      height = R::kBarReach + R::kPaddingReach;
      y = topStrip ? inner.minY() - R::kBarReach : inner.maxY() - R::kPaddingReach;
    } else if (topStrip) {
      y = inner.minY();
      height = R::kTerminalReach;
    } else {
      // Without a bar, the bottom strip lies on the lowest part of the whole canvas. It is as high
      // as the gap, but never thinner than kThickness, so a small gap still leaves something to
      // hit.
      height = std::max(gap(), R::kThickness);
      y = bounds().maxY() - height;
    }
    strip->setHidden(false);
    const Rect frame = makeRect(inner.minX(), y, inner.size.width, height);
    // The strip may sit in another view than the canvas, so the frame is converted to its
    // superview's coordinates; without a superview it is set as it is.
    setFrameIfChanged(*strip, strip->superview() ? strip->superview()->convertRectFrom(frame, this) : frame);
    strip->describe();
  }
}

void TerminalCanvasView::placeRegions() {
  const Rect area = metrics().terminalArea();
  // Pinned columns can be wider than the area. With an offset of 700 in a 500-point area the
  // pinned document gets 500 and the scroll view a width of 0, not a negative one.
  const double pinned = std::min(area.size.width, pinnedOffset());
  setFrameIfChanged(*pinnedDocument_, makeRect(area.minX(), area.minY(), pinned, area.size.height));
  // The same two conditions as in setHidesTerminals, so a layout under the overview does not bring
  // the pinned columns back.
  pinnedDocument_->setHidden(pinnedCount() == 0 || hidesTerminals_);
  setFrameIfChanged(*scrollView_, makeRect(area.minX() + pinned, area.minY(), std::max(0.0, area.size.width - pinned),
                                           area.size.height));
}

// Lets columns that filled the old viewport fill the new one. It has to run between placeRegions,
// which gives the viewport its new width, and the end of arrangeColumns, which overwrites the old
// width. The flag is cleared at the first change of width, so this happens once each time it is
// set.
void TerminalCanvasView::fillingColumnsFollow() {
  const double was = arrangedViewportSize_.width;
  if (!fillingColumnsFollow_ || viewport().size.width == was) return;
  fillingColumnsFollow_ = false;
  // A viewport narrower than the minimum could only be filled by a column of minimum width, so
  // that is the width to look for.
  const double filling = std::max(was, CanvasColumn::kMinimumWidth);
  for (CanvasColumn& column : columns_) {
    // Widths within half a point count as filling: with an old viewport of 980, a column of 980.3
    // follows and one of 981 keeps its width.
    if (!column.pinned && std::abs(column.width - filling) < 0.5) column.width = fittingColumnWidth();
  }
  storeColumns();
}

// Rebuilds all positions from columns_: panes are parented and placed, divider views matched and
// rewired, then the document is sized and the pan corrected. Callers change columns_ first and
// read pane frames only afterwards.
void TerminalCanvasView::arrangeColumns() {
  placeRegions();
  fillingColumnsFollow();
  const double H = std::max(1.0, scrollView_->bounds().size.height);
  const auto [top, bottom] = metrics().frameInsets();
  const double h = std::max(1.0, H - top - bottom);
  const double g = gap();
  double documentX = 0;
  double pinnedX = 0;
  std::vector<DividerDescription> descriptions;

  for (const CanvasColumn& column : columns_) {
    View* container = column.pinned ? static_cast<View*>(pinnedDocument_.get()) : document_.get();
    // Pinned and scrolling columns each have their own running x, because they lie in separate
    // documents that both start at 0. The reference makes the step at the end of the loop advance
    // the right one.
    double& x = column.pinned ? pinnedX : documentX;
    column.root.forEachLeaf([&](const CanvasLeaf& leaf) {
      View* view = leaf.view();
      // Pinning or unpinning a column moves its panes to the other document; a pane already in the
      // right one is not added again, which leaves the order of subviews alone.
      if (view->superview() != container) container->addSubview(view->shared_from_this());
      if (CanvasPanelView* panel = leaf.panel()) panel->setPinned(column.pinned);
      if (CanvasPreviewPane* preview = leaf.previewView()) preview->setPinned(column.pinned);
    });
    const Rect rect = makeRect(x, top, column.width, h);
    canvasStackPlace(column.root, rect, g);
    for (auto& [path, frame] : column.root.dividers(rect, g)) {
      std::optional<std::pair<CanvasUUID, CanvasUUID>> between;
      // The divider lies between the last leaf of the first part and the first leaf of the second.
      // The lookup needs the path, so it comes before the path is moved into the description.
      if (const CanvasStack::Split* split = column.root.split(path))
        between.emplace(split->first.leaves().back().paneID(), split->second.leaves().front().paneID());
      descriptions.push_back({column.id, std::move(path), between, frame, false, false, container});
    }
    const bool previewsOnly = canvasStackPanels(column.root).empty();
    // Every column has a gutter after it, the last one too. Columns of 300 and 400 with a gap of
    // 10 start at 0 and 310, with gutters at 300 and 710.
    descriptions.push_back({column.id, std::nullopt, std::nullopt, makeRect(x + column.width, top, g, h), true,
                            previewsOnly, container});
    x += column.width + g;
  }

  // Reuse divider views by key, so a divider keeps its hover and drag
  // state across arrangements.
  std::vector<std::shared_ptr<CanvasDividerView>> views;
  std::vector<DividerKey> keys;
  for (const DividerDescription& d : descriptions) {
    DividerKey key{d.column, d.path, d.between};
    std::shared_ptr<CanvasDividerView> view;
    for (size_t i = 0; i < dividerKeys_.size() && i < dividerViews_.size(); ++i) {
      // A matched view is moved out of the old list, which leaves a null there. It so cannot be
      // taken twice, and what is not null after the loop belongs to no divider any more and is
      // removed.
      if (dividerViews_[i] && dividerKeys_[i] == key) {
        view = std::move(dividerViews_[i]);
        break;
      }
    }
    if (!view) view = std::make_shared<CanvasDividerView>();
    views.push_back(std::move(view));
    keys.push_back(std::move(key));
  }
  for (const auto& leftover : dividerViews_) {
    if (leftover) leftover->removeFromSuperview();
  }
  dividerViews_ = std::move(views);
  dividerKeys_ = std::move(keys);

  // The dividers' callbacks hold the canvas weakly and check it on each call, so they neither keep
  // it alive nor reach it after it is gone.
  const std::weak_ptr<View> weakCanvas = weak_from_this();
  for (size_t i = 0; i < descriptions.size(); ++i) {
    const DividerDescription& d = descriptions[i];
    CanvasDividerView& view = *dividerViews_[i];
    if (view.superview() != d.container) d.container->addSubview(dividerViews_[i]);
    // Compared before the new frame and direction are set; afterwards there would be no difference
    // left to decide on the redraw at the end of the loop.
    const bool moved = view.frame() != d.frame || view.vertical != d.vertical;
    view.setFrame(d.frame);
    view.vertical = d.vertical;
    // Drags and fits keep the column's identity and look up its index when they happen. A column
    // that has moved is still found, and one that was removed makes the callback do nothing.
    const CanvasUUID column = d.column;
    const auto canvas = [weakCanvas] { return static_cast<TerminalCanvasView*>(weakCanvas.lock().get()); };
    if (d.path) {
      const SplitPath path = *d.path;
      view.onDrag = [canvas, column, path](double delta) {
        if (auto* self = canvas()) self->splitDrag(column, path, delta);
      };
      view.onDoubleClick = [canvas, column, path] {
        if (auto* self = canvas()) self->equalizeDivider(column, path);
      };
      view.doubleClickTitle = "Equalize";
      view.onFit = nullptr;
      view.onFitAll = nullptr;
      view.toolTip = "Double-click: equalize";
    } else {
      view.onDrag = [canvas, column](double delta) {
        auto* self = canvas();
        if (!self) return;
        if (const auto index = self->columnIndex(column)) self->resizeColumn(*index, delta);
      };
      view.onDoubleClick = nullptr;
      view.doubleClickTitle.reset();
      view.onFit = [canvas, column](CanvasColumnFitMode mode) {
        auto* self = canvas();
        if (!self) return;
        if (const auto index = self->columnIndex(column)) self->fitColumn(*index, mode);
      };
      view.onFitAll = [canvas] {
        if (auto* self = canvas()) self->fitAllColumns({});
      };
      view.toolTip = d.previewsOnly ? "Double-click: viewport" : kGutterToolTip;
    }
    view.fitsViewportOnly = d.previewsOnly;
    view.chords = dividerChords();
    // The wired callbacks hold the column's index, which goes stale when columns change places, so
    // each arrangement wires reused views again too.
    if (const auto index = columnIndex(column)) wireDivider(view, *index, d.path);
    if (moved) view.setNeedsDisplay();
  }

  // Dividers stay frontmost in each document.
  for (View* container : {static_cast<View*>(document_.get()), static_cast<View*>(pinnedDocument_.get())}) {
    std::vector<std::shared_ptr<CanvasDividerView>> inside;
    for (const auto& view : dividerViews_) {
      if (view->superview() == container) inside.push_back(view);
    }
    const auto& subviews = container->subviews();
    // The dividers are in order when they are the last subviews, in the same sequence as in
    // dividerViews_. Only otherwise are they all added again, which brings them in front of panes
    // added above.
    bool inOrder = subviews.size() >= inside.size();
    for (size_t i = 0; inOrder && i < inside.size(); ++i) {
      inOrder = subviews[subviews.size() - inside.size() + i] == inside[i];
    }
    if (!inOrder) {
      for (const auto& view : inside) container->addSubview(view);
    }
  }

  // The running x includes a gap after the last column, which is taken off: columns of 300 and 400
  // with a gap of 10 end at 720 and make a document of 710. The document is never narrower than
  // the scroll view, which also covers the case of no scrolling columns, where the difference is
  // negative.
  const platform::Size size{std::max(scrollView_->bounds().size.width, documentX - g), H};
  if (document_->frame().size != size) document_->setFrameSize(size);
  updateChromeBackdrop();
  updateDividerLines();
  // Dropped before the pan is corrected, because a pan calls viewportDidChange, which walks the
  // current column layout and must not meet the old one.
  columnLayout_.reset();
  // Kept to tell afterwards whether the correction moved the viewport. If it did, the pan has
  // already reported the change, and the check below does not report it a second time.
  const Point origin = scrollView_->bounds().origin;
  keepPanInDocument();
  // A viewport that only grew or shrank shows other panes all the same; a
  // hidden canvas is refreshed when it is shown.
  const platform::Size viewportSize = viewport().size;
  // The exchange stands in the first operand, so the new size is recorded even when the other
  // conditions fail. The next arrangement and fillingColumnsFollow compare against it.
  if (viewportSize != std::exchange(arrangedViewportSize_, viewportSize) &&
      scrollView_->bounds().origin == origin && window() != nullptr && !isHiddenOrHasHiddenAncestor()) {
    viewportDidChange();
  }
  updateEmptySpaceLogo();
  placeFocusFrame();
  placeResizeOutline();
  updateTrailingEdge();
  if (navigation_) navigation_->invalidateGeometry();
  setNeedsControlsUpdate();
  updatePreviewVisibility();
}

// Sets up the one handle that serves as the gutter of whichever column ends at the viewport's
// right edge. It starts hidden, and its callbacks use trailingColumn_ as updateTrailingEdge last
// set it.
void TerminalCanvasView::configureTrailingEdge() {
  CanvasDividerView& edge = *trailingEdge_;
  edge.setHidden(true);
  edge.toolTip = kGutterToolTip;
  edge.accessibilityLabel = "Resize column";
  // The canvas owns the edge, so the edge never outlives it.
  edge.onDragBegin = [this] {
    if (!trailingColumn_ || *trailingColumn_ >= columns_.size()) return;
    // The drag holds on to the column by identity, since resizing and panning can change which
    // column is at the edge, and indexes can shift.
    trailingDragColumn_ = columns_[*trailingColumn_].id;
    beginResize(*trailingColumn_, std::nullopt);
  };
  edge.onDrag = [this](double delta) {
    if (const auto column = trailingDragColumn_ ? columnIndex(*trailingDragColumn_) : std::nullopt)
      resizeColumn(*column, delta);
  };
  edge.onDragEnd = [this] {
    endResize();
    // Cleared before the update, which returns early as long as a dragged column is set and still
    // exists.
    trailingDragColumn_.reset();
    updateTrailingEdge();
  };
  edge.onCancel = [this] { cancelResize(); };
  edge.onHoverBegin = [this] {
    if (trailingColumn_) hoverResizeHandle(*trailingColumn_, std::nullopt, trailingEdge_.get());
  };
  edge.onHoverEnd = [this] { leaveResizeHandle(trailingEdge_.get()); };
  edge.onFit = [this](CanvasColumnFitMode mode) {
    if (trailingColumn_) fitColumn(*trailingColumn_, mode);
  };
  edge.onFitAll = [this] { fitAllColumns({}); };
  edge.chords = dividerChords();
}

// The returned function holds the settings rather than the canvas and looks the shortcut up on
// each call, so a later change of shortcut is seen. Without a lookup handler it gives no chord.
std::function<std::optional<std::string>(std::string_view)> TerminalCanvasView::dividerChords() const {
  return [settings = settings_](std::string_view action) -> std::optional<std::string> {
    return settings->shortcut ? settings->shortcut(action) : std::nullopt;
  };
}

void TerminalCanvasView::updateTrailingEdge() {
  // During a drag the edge stays with its column, even when the width no longer ends at the
  // viewport's edge. If that column has been removed, the edge is chosen anew.
  if (trailingDragColumn_ && columnIndex(*trailingDragColumn_)) return;
  std::optional<size_t> column;
  const CanvasHostCalls* host = hostCalls();
  if (!(host && host->isOverviewOpen())) {
    const size_t p = pinnedCount();
    // Pinned columns that fill the area to within a point leave no room for scrolling ones, so the
    // edge belongs to the last pinned column.
    if (p > 0 && std::abs(pinnedWidth() - metrics().terminalArea().size.width) < 1) {
      column = p - 1;
    } else if (scrollView_->frame().size.width > 0) {
      const double right = viewport().maxX();
      for (size_t i = p; i < columns_.size() && !column; ++i) {
        // The first scrolling column that ends within a point of the viewport's right edge wins.
        // With the viewport from 500 to 1480, one ending at 1479.5 gets the edge and one ending at
        // 1485 does not.
        if (std::abs(canvasStackExtent(columns_[i].root).maxX() - right) <= 1) column = i;
      }
    }
  }
  if (trailingEdge_->isHidden() == !column && trailingColumn_ == column) return;
  trailingColumn_ = column;
  trailingEdge_->setHidden(!column);
}

void TerminalCanvasView::splitDrag(const CanvasUUID& id, const SplitPath& path, double delta) {
  const auto index = columnIndex(id);
  if (!index) return;
  // The stack returns a changed copy of itself, which replaces the column's root. It is stored and
  // arranged before changed() is called, so that call finds the panes in their new places.
  columns_[*index].root = columns_[*index].root.movingDivider(path, delta, stackHeight(), gap());
  storeColumns();
  arrangeColumns();
  changed();
}

void TerminalCanvasView::equalizeDivider(const CanvasUUID& id, const SplitPath& path) {
  const auto index = columnIndex(id);
  if (!index) return;
  columns_[*index].root = columns_[*index].root.equalizingDivider(path);
  storeColumns();
  arrangeColumns();
  changed();
}

// Adds the resize and hover callbacks that both kinds of divider share; a missing path stands for
// the column's width.
void TerminalCanvasView::wireDivider(CanvasDividerView& view, size_t column, const std::optional<SplitPath>& path) {
  const std::weak_ptr<View> weakCanvas = weak_from_this();
  // The view stores these callbacks itself, so a strong reference to it in them would be a cycle
  // and it would never be freed.
  const std::weak_ptr<View> weakView = view.weak_from_this();
  const auto canvas = [weakCanvas] { return static_cast<TerminalCanvasView*>(weakCanvas.lock().get()); };
  view.onDragBegin = [canvas, column, path] {
    if (auto* self = canvas()) self->beginResize(column, path);
  };
  view.onDragEnd = [canvas] {
    if (auto* self = canvas()) self->endResize();
  };
  view.onCancel = [canvas] {
    if (auto* self = canvas()) self->cancelResize();
  };
  view.onHoverBegin = [canvas, column, path, weakView] {
    auto* self = canvas();
    const auto handle = weakView.lock();
    if (self && handle) self->hoverResizeHandle(column, path, static_cast<CanvasDividerView*>(handle.get()));
  };
  view.onHoverEnd = [canvas, weakView] {
    auto* self = canvas();
    const auto handle = weakView.lock();
    if (self && handle) self->leaveResizeHandle(static_cast<CanvasDividerView*>(handle.get()));
  };
}

void TerminalCanvasView::resizeColumn(size_t index, double delta) {
  if (index >= columns_.size()) return;
  // The delta is added to the present width, and the sum is clamped. Column widths are set here
  // without regard to the viewport, so the column may come to reach beyond it.
  columns_[index].width = CanvasColumn::clampWidth(columns_[index].width + delta);
  storeColumns();
  arrangeColumns();
  // Keep the resized edge in view.
  const CanvasColumn& column = columns_[index];
  // Read after the arrangement, because the extent comes from the pane frames it has just set.
  const double right = canvasStackExtent(column.root).maxX();
  // Puts the column's right edge on the viewport's: an edge at 1500 with a viewport of 980 pans to
  // 520. It jumps so that it keeps up with the drag, and pinned columns are left out because they
  // do not scroll.
  if (!column.pinned && right > viewport().maxX()) pan({right - viewport().size.width, 0}, false);
  changed();
}

// The materials fill the strips around the terminal area: the leading gap, what is right of the
// area, and the navigation band. They show only in a window that is not opaque; otherwise they are
// hidden and their frames are left as they were.
void TerminalCanvasView::placeMaterials() {
  const CanvasHostCalls* host = hostCalls();
  const bool translucent = window() != nullptr && host && !host->isWindowOpaque();
  const CanvasChrome chrome = windowChrome();
  const CanvasMetrics m = metrics();
  const Rect canvas = m.canvasRegion();
  const Rect overview = m.overviewRegion();
  const Rect area = m.terminalArea();
  const std::pair<NavigationMaterialView*, Rect> placed[] = {
      {canvasMaterial_.get(), makeRect(overview.minX(), overview.minY(), m.leadingGap(), overview.size.height)},
      {trailingMaterial_.get(), makeRect(area.maxX(), overview.minY(), std::max(0.0, overview.maxX() - area.maxX()),
                                         overview.size.height)},
      {navigationMaterial_.get(), makeRect(canvas.minX(), m.navigationY(), canvas.size.width, m.navigationHeight())},
  };
  for (const auto& [material, frame] : placed) {
    material->setHidden(!translucent);
    if (!translucent) continue;
    setFrameIfChanged(*material, frame);
    material->refreshChromeColor(chrome);
  }
}

// Each document has its own backdrop behind the panes, with holes where panes stand. It depends on
// the pane frames, so arrangeColumns calls it after placing them.
void TerminalCanvasView::updateChromeBackdrop() {
  const CanvasHostCalls* host = hostCalls();
  const bool translucent = window() != nullptr && host && !host->isWindowOpaque();
  const CanvasChrome chrome = host ? host->chrome() : CanvasChrome{};
  for (auto [backdrop, container] : {std::pair{chromeBackdrop_.get(), static_cast<View*>(document_.get())},
                                     std::pair{pinnedBackdrop_.get(), static_cast<View*>(pinnedDocument_.get())}}) {
    if (!translucent) {
      // The holes are emptied only on the change to hidden, so later arrangements in an opaque
      // window do no work here.
      if (!backdrop->isHidden()) {
        backdrop->setHidden(true);
        backdrop->update({}, 0, std::nullopt, chrome);
      }
      continue;
    }
    backdrop->setHidden(false);
    // The backdrop has to be the rearmost subview, or it would cover panes.
    if (container->subviews().front().get() != backdrop) {
      container->addSubview(backdrop->shared_from_this(), Ordering::below, nullptr);
    }
    backdrop->setFrame(container->bounds());
    std::optional<CanvasChromeBackdrop::OuterBands> bands;
    if (chrome.opacity < 1) {
      const auto insets = metrics().frameInsets();
      bands = CanvasChromeBackdrop::OuterBands{insets.top, insets.bottom};
    }
    // Only visible panes of this very document make holes. Their frames can be used unconverted,
    // because the backdrop covers its container's bounds.
    std::vector<Rect> holes;
    for (CanvasPanelView* panel : panels()) {
      if (panel->superview() == container && !panel->isHidden()) holes.push_back(panel->frame());
    }
    for (CanvasPreviewPane* preview : previewPanes()) {
      if (preview->superview() == container && !preview->isHidden()) holes.push_back(preview->frame());
    }
    backdrop->update(std::move(holes), kPaneCornerRadius, bands, chrome);
  }
}

void TerminalCanvasView::updatePreviewVisibility() {
  const bool visible = window() != nullptr && !isHiddenOrHasHiddenAncestor() && !hidesTerminals_;
  for (CanvasPreviewPane* preview : previewPanes()) {
    // Needs a visible canvas and a pane inside the viewport. A preview that names another canvas
    // as its own is not shown from here.
    preview->setShown(visible && preview->canvas() == this && isOnScreen(*preview));
  }
}

double TerminalCanvasView::panLimit(double x) const {
  // The canvas scrolls only horizontally.
  const double limit = document_->bounds().size.width - viewport().size.width;
  // The upper limit is applied first and zero last. A document of 6000 in a viewport of 980 allows
  // 0 to 5020; one of 600 gives a limit of -380, and zero wins.
  return std::max(0.0, std::min(x, limit));
}

void TerminalCanvasView::keepPanInDocument() {
  const Point origin = scrollView_->bounds().origin;
  // A pan under way goes on, to a place that is still there.
  if (panMotion_ && panLimit(origin.x) == origin.x) {
    panMotion_->to = panLimit(panMotion_->to);
    return;
  }
  pan(origin, false);
}

void TerminalCanvasView::pan(Point to, bool animated) {
  const double x = panLimit(to.x);
  const Point origin = scrollView_->bounds().origin;
  // Any pan asked for now replaces one under way, also one to where the
  // canvas stands: a glide that a focus change started must not carry a
  // restored position away once it is set.
  panMotion_.reset();
  if (origin == Point{x, 0}) return;
  if (animated && settings_->animates && !AmbientMotion::reduceMotion()) {
    // Recorded before frames are asked for, because the step reads its start, target and time from
    // here.
    panMotion_ = PanMotion{origin.x, x, platform::MediaClock::current().now()};
    const std::weak_ptr<View> weak = weak_from_this();
    const auto step = [weak] {
      auto* self = static_cast<TerminalCanvasView*>(weak.lock().get());
      return self != nullptr && self->stepPan();
    };
    // Without a frame source, or when it declines, the motion is dropped again and the pan falls
    // through to the jump below.
    if (eachFrame && eachFrame(step)) return;
    panMotion_.reset();
  }
  scrollView_->setBoundsOrigin({x, 0});
  viewportDidChange();
}

// Moves a glide to where the clock says it should be, so late or skipped frames do not lengthen
// it. Returns true while more frames are needed.
bool TerminalCanvasView::stepPan() {
  if (!panMotion_) return false;
  const PanMotion motion = *panMotion_;
  const double t = std::clamp((platform::MediaClock::current().now() - motion.start) / kPanDuration, 0.0, 1.0);
  // Eased in and out; the last frame lands exactly on the target.
  const double eased = t < 0.5 ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
  const double x = t >= 1 ? motion.to : motion.from + (motion.to - motion.from) * eased;
  if (t >= 1) panMotion_.reset();
  if (scrollView_->bounds().origin != Point{x, 0}) {
    scrollView_->setBoundsOrigin({x, 0});
    viewportDidChange();
  }
  return panMotion_.has_value();
}

// Runs after each change of the visible part, on every frame of a glide as well, and brings
// everything that depends on it up to date.
void TerminalCanvasView::viewportDidChange() {
  // The navigator's thumb shows the part in view.
  if (navigation_) navigation_->setNeedsDisplay();
  placeFocusFrame();
  placeResizeOutline();
  recheckResizeHover();
  updateEmptySpaceLogo();
  updateTrailingEdge();
  // The owner's handler saves the session and refreshes the previews'
  // visibility with the window's occlusion.
  if (onChange) {
    onChange();
  } else {
    updatePreviewVisibility();
  }
  for (const auto& column : currentColumnLayout().columns) {
    for (CanvasPanelView* panel : column.panels) {
      // Only terminals on screen are refreshed; one that was outside the viewport gets its turn
      // when a pan brings it in.
      if (isOnScreen(*panel)) panel->terminal().refreshSurface();
    }
  }
  if (const CanvasHostCalls* host = hostCalls(); host && host->isOverviewOpen()) host->reloadOverview();
}

std::string TerminalCanvasView::visibleColumnsDescription() const {
  size_t visible = 0;
  for (const CanvasColumn& column : columns_) {
    const auto views = canvasStackViews(column.root);
    // A column counts as soon as one of its panes is on screen, however little of it shows.
    if (std::any_of(views.begin(), views.end(), [this](const View* v) { return isOnScreen(*v); })) ++visible;
  }
  return std::to_string(visible) + " of " + std::to_string(columns_.size()) + " columns visible";
}

void TerminalCanvasView::reveal(View* pane) {
  const auto found = leaf(pane);
  if (!found) return;
  View* view = canvasStackLeafView(found->leaf);
  // Pinned columns do not scroll, so no pan could bring them into view. Their frames are also in
  // the pinned document's coordinates, which cannot be compared with the viewport.
  if (!view || columns_[found->column].pinned) return;
  revealFrame(view->frame());
}

void TerminalCanvasView::revealFrame(Rect f) {
  const CanvasHostCalls* host = hostCalls();
  if (host && host->isOverviewOpen()) return;
  const Rect v = viewport();
  double x = v.minX();
  // A pane wider than the viewport cannot fit, so its left edge is shown, as for a pane that
  // starts too far left. One that ends too far right is moved just enough: with the viewport from
  // 500 to 1480, a pane from 1400 to 1700 pans to 720. A pane fully in view keeps x, and the pan
  // moves nothing.
  if (f.size.width > v.size.width || f.minX() < v.minX()) {
    x = f.minX();
  } else if (f.maxX() > v.maxX()) {
    x = f.maxX() - v.size.width;
  }
  // While the overview is being left the canvas jumps, so it already stands at the pane instead of
  // gliding there.
  pan({x, 0}, !(host && host->isLeavingOverview()));
}

// The host selects first, then the canvas records the focused pane before the host gives it focus.
// The reveal comes last; it does nothing while the overview is open, while selection and focus
// take effect all the same.
void TerminalCanvasView::selectPane(View& pane) {
  const CanvasHostCalls* host = hostCalls();
  if (host) host->select();
  setFocusedPane(&pane);
  if (host) host->focus(pane);
  reveal(&pane);
}

}  // namespace orvane

// The canvas in the saved session and in the history of closed panes:
// its saved form, rebuilding columns from it, the place of a closing pane
// and putting a reopened pane back there; and the same in the session's
// and the delegate's terms, with rearranging the panes at once.
#include <algorithm>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/session/WebTarget.h"

namespace orvane {

using platform::View;

// The counterpart of appendSaved, which takes one saved column at a time. What it returns is
// already within the storable limits, so sessionCanvas copies it without checking again.
CanvasSavedCanvas TerminalCanvasView::savedCanvas() const {
  CanvasSavedCanvas saved;
  // A viewport panned left of the first column's origin is saved as 0, and one beyond the maximum
  // as the maximum.
  saved.viewportX = std::clamp(viewport().minX(), 0.0, CanvasSavedCanvas::kMaximumViewportX);
  saved.swipeToPan = swipeToPan_;
  // An unpinned column is saved with no pinned value instead of false; the session's appendSaved
  // reads a missing value as unpinned.
  for (const CanvasColumn& column : columns_) {
    saved.columns.push_back(
        {column.width, canvasStackSaved(column.root), column.pinned ? std::optional<bool>(true) : std::nullopt});
  }
  return saved;
}

// Works from the leaves up and leaves columns_ alone; appendSaved adds the finished tree. None
// means that nothing below this point could be shown, which the caller must expect even for a
// split.
std::optional<CanvasStack> TerminalCanvasView::buildSaved(const CanvasSavedPane& saved, const MakePane& makePane,
                                                          const MakePreview& makePreview) {
  if (const auto* t = std::get_if<CanvasSavedPane::Terminal>(&saved.content)) {
    auto terminal = makePane(t->directory, t->id);
    if (!terminal) return std::nullopt;
    terminal->setAlias(t->name);
    terminal->setCustomTitle(t->title);
    // Saved zooms are brought to a normal value first, so 1.0002 comes back as 1. The factor is
    // only set here; applyZoomFactor below makes the terminal use it.
    terminal->setZoomFactor(canvasZoomNormalized(t->zoom));
    terminal->applyZoomFactor();
    return CanvasStack(CanvasLeaf::pane(panel(std::move(terminal))));
  }
  if (const auto* p = std::get_if<CanvasSavedPane::Preview>(&saved.content)) {
    // The address is checked before the factory runs, so a refused one never creates a preview
    // that would have to be thrown away.
    if (!WebTarget::allowed(p->url)) return std::nullopt;
    auto preview = makePreview(p->url, p->id);
    if (!preview) return std::nullopt;
    preview->restoreReadRoot(p->root);
    preview->setAlias(p->name);
    preview->setZoomFactor(canvasZoomNormalized(p->zoom));
    preview->setSavedBackground(p->background);
    // Previews stand in the tree themselves and are adopted first, while terminals are wrapped by
    // panel(). restore() makes the same distinction.
    adopt(*preview);
    return CanvasStack(CanvasLeaf::preview(std::move(preview)));
  }
  const auto& s = std::get<CanvasSavedPane::Split>(saved.content);
  auto first = buildSaved(*s.first, makePane, makePreview);
  auto second = buildSaved(*s.second, makePane, makePreview);
  // A split that lost a child collapses to the other.
  if (first && second) return CanvasStack::split(s.ratio, std::move(*first), std::move(*second));
  // With both children lost this returns the empty second, so the loss travels up: a split of (two
  // refused previews) and a terminal ends as the terminal alone. The saved ratio goes with the
  // collapsed split.
  return first ? first : second;
}

// Adds at the right end, so columns must be handed over in their saved order. Unlike restore() it
// does not call changed(), since loading a session is not an edit. A layout with nothing left to
// show adds no column.
void TerminalCanvasView::appendSaved(const CanvasSavedPane& layout, double width, bool pinned,
                                     const MakePane& makePane, const MakePreview& makePreview) {
  auto tree = buildSaved(layout, makePane, makePreview);
  if (!tree) return;
  // Decided by the saved layout and not by the rebuilt tree: a split counts as a terminal column
  // even if just a preview survives. With a width of 30000 a lone preview is limited to 20000,
  // while a terminal column keeps 30000.
  const bool topPreview = std::holds_alternative<CanvasSavedPane::Preview>(layout.content);
  // A terminal column keeps any width above the minimum.
  const double columnWidth = topPreview ? CanvasColumn::clampWidth(width) : std::max(width, CanvasColumn::kMinimumWidth);
  columns_.emplace_back(columnWidth, std::move(*tree), pinned);
  storeColumns();
  arrangeColumns();
}

// Must run while the pane is still in its column, because the index, the ratio and the neighbours
// are read from the live tree. For x in a / (x / b), with x taking 0.6 of the inner split, the
// record holds ratio 0.6, first true and the sibling b. A pane without a parent split gets a place
// without one.
std::optional<CanvasPlaceRecord> TerminalCanvasView::closedPlace(const View* pane) const {
  const auto column = columnIndexContaining(pane);
  if (!column) return std::nullopt;
  const CanvasColumn& c = columns_[*column];
  const View* leafView = pane;
  if (const auto* terminal = dynamic_cast<const CanvasTerminalPane*>(pane)) {
    // The tree holds a terminal's panel, not the terminal, so the parent split has to be looked up
    // by the panel. A preview is its own leaf and is used as it came.
    leafView = nullptr;
    for (CanvasPanelView* panel : canvasStackPanels(c.root)) {
      if (&panel->terminal() == terminal) leafView = panel;
    }
  }
  CanvasPlaceRecord place{*column, c.width, std::nullopt, c.pinned};
  if (const auto parent = canvasStackParentSplit(c.root, leafView)) {
    place.split = CanvasPlaceRecord::Split{parent->ratio, parent->first, canvasStackPaneIDs(parent->sibling)};
  }
  return place;
}

// Tries three places in turn: beside the whole former sibling group, beside a single member of it,
// and finally in a column of its own. A view that is neither a terminal nor a preview is ignored,
// and the canvas stays as it was.
void TerminalCanvasView::restore(std::shared_ptr<View> pane, const CanvasPlaceRecord& place) {
  std::optional<CanvasStack> node;
  if (auto terminal = std::dynamic_pointer_cast<CanvasTerminalPane>(pane)) {
    node = CanvasStack(CanvasLeaf::pane(panel(std::move(terminal))));
  } else if (auto preview = std::dynamic_pointer_cast<CanvasPreviewPane>(pane)) {
    adopt(*preview);
    node = CanvasStack(CanvasLeaf::preview(std::move(preview)));
  }
  if (!node) return;

  bool placed = false;
  if (place.split && !place.split->sibling.empty()) {
    const auto& siblings = place.split->sibling;
    // For the siblings {b, c} the order is {b, c}, {b}, {c}. The full group goes first because
    // only that gives back the old split; the single ones serve when the group has since been
    // broken up.
    std::vector<std::vector<CanvasUUID>> candidates{siblings};
    for (const CanvasUUID& id : siblings) candidates.push_back({id});
    // Copies the node instead of moving it: a result that is too deep is dropped, and the node is
    // then needed again for the next candidate or for the new column.
    const auto wrap = [&](const CanvasStack& subtree) {
      return place.split->first ? CanvasStack::split(place.split->ratio, *node, subtree)
                                : CanvasStack::split(place.split->ratio, subtree, *node);
    };
    for (size_t k = 0; k < candidates.size() && !placed; ++k) {
      for (CanvasColumn& column : columns_) {
        auto replaced = canvasStackReplacingSubtree(column.root, candidates[k], wrap);
        // Too deep a result does not end the search; the remaining columns and candidates still
        // get their turn.
        if (replaced && replaced->depth() <= kMaximumPaneDepth) {
          column.root = std::move(*replaced);
          placed = true;
          break;
        }
      }
    }
  }
  if (!placed) {
    // Columns may have closed since the place was recorded, so an index past the end means the
    // end.
    const size_t index = std::min(place.column, columns_.size());
    // Pinned columns form one run at the left, counted before the insertion. With two pinned, a
    // pane put at index 1 becomes pinned whatever its record says, one at index 2 keeps its
    // recorded state, and one at index 3 is unpinned.
    const size_t pinned = pinnedCount();
    columns_.insert(columns_.begin() + ptrdiff_t(index),
                    CanvasColumn(CanvasColumn::clampWidth(place.width), std::move(*node),
                                 index < pinned || (place.pinned && index == pinned)));
  }
  storeColumns();
  arrangeColumns();
  changed();
}

namespace {

// Translates a saved pane, with its subtree, into the session's type; canvasPane is the inverse.
// Both fill the fields by position, so a change of field order in either type has to be followed
// in both functions.
TerminalSession::Pane sessionPane(const CanvasSavedPane& saved) {
  if (const auto* t = std::get_if<CanvasSavedPane::Terminal>(&saved.content))
    return {TerminalSession::Terminal{t->directory, t->name, t->title, t->id, t->zoom}};
  if (const auto* p = std::get_if<CanvasSavedPane::Preview>(&saved.content))
    return {TerminalSession::Preview{p->url, p->name, p->id, p->zoom, p->root, p->background}};
  const auto& s = std::get<CanvasSavedPane::Split>(saved.content);
  return {TerminalSession::Split{s.ratio, sessionPane(*s.first), sessionPane(*s.second)}};
}

CanvasSavedPane canvasPane(const TerminalSession::Pane& saved) {
  if (const auto* t = saved.terminal()) return {CanvasSavedPane::Terminal{t->directory, t->name, t->title, t->id, t->zoom}};
  if (const auto* p = saved.preview())
    return {CanvasSavedPane::Preview{p->url, p->name, p->id, p->zoom, p->root, p->background}};
  const auto& s = *saved.split();
  return CanvasSavedPane::split(s.ratio, canvasPane(*s.first), canvasPane(*s.second));
}

// None when a leaf has no view of its own.
std::shared_ptr<const WorkspaceArrangedPane> arranged(const TerminalCanvasView::ArrangedPane& node) {
  // A node counts as a split only with both children present. Unlike buildSaved, a missing view is
  // not collapsed away: the null is passed up to the root, so that rearrange refuses the request
  // instead of losing a pane.
  if (!node.first || !node.second) {
    auto view = heldPaneView(node.pane);
    return view ? WorkspaceArrangedPane::pane(std::move(view)) : nullptr;
  }
  auto first = arranged(*node.first);
  auto second = arranged(*node.second);
  if (!first || !second) return nullptr;
  return WorkspaceArrangedPane::split(node.ratio, std::move(first), std::move(second));
}

}  // namespace

std::optional<TerminalSession::Canvas> TerminalCanvasView::sessionCanvas() const {
  const CanvasSavedCanvas saved = savedCanvas();
  TerminalSession::Canvas canvas;
  canvas.viewportX = saved.viewportX;
  canvas.swipeToPan = saved.swipeToPan;
  for (const CanvasSavedColumn& column : saved.columns)
    canvas.columns.push_back({column.width, sessionPane(column.layout), column.pinned});
  return canvas;
}

// Adapts the session's makers to the factories that buildSaved expects, then continues in the
// overload above.
void TerminalCanvasView::appendSaved(const TerminalSession::Canvas::Column& column, const PaneMaker& makePane,
                                     const PreviewMaker& makePreview) {
  const auto terminal = [&](const std::string& directory,
                            const std::optional<CanvasUUID>& id) -> std::shared_ptr<CanvasTerminalPane> {
    // Only the directory and identifier reach the maker; buildSaved sets name, title and zoom on
    // the pane afterwards.
    TerminalSession::Terminal saved;
    saved.directory = directory;
    saved.id = id;
    // A maker that returns another kind of view yields null here, and buildSaved drops that leaf.
    return std::dynamic_pointer_cast<CanvasTerminalPane>(heldPaneView(makePane(saved)));
  };
  const auto preview = [&](const std::string& url,
                           const std::optional<CanvasUUID>& id) -> std::shared_ptr<CanvasPreviewPane> {
    TerminalSession::Preview saved;
    saved.url = url;
    saved.id = id;
    return std::dynamic_pointer_cast<CanvasPreviewPane>(heldPaneView(makePreview(saved)));
  };
  appendSaved(canvasPane(column.layout), column.width, column.pinned.value_or(false), terminal, preview);
}

std::optional<CanvasPlace> TerminalCanvasView::closedPlace(DelegatePane& pane) const {
  const View* view = paneView(pane);
  const auto record = view != nullptr ? closedPlace(view) : std::nullopt;
  if (!record) return std::nullopt;
  CanvasPlace place{static_cast<int64_t>(record->column), record->width, std::nullopt, record->pinned};
  if (record->split) place.split = CanvasPlace::Split{record->split->ratio, record->split->first, record->split->sibling};
  return place;
}

// A negative column from the history becomes 0, as the cast to an unsigned index would otherwise
// turn it into a huge one and put the pane last.
void TerminalCanvasView::restore(std::shared_ptr<DelegatePane> pane, const CanvasPlace& place) {
  auto view = heldPaneView(pane);
  if (!view) return;
  CanvasPlaceRecord record;
  // The canvas clamps the column, so the history's "after every column"
  // (the largest integer) is its end.
  record.column = static_cast<size_t>(std::max<int64_t>(place.column, 0));
  record.width = place.width;
  record.pinned = place.pinned;
  if (place.split) record.split = CanvasPlaceRecord::Split{place.split->ratio, place.split->first, place.split->sibling};
  restore(std::move(view), record);
}

// The whole request is translated before the canvas is touched, so one pane without a view refuses
// it all and leaves the columns as they were.
bool TerminalCanvasView::rearrange(const std::vector<ArrangedColumn>& columns) {
  std::vector<WorkspaceArrangedColumn> request;
  for (const ArrangedColumn& column : columns) {
    auto tree = column.tree ? arranged(*column.tree) : nullptr;
    if (!tree) return false;
    request.push_back({column.width, std::move(tree), column.pinned});
  }
  return rearrange(request);
}

}  // namespace orvane

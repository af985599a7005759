// The canvas in the saved session and in the history of closed panes:
// its saved form, rebuilding columns from it, the place of a closing pane
// and putting a reopened pane back there.
#include <algorithm>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/preview/WebTarget.h"

namespace orvane {

using platform::View;

CanvasSavedCanvas TerminalCanvasView::savedCanvas() const {
  CanvasSavedCanvas saved;
  saved.viewportX = std::clamp(viewport().minX(), 0.0, CanvasSavedCanvas::kMaximumViewportX);
  saved.swipeToPan = swipeToPan_;
  for (const CanvasColumn& column : columns_) {
    saved.columns.push_back(
        {column.width, canvasStackSaved(column.root), column.pinned ? std::optional<bool>(true) : std::nullopt});
  }
  return saved;
}

std::optional<CanvasStack> TerminalCanvasView::buildSaved(const CanvasSavedPane& saved, const MakePane& makePane,
                                                          const MakePreview& makePreview) {
  if (const auto* t = std::get_if<CanvasSavedPane::Terminal>(&saved.content)) {
    auto terminal = makePane(t->directory, t->id);
    if (!terminal) return std::nullopt;
    terminal->setAlias(t->name);
    terminal->setCustomTitle(t->title);
    terminal->setZoomFactor(canvasZoomNormalized(t->zoom));
    terminal->applyZoomFactor();
    return CanvasStack(CanvasLeaf::pane(panel(std::move(terminal))));
  }
  if (const auto* p = std::get_if<CanvasSavedPane::Preview>(&saved.content)) {
    if (!WebTarget::allowed(p->url)) return std::nullopt;
    auto preview = makePreview(p->url, p->id);
    if (!preview) return std::nullopt;
    preview->restoreReadRoot(p->root);
    preview->setAlias(p->name);
    preview->setZoomFactor(canvasZoomNormalized(p->zoom));
    preview->setSavedBackground(p->background);
    adopt(*preview);
    return CanvasStack(CanvasLeaf::preview(std::move(preview)));
  }
  const auto& s = std::get<CanvasSavedPane::Split>(saved.content);
  auto first = buildSaved(*s.first, makePane, makePreview);
  auto second = buildSaved(*s.second, makePane, makePreview);
  // A split that lost a child collapses to the other.
  if (first && second) return CanvasStack::split(s.ratio, std::move(*first), std::move(*second));
  return first ? first : second;
}

void TerminalCanvasView::appendSaved(const CanvasSavedPane& layout, double width, bool pinned,
                                     const MakePane& makePane, const MakePreview& makePreview) {
  auto tree = buildSaved(layout, makePane, makePreview);
  if (!tree) return;
  const bool topPreview = std::holds_alternative<CanvasSavedPane::Preview>(layout.content);
  // A terminal column keeps any width above the minimum.
  const double columnWidth = topPreview ? CanvasColumn::clampWidth(width) : std::max(width, CanvasColumn::kMinimumWidth);
  columns_.emplace_back(columnWidth, std::move(*tree), pinned);
  storeColumns();
  arrangeColumns();
}

std::optional<CanvasPlaceRecord> TerminalCanvasView::closedPlace(const View* pane) const {
  const auto column = columnIndexContaining(pane);
  if (!column) return std::nullopt;
  const CanvasColumn& c = columns_[*column];
  const View* leafView = pane;
  if (const auto* terminal = dynamic_cast<const CanvasTerminalPane*>(pane)) {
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
    std::vector<std::vector<CanvasUUID>> candidates{siblings};
    for (const CanvasUUID& id : siblings) candidates.push_back({id});
    const auto wrap = [&](const CanvasStack& subtree) {
      return place.split->first ? CanvasStack::split(place.split->ratio, *node, subtree)
                                : CanvasStack::split(place.split->ratio, subtree, *node);
    };
    for (size_t k = 0; k < candidates.size() && !placed; ++k) {
      for (CanvasColumn& column : columns_) {
        auto replaced = canvasStackReplacingSubtree(column.root, candidates[k], wrap);
        if (replaced && replaced->depth() <= kMaximumPaneDepth) {
          column.root = std::move(*replaced);
          placed = true;
          break;
        }
      }
    }
  }
  if (!placed) {
    const size_t index = std::min(place.column, columns_.size());
    const size_t pinned = pinnedCount();
    columns_.insert(columns_.begin() + ptrdiff_t(index),
                    CanvasColumn(CanvasColumn::clampWidth(place.width), std::move(*node),
                                 index < pinned || (place.pinned && index == pinned)));
  }
  storeColumns();
  arrangeColumns();
  changed();
}

}  // namespace orvane

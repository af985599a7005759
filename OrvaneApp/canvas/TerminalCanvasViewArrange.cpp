// Rearranging a canvas as a whole and moving single panes, with the two
// descriptions of the present arrangement that callers use: draft columns
// for the overview and trees of live views.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "OrvaneApp/canvas/ArrangeDraftOverview.h"
#include "OrvaneApp/canvas/PinnedColumns.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"

namespace orvane {

using platform::View;

// Each call gives its columns fresh random ids, so the columns of two drafts can't be matched by
// id. The pane ids come from the leaves and are the stable link back to the canvas. Panes and
// shares are filled in the same loop and stay parallel.
std::vector<ArrangeDraft::Column> TerminalCanvasView::arrangeDraftColumns() const {
  std::vector<ArrangeDraft::Column> out;
  for (const CanvasColumn& column : columns_) {
    std::vector<CanvasUUID> panes;
    std::vector<double> shares;
    for (const auto& [leafValue, share] : column.root.shares(1)) {
      panes.push_back(leafValue.paneID());
      shares.push_back(share);
    }
    out.emplace_back(CanvasUUID::random(), column.width, std::move(panes), std::move(shares), column.pinned);
  }
  return out;
}

std::vector<OverviewDraftColumn> TerminalCanvasView::draftColumns() const {
  std::vector<OverviewDraftColumn> out;
  for (const ArrangeDraft::Column& column : arrangeDraftColumns()) out.push_back(overviewDraftColumn(column));
  return out;
}

// Titles are looked up by column index, so the layout behind navigationColumns() has to hold an
// entry for every element of columns_ when this runs.
std::vector<OverviewLiveColumn> TerminalCanvasView::overviewColumns() const {
  std::vector<OverviewLiveColumn> out;
  const std::vector<NavigationColumn> titled = navigationColumns();
  for (size_t i = 0; i < columns_.size(); ++i) {
    OverviewLiveColumn& live = out.emplace_back(OverviewLiveColumn{{}, titled[i].title, columns_[i].pinned});
    for (const CanvasLeaf& leafValue : columns_[i].root.leaves()) {
      const auto kind = leafValue.kind() == CanvasLeaf::Kind::pane ? OverviewPaneKind::terminal : OverviewPaneKind::preview;
      // The shared pointer lets the caller keep a live view even if its pane leaves the canvas
      // meanwhile.
      live.panes.push_back({leafValue.paneView()->shared_from_this(), kind, leafValue.paneID().text()});
    }
  }
  return out;
}

// The first column stands for all of them. An empty canvas answers with the height of the terminal
// area instead, never below zero.
double TerminalCanvasView::columnHeight() const {
  if (!columns_.empty()) return canvasStackExtent(columns_.front().root).size.height;
  return std::max(metrics().terminalArea().size.height, 0.0);
}

namespace {

std::shared_ptr<const WorkspaceArrangedPane> arranged(const CanvasStack& tree) {
  if (const auto* s = tree.asSplit()) return WorkspaceArrangedPane::split(s->ratio, arranged(s->first), arranged(s->second));
  return WorkspaceArrangedPane::pane(tree.single()->paneView()->shared_from_this());
}

}  // namespace

// The result is a separate tree whose leaves share the live views, and rearrange() takes trees of
// the same type back. An index past the last column gives null.
std::shared_ptr<const WorkspaceArrangedPane> TerminalCanvasView::arrangedPane(size_t column) const {
  if (column >= columns_.size()) return nullptr;
  return arranged(columns_[column].root);
}

namespace {

// The panes on the canvas, looked up by the view a request names: the terminal for a panel, the
// preview itself for a preview. The shared pointers also hold every pane while rearrange()
// replaces the columns.
struct Present {
  std::unordered_map<const View*, std::shared_ptr<CanvasPanelView>> panels;  // by terminal
  std::unordered_map<const View*, std::shared_ptr<CanvasPreviewPane>> previews;
  std::unordered_set<const View*> used;
};

// Turns a requested tree into a stack of panes already on the canvas; no pane is created. One bad
// node fails the whole tree: a ratio that is not strictly between 0 and 1, a missing child, a view
// named twice or one the canvas doesn't hold.
std::optional<CanvasStack> build(const WorkspaceArrangedPane& pane, Present& present) {
  if (!pane.isLeaf()) {
    if (!std::isfinite(pane.ratio) || !(pane.ratio > 0 && pane.ratio < 1) || !pane.first || !pane.second) return std::nullopt;
    auto first = build(*pane.first, present);
    if (!first) return std::nullopt;
    auto second = build(*pane.second, present);
    if (!second) return std::nullopt;
    return CanvasStack::split(pane.ratio, std::move(*first), std::move(*second));
  }
  const View* view = pane.leaf.get();
  // The set is shared by all columns of a request, so a repeat in another column is caught too.
  if (!present.used.insert(view).second) return std::nullopt;  // named twice
  if (const auto panel = present.panels.find(view); panel != present.panels.end()) {
    return CanvasStack(CanvasLeaf::pane(panel->second));
  }
  if (const auto preview = present.previews.find(view); preview != present.previews.end()) {
    return CanvasStack(CanvasLeaf::preview(preview->second));
  }
  return std::nullopt;
}

}  // namespace

// All or nothing: the new columns are built and checked in a local vector, and columns_ is
// untouched until the last check has passed. False therefore means that the canvas is as it was.
bool TerminalCanvasView::rearrange(const std::vector<WorkspaceArrangedColumn>& request) {
  Present present;
  for (const CanvasColumn& column : columns_) {
    column.root.forEachLeaf([&](const CanvasLeaf& leafValue) {
      if (CanvasPanelView* p = leafValue.panel()) {
        present.panels[&p->terminal()] = std::static_pointer_cast<CanvasPanelView>(p->shared_from_this());
      } else {
        present.previews[leafValue.previewView()] =
            std::static_pointer_cast<CanvasPreviewPane>(leafValue.previewView()->shared_from_this());
      }
    });
  }
  const size_t total = present.panels.size() + present.previews.size();
  std::vector<CanvasColumn> next;
  std::unique_ptr<bool[]> flags(new bool[request.size() + 1]);
  for (const WorkspaceArrangedColumn& column : request) {
    auto tree = column.pane ? build(*column.pane, present) : std::nullopt;
    if (!tree || tree->depth() > kMaximumPaneDepth) return false;
    // Plain bools are used because std::vector<bool> can't be viewed as a span. A column that
    // fails returns at once, so when the loop ends each flag the span covers has been written.
    flags[next.size()] = column.pinned;
    next.emplace_back(CanvasColumn::clampWidth(column.width), std::move(*tree), column.pinned);
  }
  // Repeated and unknown views have already failed, so equal counts mean that every pane is placed
  // exactly once. With three panes on the canvas, a request naming two stops here with 2 against
  // 3.
  if (next.empty() || present.used.size() != total) return false;
  if (PinnedColumns::misplaced(std::span<const bool>(flags.get(), request.size()))) return false;

  const CanvasHostCalls* host = hostCalls();
  // Read before the columns are swapped, so it names the terminal that had focus under the old
  // arrangement.
  View* focusedTerminal = host ? host->focusedTerminal() : nullptr;
  columns_ = std::move(next);
  storeColumns();
  arrangeColumns();
  View* focused = focusedPane().get();
  // A focused preview wins over the terminal the host reports; the terminal is revealed only if it
  // is a leaf of this canvas.
  if (dynamic_cast<CanvasPreviewPane*>(focused)) {
    reveal(focused);
  } else if (focusedTerminal && leaf(focusedTerminal)) {
    reveal(focusedTerminal);
  }
  changed();
  return true;
}

// Moves a pane in front of another, or to the end when before is null. A target within or right
// next to the pane's own column reorders that column; otherwise the pane becomes a column, on this
// canvas or the other one. False means nothing moved.
bool TerminalCanvasView::movePane(View& pane, WorkspaceCanvas& other, View* before) {
  auto* into = dynamic_cast<TerminalCanvasView*>(&other);
  const auto found = leaf(&pane);
  if (!found || into == nullptr) return false;
  TerminalCanvasView& target = *into;
  // A move within one canvas adds no pane, so only another canvas has to have room.
  if (&target != this && target.isFull()) return false;
  const auto targetPanes = target.paneViews();
  if (before && std::find(targetPanes.begin(), targetPanes.end(), before) == targetPanes.end()) return false;
  View* leafView = canvasStackLeafView(found->leaf);
  const size_t c = found->column;

  if (&target == this) {
    size_t preceding = 0;
    for (size_t i = 0; i < c; ++i) preceding += size_t(columns_[i].root.leafCount());
    const size_t count = size_t(columns_[c].root.leafCount());
    const size_t anchor =
        before ? size_t(std::find(targetPanes.begin(), targetPanes.end(), before) - targetPanes.begin()) : targetPanes.size();
    // Both ends count as inside. With columns of 2 and 3 panes, the second has preceding 2 and
    // count 3, so anchors 2 to 5 reorder it. Anchor 5 is the top of the next column or the end of
    // the canvas, and puts the pane at the bottom of its own column.
    if (preceding <= anchor && anchor <= preceding + count) {
      std::vector<CanvasLeaf> leaves = columns_[c].root.leaves();
      const size_t r = size_t(std::find(leaves.begin(), leaves.end(), *found->leaf.single()) - leaves.begin());
      size_t at = anchor - preceding;
      // Taking the pane out shifts later slots down by one. In A B C, moving A before C has r 0
      // and at 2, which becomes 1 and gives B A C. Moving A before B becomes 0, its present place,
      // and returns false.
      if (r < at) --at;
      if (at == r) return false;
      // Copied first, because the erase would shift another leaf into this slot.
      const CanvasLeaf moving = leaves[r];
      leaves.erase(leaves.begin() + ptrdiff_t(r));
      leaves.insert(leaves.begin() + ptrdiff_t(at), moving);
      std::span<const CanvasLeaf> rest(leaves);
      columns_[c].root = columns_[c].root.reordered(rest);
      storeColumns();
      arrangeColumns();
      changed();
      return true;
    }
  }

  // Otherwise the pane becomes a column of its own, before a column whose
  // top pane is the anchor.
  if (before) {
    // A new column can't be put in the middle of another one, so an anchor that isn't a top pane
    // is refused, before anything has been changed.
    bool top = false;
    for (size_t i = 0; i < target.columns_.size() && !top; ++i) top = target.paneViews(i).front() == before;
    if (!top) return false;
  }
  const bool alone = columns_[c].root.isLeaf();
  // A lone pane takes its whole column along, width included. A pane leaving a stack starts a
  // column at its present width, raised to the minimum if narrower.
  CanvasColumn moving = alone ? columns_[c]
                              : CanvasColumn(std::max(leafView->frame().size.width, CanvasColumn::kMinimumWidth),
                                             found->leaf, false);
  // Holds the view while its leaf goes from one tree to another.
  const std::shared_ptr<View> keep = leafView->shared_from_this();
  if (alone) {
    columns_.erase(columns_.begin() + ptrdiff_t(c));
  } else {
    // The column is a split here, so at least one pane remains after the removal.
    columns_[c].root = *canvasStackRemoving(columns_[c].root, leafView);
  }
  storeColumns();
  // The index is found after the removal, since on the same canvas that shifts the columns. For
  // columns A B C, moving A before C leaves B C, finds index 1 and gives B A C.
  size_t index = target.columns_.size();
  if (before) {
    for (size_t i = 0; i < target.columns_.size(); ++i) {
      if (target.paneViews(i).front() == before) index = i;
    }
  }
  index = std::min(index, target.columns_.size());
  // The place decides pinning and overrides a flag carried over from the old column. With two
  // pinned columns, index 1 becomes pinned and index 2 doesn't. The count has to be read before
  // the insertion.
  moving.pinned = index < target.pinnedCount();
  target.columns_.insert(target.columns_.begin() + ptrdiff_t(index), std::move(moving));
  target.storeColumns();
  if (auto* panelView = dynamic_cast<CanvasPanelView*>(leafView)) panelView->setCanvas(&target);
  if (auto* preview = dynamic_cast<CanvasPreviewPane*>(leafView)) target.adopt(*preview);
  arrangeColumns();
  // On a move within one canvas both names mean the same object, which is then arranged and
  // announced only once.
  if (&target != this) {
    target.arrangeColumns();
    target.changed();
  }
  changed();
  return true;
}

}  // namespace orvane

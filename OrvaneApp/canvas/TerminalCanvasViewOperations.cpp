// The operations that change which panes the canvas holds and where:
// adding, splitting, stacking, removing, resizing, equalising, pinning and
// moving columns, and who takes the focus when a pane goes away.
#include <algorithm>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "platform/appkit/Window.h"

namespace orvane {

using platform::View;

// Wraps a terminal in a panel that points back at this canvas. The frame starts empty, as
// appendColumn and stack run arrangeColumns once the panel is in a column.
std::shared_ptr<CanvasPanelView> TerminalCanvasView::panel(std::shared_ptr<CanvasTerminalPane> terminal) {
  auto made = std::make_shared<CanvasPanelView>(std::move(terminal), platform::Rect{});
  made->setCanvas(this);
  return made;
}

void TerminalCanvasView::adopt(CanvasPreviewPane& preview) {
  // The preview ends up inside this canvas's columns, so its callbacks hold the canvas weakly; a
  // strong pointer would keep the two alive in a cycle. With no canvas left they answer false or
  // do nothing. The pane is captured as a plain pointer, since it is the one the callbacks are
  // handed to.
  const std::weak_ptr<TerminalCanvasView> weak = std::static_pointer_cast<TerminalCanvasView>(weak_from_this().lock());
  CanvasPreviewPane* pane = &preview;
  preview.setHolder({
      .canvas = weak,
      .sees = [weak, pane] {
        const auto canvas = weak.lock();
        return canvas && canvas->sees(*pane);
      },
      .focuses = [weak, pane] {
        const auto canvas = weak.lock();
        return canvas && canvas->focusedPane().get() == pane;
      },
      .changed = [weak] {
        const auto canvas = weak.lock();
        if (!canvas) return;
        canvas->setNeedsControlsUpdate();
        canvas->changed();
      },
      .reveal = [weak, pane] {
        const auto canvas = weak.lock();
        if (canvas && !canvas->isRestoringNavigatorFocus()) canvas->reveal(pane);
      },
      .panScroll = [weak](const platform::ScrollEvent& event) {
        const auto canvas = weak.lock();
        return canvas && canvas->panScrollOverPane(event);
      },
  });
}

bool TerminalCanvasView::sees(const CanvasPreviewPane& preview) const {
  if (!window() || !window()->isVisible() || isHiddenOrHasHiddenAncestor() || hidesTerminals()) return false;
  // Membership is tested by address, so a preview that was taken out of the columns but still
  // carries these callbacks is told it is not seen.
  const auto previews = previewPanes();
  if (std::find(previews.begin(), previews.end(), &preview) == previews.end()) return false;
  return isOnScreen(preview);
}

namespace {

// Inside the pinned run a new column joins it; at its end or later not.
size_t insertionIndex(std::optional<size_t> at, size_t count) { return std::min(at.value_or(count), count); }

}  // namespace

void TerminalCanvasView::appendColumn(std::shared_ptr<CanvasTerminalPane> terminal, double width,
                                      std::optional<size_t> at) {
  // The index is settled before the insertion, and pinnedCount() below still counts the old
  // columns. With two pinned columns, 0 or 1 gives a pinned column, 2 an unpinned one. An unpinned
  // column inside the run would break the rule that pinned columns stand together at the front.
  const size_t index = insertionIndex(at, columns_.size());
  CanvasColumn column(CanvasColumn::clampWidth(width), CanvasLeaf::pane(panel(std::move(terminal))),
                      index < pinnedCount());
  columns_.insert(columns_.begin() + ptrdiff_t(index), std::move(column));
  storeColumns();
  arrangeColumns();
  // Listeners are told last, when the columns are already stored and arranged.
  changed();
}

void TerminalCanvasView::appendPreview(std::shared_ptr<CanvasPreviewPane> preview, double width,
                                       std::optional<size_t> at, bool notifying) {
  // Adopting comes first because the pointer is moved into the leaf below and is empty afterwards.
  adopt(*preview);
  const size_t index = insertionIndex(at, columns_.size());
  CanvasColumn column(CanvasColumn::clampWidth(width), CanvasLeaf::preview(std::move(preview)), index < pinnedCount());
  columns_.insert(columns_.begin() + ptrdiff_t(index), std::move(column));
  storeColumns();
  arrangeColumns();
  // With notifying false the columns are stored and arranged but nobody is told; announcing the
  // change is then up to the caller.
  if (notifying) changed();
}

// Does nothing when the canvas is full or when beside lies in no column. Beside column 2, left
// inserts at 2 and pushes that column to 3, while right inserts at 3. Right of the last pinned
// column is already outside the run, so that column comes out unpinned.
void TerminalCanvasView::addColumn(std::shared_ptr<CanvasTerminalPane> terminal, const View* beside, bool right,
                                   double width, bool selecting) {
  if (isFull()) return;
  const auto index = columnIndexContaining(beside);
  if (!index) return;
  // The reference is taken before the pointer is moved away; the panel in the new column keeps the
  // terminal alive for selectPane.
  CanvasTerminalPane& added = *terminal;
  appendColumn(std::move(terminal), width, *index + (right ? 1 : 0));
  if (selecting) selectPane(added);
}

size_t TerminalCanvasView::indexAfterFocusedColumn() const {
  const auto focused = focusedColumnIndex();
  return focused ? *focused + 1 : columns_.size();
}

// Finds a pane's place in its column's tree. A terminal is not a leaf itself, its panel is, so it
// is looked up through location(); a preview is its own leaf. The leaf comes back as a CanvasStack
// node, ready to be put into a new split. Null, other views and panes of another canvas give
// nullopt.
std::optional<TerminalCanvasView::LeafLocation> TerminalCanvasView::leaf(const View* pane) const {
  if (const auto* terminal = dynamic_cast<const CanvasTerminalPane*>(pane)) {
    const auto at = location(terminal);
    if (!at) return std::nullopt;
    const CanvasLeaf* found = canvasStackFind(columns_[at->column].root, at->panel);
    if (!found) return std::nullopt;
    return LeafLocation{at->column, CanvasStack(*found)};
  }
  if (const auto* preview = dynamic_cast<const CanvasPreviewPane*>(pane)) {
    const auto column = columnIndexContaining(preview);
    if (!column) return std::nullopt;
    return LeafLocation{*column, CanvasStack(*canvasStackFind(columns_[*column].root, preview))};
  }
  return std::nullopt;
}

bool TerminalCanvasView::canSplit(const View* pane) const {
  if (isFull()) return false;
  const auto found = leaf(pane);
  if (!found) return false;
  // A split pushes both the old and the new pane one level down, so a leaf already at the limit is
  // refused while a shallower leaf of the same column may still be split.
  const auto depth = canvasStackDepth(columns_[found->column].root, canvasStackLeafView(found->leaf));
  return depth && *depth < kMaximumPaneDepth;
}

void TerminalCanvasView::split(std::shared_ptr<CanvasTerminalPane> terminal, const View* beside, bool above,
                               double share, bool selecting) {
  // stack() returns silently when beside is not found. Checking here first keeps selectPane from
  // being called for a pane that never entered the canvas.
  if (!canSplit(beside)) return;
  CanvasTerminalPane& added = *terminal;
  stack(CanvasStack(CanvasLeaf::pane(panel(std::move(terminal)))), beside, above, share);
  if (selecting) selectPane(added);
}

// Puts a split of beside's leaf and the new leaf where beside's leaf was. A node that is itself a
// split is refused, and so is a beside that is not in this canvas.
void TerminalCanvasView::stack(const CanvasStack& node, const View* beside, bool above, double share) {
  const auto found = leaf(beside);
  if (!found || !node.isLeaf()) return;
  // The clamp leaves both panes at least a hundredth of the height. A split's ratio belongs to its
  // upper pane: share 0.3 above gives ratio 0.3, share 0.3 below gives 0.7, and share 1.5 below
  // becomes 0.99 and gives 0.01.
  const double s = std::min(std::max(share, 0.01), 0.99);
  // The new pane gets the share s of the pane's height either way.
  const CanvasStack replacement =
      above ? CanvasStack::split(s, node, found->leaf) : CanvasStack::split(1 - s, found->leaf, node);
  CanvasColumn& column = columns_[found->column];
  column.root = canvasStackReplacing(column.root, canvasStackLeafView(found->leaf), replacement);
  storeColumns();
  arrangeColumns();
  changed();
}

void TerminalCanvasView::stackPreview(std::shared_ptr<CanvasPreviewPane> preview, const View* beside, bool above,
                                      double share, bool selecting) {
  // Tested before adopt(), so a refused preview is not tied to this canvas.
  if (!canSplit(beside)) return;
  adopt(*preview);
  CanvasPreviewPane& added = *preview;
  stack(CanvasStack(CanvasLeaf::preview(std::move(preview))), beside, above, share);
  if (selecting) selectPane(added);
}

namespace {

// The pane before this one in the canvas, or the second for the first.
View* neighbourInOrder(const std::vector<View*>& all, const View* pane) {
  const auto found = std::find(all.begin(), all.end(), pane);
  // An unknown pane or a list of one has no neighbour; this also guards all[1] below.
  if (found == all.end() || all.size() < 2) return nullptr;
  return found == all.begin() ? all[1] : *(found - 1);
}

}  // namespace

// Chooses who takes over from a pane, and must run while the pane is still in the tree. With a
// above a split of b and c, removing a gives b, the top of its sibling; removing c gives b, the
// bottom of its sibling. A pane alone in its column has no parent split and falls back to the
// canvas order.
platform::View* TerminalCanvasView::successor(const View* pane, const View* leafView, size_t column) const {
  if (const auto parent = canvasStackParentSplit(columns_[column].root, leafView)) {
    const auto views = canvasStackPaneViews(parent->sibling);
    // The neighbour on the other side of the divider that disappears.
    return parent->first ? views.front() : views.back();
  }
  return neighbourInOrder(paneViews(), pane);
}

// Takes a terminal out and shuts it down. It returns false and changes nothing for a pane that is
// not here or is the canvas's only one. The successor and the focus are read first, since both
// depend on the tree as it was.
bool TerminalCanvasView::remove(CanvasTerminalPane* terminal) {
  const auto all = paneViews();
  if (all.size() < 2 || std::find(all.begin(), all.end(), terminal) == all.end()) return false;
  const auto at = location(terminal);
  if (!at) return false;
  View* next = successor(terminal, at->panel, at->column);
  if (!next) next = neighbourInOrder(all, terminal);
  const CanvasHostCalls* host = hostCalls();
  // In the selected workspace the host knows the real focus. Elsewhere the canvas's remembered
  // pane counts, and having none counts as a yes, so that the successor becomes the remembered
  // one.
  const bool hadFocus = isSelectedWorkspace() ? host->focusedTerminal() == terminal
                                              : (!focusedPane() || focusedPane().get() == terminal);
  // Empty when the panel was the column's only leaf, in which case the whole column goes.
  const auto tree = canvasStackRemoving(columns_[at->column].root, at->panel);
  // The panel may be the last owner of the terminal's view.
  const std::shared_ptr<View> keep = at->panel->shared_from_this();
  terminal->shutdown();
  at->panel->removeFromSuperview();
  if (tree) {
    columns_[at->column].root = *tree;
  } else {
    columns_.erase(columns_.begin() + ptrdiff_t(at->column));
  }
  storeColumns();
  arrangeColumns();
  // handFocus may reveal the pane, so it waits until the remaining columns have been arranged.
  if (hadFocus) handFocus(next);
  changed();
  return true;
}

// Unlike remove(), this accepts the last pane and can leave the canvas empty. With closing false
// the preview leaves the columns but is not closed.
void TerminalCanvasView::removePreview(CanvasPreviewPane* preview, bool closing) {
  const auto column = columnIndexContaining(preview);
  if (!column) return;
  const bool hadFocus = focusedPane().get() == preview;
  View* next = successor(preview, preview, *column);
  const std::shared_ptr<View> keep = preview->shared_from_this();
  const auto tree = canvasStackRemoving(columns_[*column].root, preview);
  if (tree) {
    columns_[*column].root = *tree;
  } else {
    columns_.erase(columns_.begin() + ptrdiff_t(*column));
  }
  storeColumns();
  if (closing) preview->close();
  preview->removeFromSuperview();
  // The removed preview must not remain the focused pane while the columns are arranged; if there
  // is no successor, the focus stays empty.
  if (hadFocus) setFocusedPane(nullptr);
  arrangeColumns();
  if (hadFocus && next) handFocus(next);
  changed();
}

// Remembers the pane, and only in the selected workspace also gives it the host's focus and
// reveals it, so a canvas in the background doesn't pull the focus away. Null fails both casts and
// is ignored, which lets remove() pass its successor unchecked.
void TerminalCanvasView::handFocus(View* pane) {
  if (!dynamic_cast<CanvasTerminalPane*>(pane) && !dynamic_cast<CanvasPreviewPane*>(pane)) return;
  setFocusedPane(pane);
  if (!isSelectedWorkspace()) return;
  if (const CanvasHostCalls* host = hostCalls()) host->focus(*pane);
  reveal(pane);
}

// Looks upwards in the pane's own column first, then downwards, then at the bottom terminal of
// each column to the left, nearest first. Failing that it gives the canvas's first terminal, or
// null when there is none. In a column of a, preview q and b, the answer for q is a.
CanvasTerminalPane* TerminalCanvasView::nearestTerminal(const View* pane) const {
  if (const auto* terminal = dynamic_cast<const CanvasTerminalPane*>(pane)) return const_cast<CanvasTerminalPane*>(terminal);
  const auto all = terminalPanes();
  const auto first = all.empty() ? nullptr : all.front();
  const auto column = columnIndexContaining(pane);
  if (!column) return first;
  const auto views = paneViews(*column);
  const auto at = std::find(views.begin(), views.end(), pane) - views.begin();
  // Counts down from the row above the pane to row 0; for a top pane the loop doesn't run.
  for (auto k = at; k-- > 0;) {
    if (auto* t = dynamic_cast<CanvasTerminalPane*>(views[size_t(k)])) return t;
  }
  for (size_t k = size_t(at) + 1; k < views.size(); ++k) {
    if (auto* t = dynamic_cast<CanvasTerminalPane*>(views[k])) return t;
  }
  for (size_t left = *column; left-- > 0;) {
    const auto panels = canvasStackPanels(columns_[left].root);
    if (!panels.empty()) return &panels.back()->terminal();
  }
  return first;
}

// Vertical speaks of the divider: true changes the column's width, false moves the pane's share of
// the height. A pane without a split to resize returns early, with nothing stored or announced.
void TerminalCanvasView::resize(const View* pane, bool vertical, double delta) {
  const auto found = leaf(pane);
  if (!found) return;
  CanvasColumn& column = columns_[found->column];
  if (vertical) {
    column.width = CanvasColumn::clampWidth(column.width + delta);
  } else {
    auto resized = canvasStackResized(column.root, canvasStackLeafView(found->leaf), delta, stackHeight(), gap());
    if (!resized) return;
    column.root = std::move(*resized);
  }
  storeColumns();
  // flashingResize measures the panes before and after this call, so arranging has to happen
  // inside it. Changing the columns earlier is fine, as the frames are still the old ones.
  flashingResize([this] {
    arrangeColumns();
    changed();
  });
}

void TerminalCanvasView::equalizeSplits() {
  // Only the split ratios change; column widths stay as they are.
  for (CanvasColumn& column : columns_) column.root = column.root.equalized(stackHeight(), gap());
  storeColumns();
  flashingResize([this] {
    arrangeColumns();
    changed();
  });
}

void TerminalCanvasView::setPinned(bool pinned, size_t index) {
  if (index >= columns_.size() || columns_[index].pinned == pinned) return;
  CanvasColumn column = columns_[index];
  // The column is taken out before pinnedCount() is asked, so the count covers only the others.
  // Unpinning the first of three pinned columns leaves two and puts it back at index 2, right
  // behind them.
  columns_.erase(columns_.begin() + ptrdiff_t(index));
  column.pinned = pinned;
  // A newly pinned column ends the pinned run; an unpinned one follows it.
  const size_t at = pinnedCount();
  // Collected now because the column is moved away in the next step.
  const auto views = canvasStackPaneViews(column.root);
  columns_.insert(columns_.begin() + ptrdiff_t(at), std::move(column));
  storeColumns();
  arrangeColumns();
  View* focused = focusedPane().get();
  if (!pinned && focused && std::find(views.begin(), views.end(), focused) != views.end()) reveal(focused);
  changed();
}

void TerminalCanvasView::togglePinFocusedColumn() {
  const auto focused = focusedColumnIndex();
  if (focused) setPinned(!columns_[*focused].pinned, *focused);
}

bool TerminalCanvasView::moveColumn(size_t from, size_t to) {
  if (from >= columns_.size() || to >= columns_.size() || from == to) return false;
  // Moves stay within the pinned or the unpinned columns, which keeps the pinned run whole.
  if (columns_[from].pinned != columns_[to].pinned) return false;
  const CanvasHostCalls* host = hostCalls();
  View* focused = host ? host->focusedPane() : nullptr;
  CanvasColumn column = columns_[from];
  const auto views = canvasStackPaneViews(column.root);
  columns_.erase(columns_.begin() + ptrdiff_t(from));
  // to is the final index and needs no correction for the erase: moving 0 to 2 in a, b, c leaves
  // b, c and then gives b, c, a.
  columns_.insert(columns_.begin() + ptrdiff_t(to), std::move(column));
  storeColumns();
  arrangeColumns();
  if (focused && std::find(views.begin(), views.end(), focused) != views.end()) reveal(focused);
  changed();
  return true;
}

void TerminalCanvasView::moveFocusedColumn(long by) {
  const auto focused = focusedColumnIndex();
  if (!focused) return;
  const long to = long(*focused) + by;
  // A negative target would turn into a huge size_t, so it stops here; one past the end is refused
  // by moveColumn.
  if (to >= 0) moveColumn(*focused, size_t(to));
}

bool TerminalCanvasView::canMoveFocusedColumn(long by) const {
  const auto focused = focusedColumnIndex();
  if (!focused) return false;
  const long to = long(*focused) + by;
  // The same range and pinned-run tests as in moveColumn, answered without moving anything.
  return to >= 0 && size_t(to) < columns_.size() && columns_[size_t(to)].pinned == columns_[*focused].pinned;
}

}  // namespace orvane

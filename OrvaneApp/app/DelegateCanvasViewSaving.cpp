// The delegate's face of a canvas in the saved session, the close history
// and layout documents: the canvas's own saved records turned into the
// session's, and back, for capture, rebuilding a saved column, putting a
// reopened pane back where it was and rearranging its panes at once.
#include <algorithm>

#include "OrvaneApp/app/DelegateCanvasView.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

namespace {

TerminalSession::Pane sessionPane(const CanvasSavedPane& saved) {
  if (const auto* t = std::get_if<CanvasSavedPane::Terminal>(&saved.content))
    return {TerminalSession::Terminal{t->directory, t->name, t->title, t->id, t->zoom}};
  if (const auto* p = std::get_if<CanvasSavedPane::Preview>(&saved.content))
    return {TerminalSession::Preview{p->url, p->name, p->id, p->zoom, p->root, p->background}};
  // Reached only when the content is neither a terminal nor a preview. std::get throws
  // std::bad_variant_access for anything but a split, so a new kind of pane needs a branch of its
  // own above.
  const auto& s = std::get<CanvasSavedPane::Split>(saved.content);
  // Both children are dereferenced unchecked, so a split must have two; the recursion ends at the
  // leaves.
  return {TerminalSession::Split{s.ratio, sessionPane(*s.first), sessionPane(*s.second)}};
}

// The reverse of sessionPane(), with the same fields in the same order. A field added to one must
// be added to the other, or it is lost between saving and rebuilding.
CanvasSavedPane canvasPane(const TerminalSession::Pane& saved) {
  if (const auto* t = saved.terminal()) return {CanvasSavedPane::Terminal{t->directory, t->name, t->title, t->id, t->zoom}};
  if (const auto* p = saved.preview())
    return {CanvasSavedPane::Preview{p->url, p->name, p->id, p->zoom, p->root, p->background}};
  const auto& s = *saved.split();
  return CanvasSavedPane::split(s.ratio, canvasPane(*s.first), canvasPane(*s.second));
}

std::shared_ptr<TerminalView> heldTerminalView(const std::shared_ptr<DelegatePane>& pane) {
  return std::dynamic_pointer_cast<TerminalView>(pane);
}

// None when a leaf has no view of its own.
std::shared_ptr<const WorkspaceArrangedPane> arranged(const DelegateCanvas::ArrangedPane& node) {
  // A node counts as a split only with both children; with one or none it is a leaf and `pane` is
  // used.
  if (!node.first || !node.second) {
    auto view = heldPaneView(node.pane);
    return view ? WorkspaceArrangedPane::pane(std::move(view)) : nullptr;
  }
  auto first = arranged(*node.first);
  auto second = arranged(*node.second);
  // One leaf without a view voids every split above it, so a partial tree is never returned.
  if (!first || !second) return nullptr;
  return WorkspaceArrangedPane::split(node.ratio, std::move(first), std::move(second));
}

}  // namespace

// Always gives a value, even for a canvas with no columns, which yields an empty column list.
std::optional<TerminalSession::Canvas> DelegateCanvasView::savedCanvas() const {
  const CanvasSavedCanvas saved = canvas_.savedCanvas();
  TerminalSession::Canvas canvas;
  canvas.viewportX = saved.viewportX;
  canvas.swipeToPan = saved.swipeToPan;
  for (const CanvasSavedColumn& column : saved.columns)
    canvas.columns.push_back({column.width, sessionPane(column.layout), column.pinned});
  return canvas;
}

void DelegateCanvasView::appendSaved(const TerminalSession::Canvas::Column& column, const PaneMaker& makePane,
                                     const PreviewMaker& makePreview) {
  const auto terminal = [&](const std::string& directory,
                            const std::optional<CanvasUUID>& id) -> std::shared_ptr<CanvasTerminalPane> {
    TerminalSession::Terminal saved;
    saved.directory = directory;
    saved.id = id;
    return heldTerminalView(makePane(saved));
  };
  const auto preview = [&](const std::string& url,
                           const std::optional<CanvasUUID>& id) -> std::shared_ptr<CanvasPreviewPane> {
    TerminalSession::Preview saved;
    saved.url = url;
    saved.id = id;
    // The view behind the face is what must be a CanvasPreviewPane, so the handle is taken first
    // and cast after; a view of another type gives null.
    return std::dynamic_pointer_cast<CanvasPreviewPane>(heldPaneView(makePreview(saved)));
  };
  // A saved column with no pinned value counts as unpinned.
  canvas_.appendSaved(canvasPane(column.layout), column.width, column.pinned.value_or(false), terminal, preview);
}

std::optional<CanvasPlace> DelegateCanvasView::closedPlace(DelegatePane& pane) const {
  const platform::View* view = paneView(pane);
  const auto record = view != nullptr ? canvas_.closedPlace(view) : std::nullopt;
  // Covers both a pane with no view and a canvas that returned no record.
  if (!record) return std::nullopt;
  CanvasPlace place{static_cast<int64_t>(record->column), record->width, std::nullopt, record->pinned};
  if (record->split) place.split = CanvasPlace::Split{record->split->ratio, record->split->first, record->split->sibling};
  return place;
}

bool DelegateCanvasView::rearrange(const std::vector<ArrangedColumn>& columns) {
  std::vector<WorkspaceArrangedColumn> request;
  for (const ArrangedColumn& column : columns) {
    auto tree = column.tree ? arranged(*column.tree) : nullptr;
    // The canvas is called only after every tree is built, so a bad third column leaves the first
    // two unapplied as well.
    if (!tree) return false;
    request.push_back({column.width, std::move(tree), column.pinned});
  }
  return canvas_.rearrange(request);
}

void DelegateCanvasView::restore(std::shared_ptr<DelegatePane> pane, const CanvasPlace& place) {
  auto view = heldPaneView(pane);
  if (!view) return;
  CanvasPlaceRecord record;
  // The canvas clamps the column, so the history's "after every column"
  // (the largest integer) is its end.
  record.column = static_cast<size_t>(std::max<int64_t>(place.column, 0));
  record.width = place.width;
  record.pinned = place.pinned;
  if (place.split) record.split = CanvasPlaceRecord::Split{place.split->ratio, place.split->first, place.split->sibling};
  canvas_.restore(std::move(view), record);
}

}  // namespace orvane

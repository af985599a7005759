/*
 * These functions let a canvas work on a column's split tree by view pointer, while the generic
 * tree does the structural work. Most of the operations that take a view first look up its leaf
 * and then pass that leaf to the tree; an absent view gives an unchanged tree or an empty result.
 * Others walk the leaves to collect views, panels, previews or identifiers. The rest place the
 * views on screen and turn a tree into its saved form, leaving out zoom factors that count as 1.
 */
#include "OrvaneApp/canvas/CanvasLeaf.h"

#include <cmath>

namespace orvane {

// The pointer is borrowed from the leaf's shared pointer, and is null when the leaf holds a
// preview. Callers use that null to tell the two kinds apart.
CanvasPanelView* CanvasLeaf::panel() const {
  const auto* panel = std::get_if<std::shared_ptr<CanvasPanelView>>(&content);
  return panel ? panel->get() : nullptr;
}

CanvasPreviewPane* CanvasLeaf::previewView() const {
  const auto* preview = std::get_if<std::shared_ptr<CanvasPreviewPane>>(&content);
  return preview ? preview->get() : nullptr;
}

platform::View* CanvasLeaf::view() const {
  if (CanvasPanelView* p = panel()) return p;
  return previewView();
}

// Differs from view() for terminals only: this gives the terminal inside the panel, which
// canvasStackFind does not match.
platform::View* CanvasLeaf::paneView() const {
  if (CanvasPanelView* p = panel()) return &p->terminal();
  return previewView();
}

CanvasUUID CanvasLeaf::paneID() const {
  if (CanvasPanelView* p = panel()) return p->terminal().terminalID();
  // A leaf without a panel is taken to hold a preview, so the pointer inside the leaf must not be
  // null.
  return previewView()->previewID();
}

// Compares addresses of leaf views, so the result is null for a terminal inside a panel as well as
// for a view of another tree.
const CanvasLeaf* canvasStackFind(const CanvasStack& tree, const platform::View* view) {
  return tree.findLeaf([view](const CanvasLeaf& leaf) { return leaf.view() == view; });
}

std::optional<int> canvasStackDepth(const CanvasStack& tree, const platform::View* view) {
  const CanvasLeaf* leaf = canvasStackFind(tree, view);
  return leaf ? tree.depth(*leaf) : std::nullopt;
}

CanvasStack canvasStackReplacing(const CanvasStack& tree, const platform::View* view, const CanvasStack& subtree) {
  const CanvasLeaf* leaf = canvasStackFind(tree, view);
  return leaf ? tree.replacing(*leaf, subtree) : tree;
}

std::optional<CanvasStack> canvasStackRemoving(const CanvasStack& tree, const platform::View* view) {
  const CanvasLeaf* leaf = canvasStackFind(tree, view);
  // The unchanged tree is wrapped explicitly so that an empty result keeps a single meaning: the
  // last leaf was removed.
  return leaf ? tree.removing(*leaf) : std::optional<CanvasStack>(tree);
}

std::optional<CanvasStack::ParentSplit> canvasStackParentSplit(const CanvasStack& tree, const platform::View* view) {
  const CanvasLeaf* leaf = canvasStackFind(tree, view);
  return leaf ? tree.parentSplit(*leaf) : std::nullopt;
}

std::optional<CanvasStack> canvasStackResized(const CanvasStack& tree, const platform::View* view, double delta,
                                              double height, double gap) {
  const CanvasLeaf* leaf = canvasStackFind(tree, view);
  return leaf ? tree.resized(*leaf, delta, height, gap) : std::nullopt;
}

platform::View* canvasStackLeafView(const CanvasStack& tree) {
  // Only a tree that is a single leaf has a view to return; a split gives null.
  auto leaf = tree.single();
  return leaf ? leaf->view() : nullptr;
}

std::vector<platform::View*> canvasStackViews(const CanvasStack& tree) {
  std::vector<platform::View*> out;
  tree.forEachLeaf([&](const CanvasLeaf& leaf) { out.push_back(leaf.view()); });
  return out;
}

// The append functions add to the end without clearing, so one vector can gather the panes of
// several trees. The versions that return a vector start from an empty one.
void canvasStackAppendPaneViews(const CanvasStack& tree, std::vector<platform::View*>& out) {
  tree.forEachLeaf([&](const CanvasLeaf& leaf) { out.push_back(leaf.paneView()); });
}

void canvasStackAppendPanels(const CanvasStack& tree, std::vector<CanvasPanelView*>& out) {
  tree.forEachLeaf([&](const CanvasLeaf& leaf) {
    if (CanvasPanelView* panel = leaf.panel()) out.push_back(panel);
  });
}

void canvasStackAppendPreviews(const CanvasStack& tree, std::vector<CanvasPreviewPane*>& out) {
  tree.forEachLeaf([&](const CanvasLeaf& leaf) {
    if (CanvasPreviewPane* preview = leaf.previewView()) out.push_back(preview);
  });
}

std::vector<platform::View*> canvasStackPaneViews(const CanvasStack& tree) {
  std::vector<platform::View*> out;
  canvasStackAppendPaneViews(tree, out);
  return out;
}

std::vector<CanvasPanelView*> canvasStackPanels(const CanvasStack& tree) {
  std::vector<CanvasPanelView*> out;
  canvasStackAppendPanels(tree, out);
  return out;
}

std::vector<CanvasPreviewPane*> canvasStackPreviews(const CanvasStack& tree) {
  std::vector<CanvasPreviewPane*> out;
  canvasStackAppendPreviews(tree, out);
  return out;
}

std::vector<CanvasUUID> canvasStackPaneIDs(const CanvasStack& tree) {
  std::vector<CanvasUUID> out;
  tree.forEachLeaf([&](const CanvasLeaf& leaf) { out.push_back(leaf.paneID()); });
  return out;
}

std::optional<CanvasStack> canvasStackReplacingSubtree(const CanvasStack& tree, std::span<const CanvasUUID> ids,
                                                       const std::function<CanvasStack(const CanvasStack&)>& replace) {
  // The tree itself knows nothing of pane identifiers, so it is handed a function that reads one
  // from each leaf. The replacement is built from the subtree that matched.
  return tree.replacingSubtree(ids, [](const CanvasLeaf& leaf) { return leaf.paneID(); }, replace);
}

platform::Rect canvasStackExtent(const CanvasStack& tree) {
  platform::Rect extent;
  // The first frame is taken as it is, so the default rectangle never enters the union and cannot
  // stretch it. A gap between two leaves is covered by the result.
  bool first = true;
  tree.forEachLeaf([&](const CanvasLeaf& leaf) {
    const platform::Rect frame = leaf.view()->frame();
    extent = first ? frame : extent.unionWith(frame);
    first = false;
  });
  return extent;
}

void canvasStackPlace(const CanvasStack& tree, platform::Rect rect, double gap) {
  for (const auto& [leaf, frame] : tree.frames(rect, gap)) {
    platform::View* view = leaf.view();
    // The order matters: the frame is set first, then layout passes the size on to the terminal
    // inside the panel, and only then is the terminal's surface resized to it. Previews need no
    // such last step.
    view->setFrame(frame);
    view->layout();
    if (CanvasPanelView* panel = leaf.panel()) panel->terminal().resizeSurface(false);
  }
}

double canvasZoomNormalized(std::optional<double> zoom) {
  // A factor out of range is dropped, not clamped: 25 becomes 1, not 20, while 0.05 and 20
  // themselves are kept. NaN needs the finite check, as it would slip through every comparison. A
  // factor of 1.0004 also becomes 1.
  if (!zoom || !std::isfinite(*zoom) || *zoom < 0.05 || *zoom > 20 || std::abs(*zoom - 1) <= 0.0005) return 1;
  return *zoom;
}

std::optional<double> canvasZoomSaved(double zoom) {
  const double normalized = canvasZoomNormalized(zoom);
  if (std::abs(normalized - 1) <= 0.0005) return std::nullopt;
  return normalized;
}

CanvasSavedPane canvasStackSaved(const CanvasStack& tree) {
  // The recursion comes through here for every subtree, so each level reads its ratio from a
  // savable copy, never from the live tree.
  const CanvasStack savable = tree.savable();
  if (const auto* split = savable.asSplit()) {
    return CanvasSavedPane::split(split->ratio, canvasStackSaved(split->first), canvasStackSaved(split->second));
  }
  // A tree that is not a split is a single leaf, so there is a value to read. The copied leaf
  // shares ownership of its view while the fields are read.
  const CanvasLeaf leaf = *savable.single();
  if (CanvasPanelView* panel = leaf.panel()) {
    const CanvasTerminalPane& t = panel->terminal();
    return {CanvasSavedPane::Terminal{t.workingDirectory(), t.alias(), t.customTitle(), t.terminalID(),
                                      canvasZoomSaved(t.zoomFactor())}};
  }
  const CanvasPreviewPane& p = *leaf.previewView();
  return {CanvasSavedPane::Preview{p.url(), p.alias(), p.previewID(), canvasZoomSaved(p.zoomFactor()), p.savedReadRoot(),
                                   p.savedBackground()}};
}

}  // namespace orvane

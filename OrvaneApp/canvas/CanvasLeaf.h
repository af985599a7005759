// The leaf of a canvas column's split tree: a terminal in its panel, or a
// preview shown without one. Inside a live canvas a leaf is found by the
// identity of its leaf view (the panel, or the preview itself), never by
// an identifier; identifiers describe panes apart from their views.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/canvas/PaneStack.h"
#include "OrvaneApp/preview/CanvasPreviewPane.h"

namespace orvane {

// One column's tree in the saved session.
struct CanvasSavedPane {
  struct Terminal {
    std::string directory;
    std::optional<std::string> name;
    std::optional<std::string> title;
    std::optional<CanvasUUID> id;
    std::optional<double> zoom;
  };
  struct Preview {
    std::string url;
    std::optional<std::string> name;
    std::optional<CanvasUUID> id;
    std::optional<double> zoom;
    std::optional<std::string> root;
    std::optional<std::string> background;
  };
  struct Split {
    double ratio;
    std::shared_ptr<const CanvasSavedPane> first;
    std::shared_ptr<const CanvasSavedPane> second;
  };
  std::variant<Terminal, Preview, Split> content;

  static CanvasSavedPane split(double ratio, CanvasSavedPane first, CanvasSavedPane second) {
    return {Split{ratio, std::make_shared<const CanvasSavedPane>(std::move(first)),
                  std::make_shared<const CanvasSavedPane>(std::move(second))}};
  }
};

// Pane zoom factors: an invalid or nearly-1 factor is 1, and 1 is not
// stored.
double canvasZoomNormalized(std::optional<double> zoom);
std::optional<double> canvasZoomSaved(double zoom);

struct CanvasLeaf {
  enum class Kind { pane = 0, preview = 1 };

  std::variant<std::shared_ptr<CanvasPanelView>, std::shared_ptr<CanvasPreviewPane>> content;

  static CanvasLeaf pane(std::shared_ptr<CanvasPanelView> panel) { return {std::move(panel)}; }
  static CanvasLeaf preview(std::shared_ptr<CanvasPreviewPane> preview) { return {std::move(preview)}; }

  Kind kind() const { return Kind(content.index()); }
  CanvasPanelView* panel() const;
  CanvasPreviewPane* previewView() const;
  // The stored view: what the tree finds a leaf by and what gets its frame.
  platform::View* view() const;
  // The view that stands for the pane elsewhere: the terminal, or the
  // preview.
  platform::View* paneView() const;
  CanvasUUID paneID() const;

  friend bool operator==(const CanvasLeaf& a, const CanvasLeaf& b) {
    return a.content.index() == b.content.index() && a.view() == b.view();
  }
};

using CanvasStack = PaneStack<CanvasLeaf>;

// Operations of a canvas tree that take views; a leaf is found by its
// leaf view.
const CanvasLeaf* canvasStackFind(const CanvasStack& tree, const platform::View* view);
inline bool canvasStackContains(const CanvasStack& tree, const platform::View* view) {
  return canvasStackFind(tree, view) != nullptr;
}
std::optional<int> canvasStackDepth(const CanvasStack& tree, const platform::View* view);
CanvasStack canvasStackReplacing(const CanvasStack& tree, const platform::View* view, const CanvasStack& subtree);
// The tree unchanged when the view is absent; none when nothing is left.
std::optional<CanvasStack> canvasStackRemoving(const CanvasStack& tree, const platform::View* view);
std::optional<CanvasStack::ParentSplit> canvasStackParentSplit(const CanvasStack& tree, const platform::View* view);
std::optional<CanvasStack> canvasStackResized(const CanvasStack& tree, const platform::View* view, double delta,
                                              double height, double gap);
platform::View* canvasStackLeafView(const CanvasStack& tree);
std::vector<platform::View*> canvasStackViews(const CanvasStack& tree);
void canvasStackAppendPaneViews(const CanvasStack& tree, std::vector<platform::View*>& out);
void canvasStackAppendPanels(const CanvasStack& tree, std::vector<CanvasPanelView*>& out);
void canvasStackAppendPreviews(const CanvasStack& tree, std::vector<CanvasPreviewPane*>& out);
std::vector<platform::View*> canvasStackPaneViews(const CanvasStack& tree);
std::vector<CanvasPanelView*> canvasStackPanels(const CanvasStack& tree);
std::vector<CanvasPreviewPane*> canvasStackPreviews(const CanvasStack& tree);
std::vector<CanvasUUID> canvasStackPaneIDs(const CanvasStack& tree);
std::optional<CanvasStack> canvasStackReplacingSubtree(const CanvasStack& tree, std::span<const CanvasUUID> ids,
                                                       const std::function<CanvasStack(const CanvasStack&)>& replace);
// The union of the leaf views' current frames.
platform::Rect canvasStackExtent(const CanvasStack& tree);
// Gives every leaf view its frame and lays it out; terminals then send
// their new size to the engine.
void canvasStackPlace(const CanvasStack& tree, platform::Rect rect, double gap);
// The saved form, with every ratio made storable.
CanvasSavedPane canvasStackSaved(const CanvasStack& tree);

}  // namespace orvane

template <>
struct std::hash<orvane::CanvasLeaf> {
  size_t operator()(const orvane::CanvasLeaf& leaf) const {
    const size_t kind = leaf.content.index();
    return kind * 0x9e3779b97f4a7c15ull ^ std::hash<const void*>{}(leaf.view());
  }
};

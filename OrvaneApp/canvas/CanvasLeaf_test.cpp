/*
 * These tests build a small column, a fake terminal in its panel above a fake preview, and run the
 * canvas tree functions on it. The first checks that leaves are found by their leaf view and what
 * happens when a view is absent; the second checks the frames that placing hands out and the
 * replacement of a subtree by identifier.
 */
#include "OrvaneApp/canvas/CanvasLeaf.h"

#include <gtest/gtest.h>

#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"

namespace orvane {
namespace {

using platform::makeRect;

using canvas_test::FakePreview;
using canvas_test::FakeTerminal;

// Members are initialised in the order they are declared, so the terminal must stay before the
// panel, and both panes before the tree that holds them.
struct Panes {
  std::shared_ptr<FakeTerminal> terminal = std::make_shared<FakeTerminal>();
  std::shared_ptr<CanvasPanelView> panel = std::make_shared<CanvasPanelView>(terminal, platform::Rect{});
  std::shared_ptr<FakePreview> preview = std::make_shared<FakePreview>();
  CanvasStack tree = CanvasStack::split(0.5, CanvasLeaf::pane(panel), CanvasLeaf::preview(preview));
};

TEST(CanvasLeafTree, LeavesAreFoundByTheirLeafViewNotTheTerminal) {
  Panes p;
  EXPECT_TRUE(canvasStackContains(p.tree, p.panel.get()));
  EXPECT_FALSE(canvasStackContains(p.tree, p.terminal.get()));
  // Depth counts the splits above a leaf, here just the one.
  EXPECT_EQ(canvasStackDepth(p.tree, p.preview.get()), 1);
  EXPECT_EQ(canvasStackPaneViews(p.tree), (std::vector<platform::View*>{p.terminal.get(), p.preview.get()}));
  EXPECT_EQ(canvasStackPaneIDs(p.tree), (std::vector<CanvasUUID>{p.terminal->id, p.preview->id}));
  EXPECT_EQ(canvasStackPanels(p.tree), std::vector<CanvasPanelView*>{p.panel.get()});
  EXPECT_EQ(canvasStackPreviews(p.tree), std::vector<CanvasPreviewPane*>{p.preview.get()});

  // An absent view leaves the tree as it is, where the generic removal
  // would report an empty tree only for its last leaf.
  EXPECT_EQ(canvasStackRemoving(p.tree, p.terminal.get()), p.tree);
  // Removing one side dissolves the split, and the other leaf becomes the whole tree.
  EXPECT_EQ(canvasStackRemoving(p.tree, p.panel.get()), CanvasStack(CanvasLeaf::preview(p.preview)));
  EXPECT_FALSE(canvasStackParentSplit(p.tree, p.terminal.get()).has_value());
  EXPECT_EQ(canvasStackLeafView(p.tree), nullptr);
  EXPECT_NE(std::hash<CanvasLeaf>{}(CanvasLeaf::pane(p.panel)), std::hash<CanvasLeaf>{}(CanvasLeaf::preview(p.preview)));
}

TEST(CanvasLeafTree, PlacingGivesFramesAndResizesTerminalsOnly) {
  Panes p;
  canvasStackPlace(p.tree, makeRect(20, 0, 300, 410), 10);
  // The gap comes off first: (410 - 10) / 2 gives each pane 200, and the preview starts at 200 +
  // 10 = 210. The terminal's own frame starts at 0 because it is relative to the panel.
  EXPECT_EQ(p.panel->frame(), makeRect(20, 0, 300, 200));
  EXPECT_EQ(p.terminal->frame(), makeRect(0, 0, 300, 200));
  EXPECT_EQ(p.preview->frame(), makeRect(20, 210, 300, 200));
  EXPECT_EQ(p.terminal->resizes, 1);
  EXPECT_EQ(canvasStackExtent(p.tree), makeRect(20, 0, 300, 410));

  const CanvasUUID ids[] = {p.preview->id};
  const auto replaced = canvasStackReplacingSubtree(p.tree, ids, [&](const CanvasStack&) {
    return CanvasStack(CanvasLeaf::pane(p.panel));
  });
  ASSERT_TRUE(replaced);
  // The replacement ignores the subtree it is given, so the panel's view now stands in both
  // leaves.
  EXPECT_EQ(canvasStackViews(*replaced), (std::vector<platform::View*>{p.panel.get(), p.panel.get()}));
}

}  // namespace
}  // namespace orvane

/*
 * Runs a canvas with fake panes through saving, rebuilding, closing and reopening, and then
 * through rearranging and moving panes. The saving tests compare the saved form or the rebuilt
 * columns with the panes put in, and count change notices to tell loading from editing. The
 * arranging tests build a tree from live panes, hand it to the canvas and check that a refusal
 * changes nothing. Layouts are compared as lists of columns, each naming its panes from top to
 * bottom.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "OrvaneApp/canvas/ArrangeDraftOverview.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"

namespace orvane {
namespace {

using canvas_test::CanvasFixture;
using canvas_test::FakePreview;
using canvas_test::FakeTerminal;
using Layout = std::vector<std::vector<std::string>>;
using Saved = CanvasSavedPane;

// Name, title and identifier stay empty, so a test sees only the effect of the directory and the
// zoom.
Saved terminal(const std::string& directory, std::optional<double> zoom = std::nullopt) {
  return {Saved::Terminal{directory, std::nullopt, std::nullopt, std::nullopt, zoom}};
}
Saved preview(const std::string& url) { return {Saved::Preview{url, std::nullopt, std::nullopt, std::nullopt, {}, {}}}; }

// Factories that name each made pane after its directory or address.
struct Factories {
  // Holds the panes in the order of creation, so a test can also tell which requests never reached
  // a factory. The lambdas below capture this, so a Factories object must not be copied or moved.
  std::vector<std::shared_ptr<platform::View>> made;
  TerminalCanvasView::MakePane makePane = [this](const std::string& directory, const std::optional<CanvasUUID>& id) {
    auto t = std::make_shared<FakeTerminal>(directory);
    if (id) t->id = *id;
    made.push_back(t);
    return t;
  };
  // The identifier is ignored here, while makePane above gives it to the terminal.
  TerminalCanvasView::MakePreview makePreview = [this](const std::string& url, const std::optional<CanvasUUID>&) {
    auto p = std::make_shared<FakePreview>(url);
    made.push_back(p);
    return p;
  };
};

// Covers the limits of the saved form: a ratio that is not a number becomes 0.5, a default zoom is
// left out, and an unpinned column has no pinned value.
TEST(TerminalCanvasViewSaving, TheSavedFormIsStorable) {
  CanvasFixture f;
  auto a = f.addTerminal("a", 2000);
  auto b = f.terminal("b");
  b->zoom = 1.5;
  // The true puts b before a, which is why b is expected as the upper pane below.
  f.canvas->split(b, a.get(), true, 0.99, false);
  f.addTerminal("c");
  f.canvas->setPinned(true, 0);
  // A ratio outside the storable range is limited when saved.
  auto columns = f.canvas->columns();
  columns[0].root = CanvasStack::split(std::nan(""), columns[0].root.split(SplitPath{})->first,
                                       columns[0].root.split(SplitPath{})->second);
  f.canvas->setColumns(columns);
  f.canvas->arrangeColumns();
  // Pans much further than the columns reach. The saved position has to equal the live one, so
  // saving must not shift a position that the canvas itself allows.
  f.canvas->pan({2500000, 0});

  const CanvasSavedCanvas saved = f.canvas->savedCanvas();
  EXPECT_EQ(saved.viewportX, f.canvas->viewport().minX());
  ASSERT_EQ(saved.columns.size(), 2u);
  EXPECT_EQ(saved.columns[0].pinned, true);
  EXPECT_EQ(saved.columns[1].pinned, std::nullopt);
  const auto& split = std::get<Saved::Split>(saved.columns[0].layout.content);
  EXPECT_EQ(split.ratio, 0.5);
  const auto& upper = std::get<Saved::Terminal>(split.first->content);
  const auto& lower = std::get<Saved::Terminal>(split.second->content);
  EXPECT_EQ(upper.zoom, 1.5);
  EXPECT_EQ(upper.id, b->id);
  EXPECT_EQ(lower.zoom, std::nullopt);
  EXPECT_EQ(lower.id, a->id);
}

TEST(TerminalCanvasViewSaving, RebuildingDropsWhatCannotBeShown) {
  CanvasFixture f;
  Factories make;
  const int changes = f.changes;
  // The script address is refused, so the split collapses to the terminal t. Its width of 50 is
  // raised to the minimum of 80.
  f.canvas->appendSaved(Saved::split(0.3, preview("javascript:alert(1)"), terminal("t", 1.0002)), 50, false,
                        make.makePane, make.makePreview);
  // An address without a host leaves nothing to show, so no column appears for it in the layout
  // below.
  f.canvas->appendSaved(preview("https://"), 400, false, make.makePane, make.makePreview);
  f.canvas->appendSaved(preview("https://example.org/x"), 30000, false, make.makePane, make.makePreview);
  EXPECT_EQ(f.layout(), (Layout{{"t"}, {"https://example.org/x"}}));
  EXPECT_EQ(f.canvas->columns()[0].width, 80);
  EXPECT_EQ(f.canvas->columns()[1].width, 20000);
  // The terminal is the first pane made, although the refused preview stood before it in the
  // split: that address never got as far as the factory.
  EXPECT_EQ(std::dynamic_pointer_cast<FakeTerminal>(make.made[0])->zoom, 1);
  // Rebuilding must not report a change, unlike restoring a closed pane.
  EXPECT_EQ(f.changes, changes);
}

// The column is a / (x / b). Splitting x with 0.4 gives that share to the new pane b, so x keeps
// 0.6 and is the first child.
TEST(TerminalCanvasViewSaving, AReopenedPaneFindsItsNeighbours) {
  CanvasFixture f;
  auto a = f.addTerminal("a");
  auto x = f.terminal("x");
  auto b = f.terminal("b");
  f.canvas->split(x, a.get(), false, 0.5, false);
  f.canvas->split(b, x.get(), false, 0.4, false);

  const auto place = f.canvas->closedPlace(x.get());
  ASSERT_TRUE(place && place->split);
  EXPECT_DOUBLE_EQ(place->split->ratio, 0.6);
  EXPECT_TRUE(place->split->first);
  EXPECT_EQ(place->split->sibling, std::vector<CanvasUUID>{b->id});
  // Removing x leaves a / b. Restoring wraps b alone again, so the inner split returns as the
  // second child of the root, where the path {true} finds it.
  ASSERT_TRUE(f.canvas->remove(x.get()));
  f.canvas->restore(x, *place);
  EXPECT_EQ(f.layout(), (Layout{{"a", "x", "b"}}));
  EXPECT_DOUBLE_EQ(f.canvas->columns()[0].root.split(SplitPath{true})->ratio, 0.6);
}

// Goes through the later steps of restore(): one surviving sibling, then none.
TEST(TerminalCanvasViewSaving, ReopeningFallsBackToAnySiblingThenToAColumn) {
  CanvasFixture f;
  f.addTerminal("first");
  f.addTerminal("second");
  f.canvas->setPinned(true, 0);
  f.canvas->setPinned(true, 1);
  auto c = f.addTerminal("c");
  auto b = f.terminal("b");
  f.canvas->split(b, c.get(), false, 0.5, false);
  auto x = f.terminal("x");
  // The random identifier matches no pane, so neither the pair nor its first member is found, and
  // c alone decides. As x was the second child it lands below c, and the recorded column 1 is not
  // used.
  f.canvas->restore(x, {1, 300, CanvasPlaceRecord::Split{0.5, false, {CanvasUUID::random(), c->id}}, false});
  EXPECT_EQ(f.layout(), (Layout{{"first"}, {"second"}, {"c", "x", "b"}}));

  auto y = f.terminal("y");
  // No sibling is left, so y gets its own column at index 2. That is just behind the two pinned
  // columns, the one position where the recorded pinned state counts. The width of 10 is raised to
  // 80.
  f.canvas->restore(y, {2, 10, CanvasPlaceRecord::Split{0.5, false, {CanvasUUID::random()}}, true});
  EXPECT_EQ(f.layout(), (Layout{{"first"}, {"second"}, {"y"}, {"c", "x", "b"}}));
  EXPECT_TRUE(f.canvas->columns()[2].pinned);
  EXPECT_EQ(f.canvas->columns()[2].width, 80);
}

// Shares are fractions of the whole column, not of the nearest split: b first takes 0.75 and
// leaves a 0.25, then c takes half of b's part, which gives 0.375 to both.
TEST(TerminalCanvasViewArrange, DraftColumnsCarryShares) {
  CanvasFixture f;
  auto a = f.addTerminal("a");
  auto b = f.terminal("b");
  auto c = f.terminal("c");
  f.canvas->split(b, a.get(), false, 0.75, false);
  f.canvas->split(c, b.get(), false, 0.5, false);
  const auto columns = f.canvas->arrangeDraftColumns();
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].panes, (std::vector<CanvasUUID>{a->id, b->id, c->id}));
  EXPECT_EQ(columns[0].shares, (std::vector<double>{0.25, 0.375, 0.375}));
  EXPECT_NE(columns[0].id, f.canvas->columns()[0].id);
  // The overview's columns name the same panes as its live columns do,
  // and come back as the same draft.
  const auto overview = f.canvas->draftColumns();
  ASSERT_EQ(overview.size(), 1u);
  const auto live = f.canvas->overviewColumns();
  ASSERT_EQ(live.size(), 1u);
  ASSERT_EQ(live[0].panes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(overview[0].panes[i].first, live[0].panes[i].paneID) << i;
  EXPECT_EQ(live[0].panes[1].view, b);
  auto back = arrangeDraftColumn(overview[0]);
  ASSERT_TRUE(back);
  // The draft made from the overview has another identifier, so it is replaced before comparing;
  // the rest must match by itself.
  back->id = columns[0].id;
  EXPECT_EQ(*back, columns[0]);
  EXPECT_FALSE(arrangeDraftColumn({"not an id", 400, false, {}}));
  EXPECT_EQ(f.canvas->columnHeight(), 580);
}

TEST(TerminalCanvasViewArrange, RearrangingUsesEveryPaneExactlyOnce) {
  CanvasFixture f;
  CanvasFixture other;
  auto a = f.addTerminal("a");
  auto b = f.addTerminal("b");
  auto p = f.addPreview("p");
  auto stranger = other.addTerminal("s");
  using Pane = WorkspaceArrangedPane;
  using Column = WorkspaceArrangedColumn;
  const auto ab = [&](double ratio) { return Pane::split(ratio, Pane::pane(a), Pane::pane(b)); };
  // In order: no columns, p missing, a used twice, a pane of another canvas, the ratios 0, 1 and
  // not a number, and a pinned column to the right of an unpinned one.
  const std::vector<std::vector<Column>> refused = {
      {},
      {{400, ab(0.5), false}},
      {{400, ab(0.5), false}, {400, Pane::pane(a), false}},
      {{400, ab(0.5), false}, {400, Pane::pane(stranger), false}},
      {{400, ab(0), false}, {400, Pane::pane(p), false}},
      {{400, ab(1), false}, {400, Pane::pane(p), false}},
      {{400, ab(std::nan("")), false}, {400, Pane::pane(p), false}},
      {{400, ab(0.5), false}, {400, Pane::pane(p), true}},
  };
  const auto before = f.canvas->columns();
  for (size_t i = 0; i < refused.size(); ++i) {
    EXPECT_FALSE(f.canvas->rearrange(refused[i])) << i;
    // The count and the first identifier show that the refused request did not replace the
    // columns, since an accepted one gives them new identifiers.
    EXPECT_EQ(f.canvas->columns().size(), before.size());
    EXPECT_EQ(f.canvas->columns()[0].id, before[0].id);
  }
  ASSERT_TRUE(f.canvas->rearrange({{10, Pane::pane(p), true}, {400, ab(0.25), false}}));
  EXPECT_EQ(f.layout(), (Layout{{"p"}, {"a", "b"}}));
  EXPECT_EQ(f.canvas->columns()[0].width, 80);
  EXPECT_TRUE(f.canvas->columns()[0].pinned);
  // The terminal itself has to be carried over into the new arrangement, not a replacement for it.
  EXPECT_EQ(f.canvas->panels()[0]->terminalView(), a);

  // The present arrangement, handed back, gets new column identifiers.
  std::vector<Column> same;
  for (size_t i = 0; i < f.canvas->columnCount(); ++i) {
    same.push_back({f.canvas->columns()[i].width, f.canvas->arrangedPane(i), f.canvas->columns()[i].pinned});
  }
  const CanvasUUID oldID = f.canvas->columns()[1].id;
  ASSERT_TRUE(f.canvas->rearrange(same));
  EXPECT_NE(f.canvas->columns()[1].id, oldID);
  EXPECT_EQ(f.layout(), (Layout{{"p"}, {"a", "b"}}));
}

// Builds a chain of 33 panes, one split inside the other, which is one level too many.
TEST(TerminalCanvasViewArrange, DeepColumnsAreRefused) {
  CanvasFixture f;
  std::vector<std::shared_ptr<FakeTerminal>> all;
  for (int i = 0; i < 33; ++i) all.push_back(f.addTerminal(std::to_string(i)));
  using Pane = WorkspaceArrangedPane;
  auto deep = Pane::pane(all[32]);
  for (int i = 31; i >= 0; --i) deep = Pane::split(0.5, Pane::pane(all[size_t(i)]), deep);
  EXPECT_FALSE(f.canvas->rearrange({{400, deep, false}}));
  // Dropping the outermost split leaves 32 panes in the chain. The pane that falls out, all[0],
  // needs its own column, or the request would be refused for leaving it out.
  deep = deep->second;
  EXPECT_TRUE(f.canvas->rearrange({{400, deep, false}, {400, Pane::pane(all[0]), false}}));
}

// The last argument of movePane is the pane to stand before. The steps build on each other, so
// each layout is the start of the next move.
TEST(TerminalCanvasViewArrange, MovingPanesWithinAndBetweenCanvases) {
  CanvasFixture f;
  const auto abc = f.addStack({"a", "b", "c"});
  const auto& [a, b, c] = std::tie(abc[0], abc[1], abc[2]);
  const auto de = f.addStack({"d", "e"});
  const auto& [d, e] = std::tie(de[0], de[1]);

  EXPECT_FALSE(f.canvas->movePane(*a, *f.canvas, a.get()));
  EXPECT_TRUE(f.canvas->movePane(*a, *f.canvas, c.get()));
  EXPECT_EQ(f.layout(), (Layout{{"b", "a", "c"}, {"d", "e"}}));
  EXPECT_FALSE(f.canvas->movePane(*a, *f.canvas, e.get()));  // the middle of another column
  EXPECT_TRUE(f.canvas->movePane(*b, *f.canvas, d.get()));   // the bottom of its own column
  EXPECT_EQ(f.layout(), (Layout{{"a", "c", "b"}, {"d", "e"}}));
  // Standing before the top pane of a column means a new column to its left, unless, as with b and
  // d above, the moved pane's own column comes just before; then it goes to the bottom of that
  // one.
  EXPECT_TRUE(f.canvas->movePane(*e, *f.canvas, a.get()));
  EXPECT_EQ(f.layout(), (Layout{{"e"}, {"a", "c", "b"}, {"d"}}));

  CanvasFixture other;
  auto z = other.addTerminal("z");
  other.canvas->setPinned(true, 0);
  // Copied before the move, because d is alone in this column and takes it along: identifier and
  // width must arrive unchanged. It becomes pinned by landing to the left of the pinned z.
  const CanvasColumn alone = f.canvas->columns()[2];
  ASSERT_TRUE(f.canvas->movePane(*d, *other.canvas, z.get()));
  EXPECT_EQ(other.layout(), (Layout{{"d"}, {"z"}}));
  EXPECT_EQ(other.canvas->columns()[0].id, alone.id);
  EXPECT_EQ(other.canvas->columns()[0].width, alone.width);
  EXPECT_TRUE(other.canvas->columns()[0].pinned);
  EXPECT_EQ(f.canvas->panels().back()->canvas(), f.canvas.get());
  EXPECT_EQ(other.canvas->panels()[0]->canvas(), other.canvas.get());

  // The flag asks for the position after the target. Nothing follows b, so there is no anchor;
  // before c would be the middle of another column, so the anchor moves up to its top pane a;
  // after a itself comes c.
  EXPECT_EQ(f.canvas->sidebarInsertionAnchor(*e, *b, true), nullptr);
  EXPECT_EQ(f.canvas->sidebarInsertionAnchor(*e, *c, false), a);
  EXPECT_EQ(f.canvas->sidebarInsertionAnchor(*a, *a, true), c);
}

TEST(TerminalCanvasViewArrange, AFullCanvasTakesNoPaneFromAnother) {
  CanvasFixture f;
  CanvasFixture full;
  auto a = f.addTerminal("a");
  f.addTerminal("b");
  // Fills the canvas to its limit. A pane from elsewhere would exceed it and is refused, whereas a
  // move inside the full canvas adds none and is allowed.
  for (size_t i = 0; i < TerminalCanvasView::kMaximumPanes; ++i) full.addTerminal(std::to_string(i), 80);
  EXPECT_FALSE(f.canvas->movePane(*a, *full.canvas, nullptr));
  auto first = full.canvas->paneViews().front();
  EXPECT_TRUE(full.canvas->movePane(*first, *full.canvas, nullptr));
}

}  // namespace
}  // namespace orvane

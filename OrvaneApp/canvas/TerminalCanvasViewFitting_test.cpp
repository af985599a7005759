#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using Mode = CanvasColumnFitMode;
using canvas_test::CanvasFixture;
using canvas_test::FakeTerminal;

// A canvas in a window, with one terminal column 820 wide whose surface
// shows 100 cells of 16 pixels at scale 2.
struct Fitting : CanvasFixture {
  platform::Window window{platform::makeRect(0, 0, 1000, 600)};
  std::shared_ptr<FakeTerminal> t;
  Fitting() {
    window.setContentView(canvas);
    host->scale = 2;
    t = addTerminal("t", 820);
    t->grid = FakeTerminal::GridSize{100, 16};
  }
};

TEST(TerminalCanvasViewFitting, TargetWidthsOfEachMode) {
  Fitting f;
  EXPECT_EQ(f.canvas->targetWidth(0, Mode::characterColumns(80), nullptr), 660);
  EXPECT_EQ(f.canvas->targetWidth(0, Mode::characterColumns(700), nullptr), f.canvas->targetWidth(0, Mode::characterColumns(500), nullptr));
  EXPECT_EQ(f.canvas->targetWidth(0, Mode::characterColumns(5), nullptr), 8 * 20 + 20);
  EXPECT_EQ(f.canvas->targetWidth(0, Mode{Mode::Kind::defaultWidth}, nullptr), 660);
  EXPECT_EQ(f.canvas->targetWidth(0, Mode{}, nullptr), 980);
  EXPECT_EQ(f.canvas->targetWidth(1, Mode{}, nullptr), std::nullopt);
  f.t->grid.reset();
  EXPECT_EQ(f.canvas->targetWidth(0, Mode::characterColumns(80), nullptr), std::nullopt);

  // The only pinned column fills the terminal area.
  CanvasFixture pinned;
  pinned.addTerminal("p", 500);
  pinned.canvas->setPinned(true, 0);
  EXPECT_EQ(pinned.canvas->targetWidth(0, Mode{}, nullptr), 980);
  // Without a window only the viewport has a target.
  EXPECT_EQ(pinned.canvas->targetWidth(0, Mode::characterColumns(80), nullptr), std::nullopt);
}

TEST(TerminalCanvasViewFitting, VisibleTextCountsTabsAndWideCharacters) {
  FakeTerminal t;
  struct Case {
    std::optional<std::string> screen;
    std::optional<int> columns;
  };
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "\xe4\xb8\x80";  // U+4E00
  const Case cases[] = {
      {"ab\tc   \n\n", 20},
      {wide + "  ", 62},
      {"   \n \t \n", std::nullopt},
      {std::nullopt, std::nullopt},
      {std::string(40, 'x') + "\n" + "short", 42},
  };
  for (const Case& c : cases) {
    t.screen = c.screen;
    EXPECT_EQ(TerminalCanvasView::visibleTextColumns(t), c.columns) << c.screen.value_or("(none)");
  }
}

TEST(TerminalCanvasViewFitting, FitsResizeAndAlignTheColumn) {
  Fitting f;
  f.t->screen = std::string(50, 'x');
  const int changes = f.changes;
  f.canvas->fitTerminal(f.t.get(), Mode{Mode::Kind::visibleText});
  EXPECT_EQ(f.canvas->columns()[0].width, 8 * 52 + 20);
  EXPECT_EQ(f.changes, changes + 1);
  f.t->screen = "";
  f.canvas->fitColumn(0, Mode{Mode::Kind::visibleText});
  EXPECT_EQ(f.changes, changes + 1);

  f.addTerminal("b");
  f.addTerminal("c");
  f.canvas->fitAllColumns(Mode{});
  for (const CanvasColumn& column : f.canvas->columns()) EXPECT_DOUBLE_EQ(column.width, 320);
  EXPECT_EQ(f.canvas->viewport().minX(), 0);
}

// A window that lost 200 points narrows the columns its wider viewport
// showed whole, and only those: one widened past that viewport and a
// pinned one keep their widths; nothing lost, nothing changes.
TEST(TerminalCanvasViewFitting, ColumnsShownWholeInAWiderViewportAreNarrowedToThisOne) {
  Fitting f;
  f.addTerminal("pinned", 200);
  f.canvas->setPinned(true, 1);
  f.canvas->layout();
  const double visible = f.canvas->fittingColumnWidth();
  f.addTerminal("lost", visible + 150);
  f.addTerminal("wide", visible + 250);
  const auto widths = [&] {
    std::map<double, int> seen;
    for (const CanvasColumn& column : f.canvas->columns()) ++seen[column.width];
    return seen;
  };
  const auto before = widths();
  f.canvas->keepWholeColumnsInView(0);
  EXPECT_EQ(widths(), before);
  f.canvas->keepWholeColumnsInView(200);
  // The first terminal's 820 points were whole in the wider viewport too.
  const std::map<double, int> narrowed{{200, 1}, {visible, 2}, {visible + 250, 1}};
  EXPECT_EQ(widths(), narrowed);

  // A new terminal's column wider than the viewport fills it.
  f.canvas->keepInView(f.t.get());
  EXPECT_EQ(widths(), narrowed);
  auto big = f.addTerminal("big", visible * 2);
  f.canvas->keepInView(big.get());
  EXPECT_EQ(widths()[visible], 3);
}

TEST(TerminalCanvasViewFitting, NavigatorResizeKeepsTheScrollOrigin) {
  Fitting f;
  f.addTerminal("b", 900);
  f.canvas->pan({300, 0});
  const CanvasUUID id = f.canvas->columns()[1].id;
  const int changes = f.changes;
  f.canvas->resizeNavigationColumn(CanvasUUID::random(), 500);
  f.canvas->resizeNavigationColumn(id, std::numeric_limits<double>::infinity());
  EXPECT_EQ(f.changes, changes);
  f.canvas->resizeNavigationColumn(id, 50);
  EXPECT_EQ(f.canvas->columns()[1].width, 80);
  EXPECT_EQ(f.canvas->viewport().minX(), 0);  // the shorter document no longer reaches 300
  f.canvas->resizeNavigationColumn(id, 1000);
  f.canvas->pan({300, 0});
  f.canvas->resizeNavigationColumn(id, 1100);
  EXPECT_EQ(f.canvas->viewport().minX(), 300);
}

TEST(TerminalCanvasViewFitting, RevealKeepingFocusLeavesTheFocusedColumnInView) {
  Fitting f;
  auto far = f.addTerminal("far", 900);
  f.host->terminal = f.t.get();
  f.canvas->revealKeepingFocus(far.get());
  EXPECT_EQ(f.canvas->viewport().minX(), 0);
  f.host->terminal = nullptr;
  f.canvas->revealKeepingFocus(far.get());
  EXPECT_EQ(f.canvas->viewport().minX(), 830 + 900 - 980);
}

}  // namespace
}  // namespace orvane

/*
 * Checks the rectangle split, the backdrop's child views and the fillet geometry with exact
 * numbers. The split and the shapes are pure functions and are called directly, while the backdrop
 * tests call update several times on one object, so the order of those calls matters. The views
 * are inspected through their accessors and nothing is drawn.
 */
#include "OrvaneApp/canvas/CanvasChromeBackdrop.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using platform::makeRect;
using platform::Rect;
using Corner = ChromeFilletView::Corner;

// The comparison is on whole vectors, so the order of the pieces is part of what is tested. In the
// overlapping case the holes come in out of x order: sorted they are 10 to 30 and 20 to 50, which
// leaves 0 to 10 and 50 to 100.
TEST(CanvasChromeBackdropPieces, ComplementAnswersTheUncoveredPiecesInOpeningOrder) {
  struct Case {
    const char* name;
    Rect bounds;
    std::vector<Rect> holes;
    std::vector<Rect> expected;
  } cases[] = {
      {"nothing", {}, {}, {}},
      {"no holes", makeRect(0, 0, 100, 50), {}, {makeRect(0, 0, 100, 50)}},
      {"zero width", makeRect(0, 0, 0, 100), {}, {}},
      {"negative height", makeRect(0, 0, 10, -5), {makeRect(1, 1, 2, 2)}, {}},
      {"hole covers all", makeRect(0, 0, 100, 100), {makeRect(-10, -10, 200, 200)}, {}},
      {"hole outside", makeRect(0, 0, 100, 100), {makeRect(200, 200, 10, 10)}, {makeRect(0, 0, 100, 100)}},
      {"one hole",
       makeRect(0, 0, 100, 100),
       {makeRect(10, 20, 30, 40)},
       {makeRect(0, 0, 100, 20), makeRect(0, 20, 10, 40), makeRect(40, 20, 60, 40), makeRect(0, 60, 100, 40)}},
      {"touching holes", makeRect(0, 0, 100, 100), {makeRect(0, 0, 50, 50), makeRect(50, 0, 50, 50)},
       {makeRect(0, 50, 100, 50)}},
      // The left column goes on unchanged through two bands: one piece.
      {"two offset holes",
       makeRect(0, 0, 100, 100),
       {makeRect(10, 10, 20, 30), makeRect(40, 20, 20, 30)},
       {makeRect(0, 0, 100, 10), makeRect(0, 10, 10, 30), makeRect(30, 10, 70, 10), makeRect(30, 20, 10, 20),
        makeRect(60, 20, 40, 30), makeRect(0, 40, 40, 10), makeRect(0, 50, 100, 50)}},
      {"overlapping holes merge", makeRect(0, 0, 100, 10), {makeRect(20, 0, 30, 10), makeRect(10, 0, 20, 10)},
       {makeRect(0, 0, 10, 10), makeRect(50, 0, 50, 10)}},
      {"shared edges make no empty band", makeRect(0, 0, 100, 100),
       {makeRect(0, 20, 10, 10), makeRect(50, 20, 10, 10)},
       {makeRect(0, 0, 100, 20), makeRect(10, 20, 40, 10), makeRect(60, 20, 40, 10), makeRect(0, 30, 100, 70)}},
  };
  for (const Case& c : cases) EXPECT_EQ(canvasRectComplement(c.bounds, c.holes), c.expected) << c.name;
}

TEST(CanvasChromeBackdropPieces, ComplementAndHolesTileTheBoundsWithoutOverlap) {
  // An origin away from zero catches code that takes a width for a right edge. The bounds run from
  // x -3 to 94 and y 5 to 66, so the third hole, 50 by 30, is cut to 24 by 25.
  const Rect bounds = makeRect(-3, 5, 97, 61);
  const std::vector<Rect> holes{makeRect(0, 10, 30, 20), makeRect(20, 15, 30, 40), makeRect(70, 0, 50, 30)};
  const std::vector<Rect> pieces = canvasRectComplement(bounds, holes);
  double area = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    area += pieces[i].size.width * pieces[i].size.height;
    for (size_t j = i + 1; j < pieces.size(); ++j) EXPECT_TRUE(pieces[i].intersection(pieces[j]).isEmpty());
    for (const Rect& hole : holes) EXPECT_TRUE(pieces[i].intersection(hole).isEmpty());
  }
  // Union of the clipped holes: 30x20 + 30x40 - overlap 10x15, and 24x25.
  const double holeArea = 600 + 1200 - 150 + 24 * 25;
  // The checks for overlap alone would pass with a piece left out; the area closes that gap. Here
  // it is 5917 - 2250 = 3667.
  EXPECT_DOUBLE_EQ(area, bounds.size.width * bounds.size.height - holeArea);
}

TEST(CanvasChromeBackdropPieces, HolesGetRoundedCorners) {
  CanvasChromeBackdrop backdrop(makeRect(0, 0, 400, 300));
  backdrop.update({}, 8, std::nullopt, {});
  EXPECT_EQ(backdrop.pieces().size(), 1u);
  EXPECT_TRUE(backdrop.fillets().empty());

  const std::vector<Rect> three{makeRect(10, 10, 100, 280), makeRect(120, 10, 100, 280), makeRect(230, 10, 100, 280)};
  backdrop.update(three, 8, std::nullopt, {});
  ASSERT_EQ(backdrop.fillets().size(), 12u);
  // Index 1 is the first hole's second corner. That hole ends at x 110, so its top right square of
  // 8 starts at 102.
  EXPECT_EQ(backdrop.fillets()[1]->frame(), makeRect(102, 10, 8, 8));
  EXPECT_EQ(backdrop.fillets()[1]->corner(), Corner::topRight);
  // Holding a shared pointer keeps the view alive, so the comparison after the shrink cannot match
  // a new view that happens to reuse the address.
  const auto kept = backdrop.fillets()[0];
  backdrop.update({three[0]}, 8, std::nullopt, {});
  EXPECT_EQ(backdrop.fillets().size(), 4u);
  EXPECT_EQ(backdrop.fillets()[0], kept);

  const int rebuilds = backdrop.rebuilds();
  backdrop.update({three[0]}, 8, std::nullopt, {});
  EXPECT_EQ(backdrop.rebuilds(), rebuilds);
  // Only the chrome differs from the call before, which shows that it takes part in the comparison
  // and not just the geometry.
  backdrop.update({three[0]}, 8, std::nullopt, {.dark = true});
  EXPECT_EQ(backdrop.rebuilds(), rebuilds + 1);
}

TEST(CanvasChromeBackdropPieces, OuterBandsRoundOnlyCornersOnTheBoundary) {
  CanvasChromeBackdrop backdrop(makeRect(0, 0, 400, 300));
  // The first hole is as wide as the bounds, so all four of its corners lie on a side. The second,
  // from 100 to 150 both ways, is far from the sides and the bottom band.
  backdrop.update({makeRect(0, 10, 400, 280), makeRect(100, 100, 50, 50)}, 8, CanvasChromeBackdrop::OuterBands{0, 10},
                  {0.5, CanvasColor{1, 0, 0, 1}});
  ASSERT_EQ(backdrop.pieces().size(), 1u);  // no top band
  // The bottom band hangs from the lower edge: 300 - 10 = 290.
  EXPECT_EQ(backdrop.pieces()[0]->frame(), makeRect(0, 290, 400, 10));
  EXPECT_EQ(backdrop.fillets().size(), 4u);  // the middle hole gets none
  const ChromeFilletView& fillet = *backdrop.fillets()[0];
  EXPECT_TRUE(fillet.blendsBehindWindow());
  EXPECT_FALSE(fillet.materialHidden());
  // The colour came in with alpha 1 and leaves with the chrome's opacity of 0.5.
  EXPECT_EQ(fillet.fillColor(), (CanvasColor{1, 0, 0, 0.5}));

  // An update without holes removes the old fillets, so the fillet checked next is newly made and
  // carries no state from the translucent chrome.
  backdrop.update({}, 8, std::nullopt, {1, CanvasColor{0, 0, 1, 1}});
  backdrop.update({makeRect(10, 10, 50, 50)}, 8, std::nullopt, {1, CanvasColor{0, 0, 1, 1}});
  EXPECT_TRUE(backdrop.fillets()[0]->materialHidden());
  // The default chrome has no colour, so the fill left by the previous update must be cleared.
  backdrop.update({makeRect(10, 10, 50, 50)}, 8, std::nullopt, {});
  EXPECT_FALSE(backdrop.fillets()[0]->fillColor());
}

// Both corners turn counterclockwise, topLeft from 90 to 180 degrees and bottomRight from -90 to
// 0. In each the centre lies diagonally opposite P2.
TEST(CanvasChromeBackdropPieces, CornerShapesTakeTheQuarterCircle) {
  const auto topLeft = ChromeFilletView::shape(Corner::topLeft, 8);
  EXPECT_EQ(topLeft.centre, (platform::Point{8, 0}));
  EXPECT_EQ(topLeft.p1, (platform::Point{0, 0}));
  EXPECT_EQ(topLeft.p2, (platform::Point{0, 8}));
  EXPECT_EQ(topLeft.p3, (platform::Point{8, 8}));
  EXPECT_DOUBLE_EQ(topLeft.startAngle, 90);
  EXPECT_DOUBLE_EQ(topLeft.endAngle, 180);
  EXPECT_FALSE(topLeft.clockwise);
  const auto bottomRight = ChromeFilletView::shape(Corner::bottomRight, 8);
  EXPECT_EQ(bottomRight.centre, (platform::Point{0, 8}));
  EXPECT_EQ(bottomRight.p2, (platform::Point{8, 0}));
  EXPECT_FALSE(bottomRight.clockwise);
}

}  // namespace
}  // namespace orvane

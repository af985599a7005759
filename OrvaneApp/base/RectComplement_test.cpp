/*
 * Checks the complement in two ways: against exact lists of rectangles for small layouts, and by
 * area and overlap for a layout with fractional coverage of the bounds by its holes. The lists
 * also fix the order of the pieces, which the second test leaves open.
 */
#include "OrvaneApp/base/RectComplement.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using platform::makeRect;
using platform::Rect;

// In "two offset holes" the bands are cut at 0, 10, 20, 40, 50 and 100. The span from 60 to 100 is
// free in both 20 to 40 and 40 to 50, so it comes out once with height 30. In "middle hole" the
// full-width span returns only after the band from 40 to 60 broke it, so it gives two rectangles.
TEST(RectComplement, AnswersTheUncoveredPiecesInOpeningOrder) {
  struct Case {
    const char* name;
    Rect bounds;
    std::vector<Rect> holes;
    std::vector<Rect> expected;
  } cases[] = {
      {"no holes", makeRect(0, 0, 100, 100), {}, {makeRect(0, 0, 100, 100)}},
      {"zero width", makeRect(0, 0, 0, 100), {}, {}},
      {"negative height", makeRect(0, 0, 10, -5), {makeRect(1, 1, 2, 2)}, {}},
      {"hole covers all", makeRect(0, 0, 100, 100), {makeRect(-10, -10, 200, 200)}, {}},
      {"hole outside", makeRect(0, 0, 100, 100), {makeRect(200, 200, 10, 10)}, {makeRect(0, 0, 100, 100)}},
      {"middle hole",
       makeRect(0, 0, 100, 100),
       {makeRect(40, 40, 20, 20)},
       {makeRect(0, 0, 100, 40), makeRect(0, 40, 40, 20), makeRect(60, 40, 40, 20), makeRect(0, 60, 100, 40)}},
      {"touching holes", makeRect(0, 0, 100, 100), {makeRect(0, 0, 50, 50), makeRect(50, 0, 50, 50)},
       {makeRect(0, 50, 100, 50)}},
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
  for (const Case& c : cases) {
    EXPECT_EQ(RectComplement::rects(c.bounds, c.holes), c.expected) << c.name;
  }
}

// The bounds run from -3 to 94 in x and from 5 to 66 in y, so the third hole sticks out at the top
// and right and counts only as 24 by 25.
TEST(RectComplement, PiecesAndHolesTileTheBoundsWithoutOverlap) {
  const Rect bounds = makeRect(-3, 5, 97, 61);
  const std::vector<Rect> holes{makeRect(0, 10, 30, 20), makeRect(20, 15, 30, 40), makeRect(70, 0, 50, 30)};
  const std::vector<Rect> pieces = RectComplement::rects(bounds, holes);
  double area = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    area += pieces[i].size.width * pieces[i].size.height;
    // Pieces may share an edge, since such an intersection has no area and counts as empty.
    for (size_t j = i + 1; j < pieces.size(); ++j) EXPECT_TRUE(pieces[i].intersection(pieces[j]).isEmpty());
    for (const Rect& hole : holes) EXPECT_TRUE(pieces[i].intersection(hole).isEmpty());
  }
  // Union of the clipped holes: 30x20 + 30x40 - overlap 10x15, and 24x25.
  const double holeArea = 600 + 1200 - 150 + 24 * 25;
  // The pieces are disjoint from each other and from the holes, so a gap would make the sum too
  // small. Here 97 x 61 = 5917, less 2250 of holes, leaves 3667.
  EXPECT_DOUBLE_EQ(area, bounds.size.width * bounds.size.height - holeArea);
}

}  // namespace
}  // namespace orvane

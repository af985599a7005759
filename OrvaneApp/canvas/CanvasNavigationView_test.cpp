/*
 * Checks how the navigator maps canvas columns onto its track, and what reload() and the pulse
 * keep or replace. Most cases lay a view of 424 by 49 points over a CanvasFixture canvas, which
 * gives a track 400 points wide from x 12, and compare exact rectangles in the labels and line
 * styles. Style and pin changes go through the canvas and show in the next geometry query, whereas
 * the registered tooltips change only on reload().
 */
#include "OrvaneApp/canvas/CanvasNavigationView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/canvas/TerminalCanvasView_test.h"

namespace orvane {
namespace {

using canvas_test::CanvasFixture;
using platform::makeRect;
using platform::Rect;
using Style = CanvasNavigationSettings::Style;

// Both tracks are centred in the height of 49: (49 - 28) / 2 = 10.5 for labels and (49 - 7) / 2 =
// 21 for the line. The hit zone adds 6 points at each end and 5 above and below, so 400 by 7
// becomes 412 by 17.
TEST(CanvasNavigationViewTrack, TrackRectanglesOfBothStyles) {
  CanvasFixture f;
  CanvasNavigationView nav(*f.canvas, makeRect(0, 0, 424, 49));
  EXPECT_EQ(nav.trackRect(), makeRect(12, 10.5, 400, 28));
  f.canvas->changeNavigationSettings([](auto& s) { s.style = Style::line; });
  EXPECT_EQ(nav.trackRect(), makeRect(12, 21, 400, 7));
  EXPECT_EQ(nav.lineHitZone(), makeRect(6, 16, 412, 17));
  // A width of 20 less the two margins of 12 would be -4; the track stops at 0, and the scale is 0
  // even with a column present.
  nav.setFrame(makeRect(0, 0, 20, 49));
  EXPECT_EQ(nav.trackRect().size.width, 0);
  f.addTerminal("a");
  EXPECT_EQ(nav.scale(), 0);

  // Without a canvas: the labels style, the whole track in view.
  std::shared_ptr<TerminalCanvasView> gone =
      std::make_shared<TerminalCanvasView>(makeRect(0, 0, 500, 300), f.settings);
  // The navigator does not own its canvas, so dropping the last shared pointer leaves it with
  // none.
  CanvasNavigationView orphan(*gone, makeRect(0, 0, 424, 49));
  gone.reset();
  EXPECT_EQ(orphan.style(), Style::labels);
  EXPECT_EQ(orphan.viewportRect(), orphan.trackRect());
  EXPECT_FALSE(orphan.pinnedRect({}));
}

// Columns 100, 200 and 100 wide with any gaps between them, as the canvas
// reports them, on a 400-point track from x 12.
CanvasNavigationView::Columns columns() {
  // The widths add up to 400, the length of the track, so one canvas point is one track point; the
  // gaps of 30 make any error in skipping them visible.
  return {{CanvasUUID::random(), makeRect(0, 0, 100, 500), {}, "a", nullptr},
          {CanvasUUID::random(), makeRect(130, 0, 200, 500), {}, "b", nullptr},
          {CanvasUUID::random(), makeRect(360, 0, 100, 500), {}, "c", nullptr}};
}

TEST(CanvasNavigationViewTrack, ColumnFramesMapOntoTheTrack) {
  CanvasFixture f;
  CanvasNavigationView nav(*f.canvas, makeRect(0, 0, 424, 49));
  const auto list = columns();
  // The second column starts after the first one's 100 points, at 12 + 100 = 112. Canvas x 230
  // lies 100 points into it, so its compressed position is 100 + 100 = 200 without the gap.
  EXPECT_EQ(nav.mapped(list[1].frame, list), makeRect(112, 10.5, 200, 28));
  EXPECT_EQ(nav.compressedPosition(230, list), 200);
  f.canvas->changeNavigationSettings([](auto& s) { s.style = Style::line; });
  const auto line = nav.lineGeometry(list);
  EXPECT_EQ(nav.mapped(list[1].frame, list).minX(), line.segments[1].minX);
  // This frame lies inside the third column but is no column's own frame, and the line style maps
  // it to an empty rectangle.
  EXPECT_EQ(nav.mapped(makeRect(400, 0, 10, 10), list), platform::Rect{});
}

TEST(CanvasNavigationViewTrack, TheViewportThumbSkipsCanvasGaps) {
  CanvasFixture f;
  f.addTerminal("a", 100);
  f.addTerminal("b", 200);
  f.addTerminal("c", 880);
  CanvasNavigationView nav(*f.canvas, makeRect(0, 0, 424, 49));
  const auto list = nav.canvas()->navigationColumns();
  // The viewport (980 wide from 0) ends 680 into the third column.
  const double s = nav.scale(list);
  // Only column widths count towards the scale: 100 + 200 + 880 = 1180 points share the track's
  // 400.
  EXPECT_DOUBLE_EQ(s, 400.0 / 1180);
  // The thumb covers the first two columns whole, 300 points, and 660 of the third: 960 × 400 /
  // 1180, about 325 track points.
  EXPECT_EQ(nav.viewportRect(list), makeRect(12, 10.5, s * (300 + 660), 28));
  EXPECT_EQ(nav.inViewRects(list).size(), 1u);
  // Pinning the first column gives it a rectangle of its own, 100 points scaled to about 34, and
  // the one in-view rectangle becomes two.
  f.canvas->setPinned(true, 0);
  const auto pinned = nav.canvas()->navigationColumns();
  ASSERT_TRUE(nav.pinnedRect(pinned));
  EXPECT_DOUBLE_EQ(nav.pinnedRect(pinned)->size.width, s * 100);
  EXPECT_EQ(nav.inViewRects(pinned).size(), 2u);
}

// The second reload finds the same tips and must not register them again. The change of style
// moves their rectangles, which raises the count to 2.
TEST(CanvasNavigationViewReload, ToolTipsAreRegisteredAgainOnlyWhenTheyChange) {
  CanvasFixture f;
  f.addTerminal("a");
  f.addTerminal("b");
  CanvasNavigationView nav(*f.canvas, makeRect(0, 0, 424, 49));
  nav.reload();
  nav.reload();
  EXPECT_EQ(nav.tooltipRegistrations(), 1);
  ASSERT_EQ(nav.tooltips().size(), 2u);
  EXPECT_EQ(nav.tooltips()[1].rect, nav.mapped(f.canvas->navigationColumns()[1].frame));

  f.canvas->changeNavigationSettings([](auto& s) { s.style = Style::line; });
  nav.reload();
  EXPECT_EQ(nav.tooltipRegistrations(), 2);
  const Rect zone = nav.lineHitZone();
  // In the line style a tip takes the height of the hit zone, 17, rather than the line's 7.
  EXPECT_EQ(nav.tooltips()[0].rect.minY(), zone.minY());
  EXPECT_EQ(nav.tooltips()[0].rect.size.height, zone.size.height);
  EXPECT_EQ(zone.size.height, 17);

  // Without a canvas every tip goes.
  std::shared_ptr<TerminalCanvasView> gone =
      std::make_shared<TerminalCanvasView>(makeRect(0, 0, 500, 300), f.settings);
  CanvasNavigationView orphan(*gone, makeRect(0, 0, 424, 49));
  gone->appendColumn(f.terminal("x"), 400);
  orphan.reload();
  ASSERT_EQ(orphan.tooltips().size(), 1u);
  gone.reset();
  orphan.reload();
  EXPECT_TRUE(orphan.tooltips().empty());
}

TEST(CanvasNavigationViewReload, ToolTipTextsListPanesOnceAndEveryAttention) {
  CanvasFixture f;
  const auto stack = f.addStack({"a", "b", "a"});
  stack[1]->attention = "Needs input";
  stack[2]->attention = "Finished";
  f.addPreview("page");
  CanvasNavigationView nav(*f.canvas, makeRect(0, 0, 424, 49));
  const auto columns = f.canvas->navigationColumns();
  ASSERT_EQ(columns[0].title, "a");
  // With labels the tip gives the column's title and then each attention; the other panes' names
  // appear only in the line style, where the repeated "a" is listed once.
  EXPECT_EQ(nav.tooltip(columns[0]), "a\nNeeds input\nFinished");
  EXPECT_EQ(nav.tooltip(columns[1]), columns[1].title + "\nhttps://example.org/");
  f.canvas->changeNavigationSettings([](auto& s) { s.style = Style::line; });
  EXPECT_EQ(nav.tooltip(columns[0]), "a\nb\nNeeds input\nFinished");
}

TEST(CanvasNavigationViewReload, ThePinMarkFollowsTheLastPinnedColumn) {
  CanvasFixture f;
  for (const char* name : {"a", "b", "c", "d", "e"}) f.addTerminal(name, 200);
  CanvasNavigationView nav(*f.canvas, makeRect(0, 0, 424, 49));
  EXPECT_FALSE(nav.pinMarkRect(f.canvas->navigationColumns()));
  f.canvas->setPinned(true, 0);
  f.canvas->setPinned(true, 1);
  auto columns = f.canvas->navigationColumns();
  const Rect track = nav.trackRect();
  // The mark is 2 points wide and centred on the right edge of the second column; 2 points off the
  // top and bottom of 28 leave 24.
  EXPECT_EQ(nav.pinMarkRect(columns),
            makeRect(nav.mapped(columns[1].frame, columns).maxX() - 1, track.minY() + 2, 2, 24));
  f.canvas->changeNavigationSettings([](auto& s) { s.style = Style::line; });
  const double x = nav.lineGeometry(columns).boundaryOf(1);
  // The mark is 13 tall and centred on the line, whose middle is 3.5 below its top: 21 + 3.5 - 6.5
  // = 18.
  EXPECT_EQ(nav.pinMarkRect(columns), makeRect(x - 1, nav.trackRect().minY() + 3.5 - 6.5, 2, 13));
  // With all five columns pinned there is no mark at all.
  for (size_t i = 2; i < 5; ++i) f.canvas->setPinned(true, i);
  EXPECT_FALSE(nav.pinMarkRect(f.canvas->navigationColumns()));
}

TEST(CanvasNavigationViewReload, ARunningPulseIsKeptAndStillnessStopsIt) {
  platform::Layer layer;
  CanvasNavigationView::pulse(layer, 0.4, 1, false);
  ASSERT_TRUE(layer.hasAnimation(CanvasNavigationView::kPulseKey));
  // A pulse already runs, so this call changes nothing and the opacity stays at 0.4. Passing true
  // below removes the animation and sets the given 0.3.
  CanvasNavigationView::pulse(layer, 0.2, 0.9, false);
  EXPECT_EQ(layer.opacity, 0.4);
  CanvasNavigationView::pulse(layer, 0.3, 1, true);
  EXPECT_FALSE(layer.hasAnimation(CanvasNavigationView::kPulseKey));
  EXPECT_EQ(layer.opacity, 0.3);
}

}  // namespace
}  // namespace orvane

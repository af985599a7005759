#include "OrvaneApp/welcome/WelcomeStageView.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "OrvaneApp/welcome/WelcomeStageImage_test_util.h"

namespace orvane {
namespace {

using platform::Rect;

WelcomeStageView::Content at(WelcomeSlide slide, double elapsed) {
  WelcomeDemo demo;
  demo.slide = slide;
  demo.elapsed = elapsed;
  return {WelcomeDemoDrawing::frame(demo), {0.1, 0.1, 0.1, 1}, {1, 1, 1, 0.2}};
}

// A tick that moves only a few things marks only their parts, and drawing
// just that part over the frame before paints the pixels a whole drawing
// does: at a stage scale that falls between pixels and at twice the
// window's scale. On the notifications slide the pointer as it moves,
// presses and fades, the running job's ring, bar and percentage while the
// list opens, while the job climbs and once it blocks, the ring as it
// pulses and the banner as it slides in under the stage's rounded corner;
// on the overview the key cap as it fades in and is pressed, the
// pointer as it fades, moves, presses and lights a miniature up, and the
// grid as it zooms out and in (the terminal area alone); an agent's
// terminals as they print, a line typed, added or replaced, and the
// build's border as it fades (their rows, or its pane, alone); the
// pointer in the settings, their search as it is typed into and its
// results as they come, the pointer over the links, the link's preview as it
// grows in (the stage) and fades out (its window), the remote shell as it is
// typed into, the file dragged onto it, the upload's cover as it fades
// and its bar and caption as it climbs; the help window's topic cards
// as they fade in, its search
// field as it is typed into, its results as they come and light up, and
// the Help menu over it as it fades and its item lights up; a new
// column and its navigator label as they fade in; columns and the
// navigator as they pan, and a wide query's pane as it pans, its edges
// coming into view at either end.
TEST(WelcomeStageView, ADrawingOfTheChangedPartPaintsAsAWholeDrawing) {
  struct Case {
    Rect bounds;
    int scale;
  };
  struct Moments {
    WelcomeSlide slide;
    std::vector<double> times;
    int partial;  // how many of them mark a part, at least
  };
  const Moments moments[] = {
      {WelcomeSlide::notifications,
       {0.3, 0.5, 0.84, 1.2, 1.45, 1.6, 2.0, 2.5, 3.3, 4.15, 5.0, 5.9, 6.05, 6.2, 6.4, 6.58, 7.05, 9.12, 12.35},
       16},
      {WelcomeSlide::overview,
       {1.3, 1.85, 1.95, 2.03, 2.2, 2.9, 3.5, 4.6, 4.98, 5.55, 6.0, 9.7, 10.6, 11.5, 12.4, 13.38, 13.95,
        14.4},
       15},
      {WelcomeSlide::agents, {2.1, 2.52, 4.98, 5.48, 5.7, 8.2, 8.98, 10.98, 12.48}, 8},
      {WelcomeSlide::settings, {0.2, 0.8, 1.62, 3.5, 4.25, 5.9, 6.45, 7.8, 8.32, 8.88, 9.1, 9.28, 9.45, 9.6}, 12},
      {WelcomeSlide::links, {0.5, 0.6, 2.1, 2.3, 6.1, 6.5, 6.98, 7.5, 9.3, 14.55}, 5},
      {WelcomeSlide::ssh, {0.5, 0.9, 2.8, 4.0, 4.5, 5.0, 5.75, 5.95, 6.1, 6.25, 6.5, 7.3, 8.05, 8.4, 9.65}, 12},
      {WelcomeSlide::help, {1.98, 2.02, 2.95, 3.3, 3.6, 3.9, 4.3, 8.08, 9.14, 9.44, 10.98}, 11},
      {WelcomeSlide::extend, {1.25, 1.45, 4.4, 4.6, 5.5, 6.0, 7.5, 7.7, 8.9, 13.2}, 10},
      {WelcomeSlide::fitText, {3.5, 6.03, 6.2, 7.0, 8.1, 8.25, 10.3, 11.3, 12.3, 12.42}, 8},
  };
  for (const Case& c : {Case{{{0, 0}, {640, 360}}, 1}, Case{{{0, 0}, {700, 394}}, 2}}) {
    SCOPED_TRACE(c.bounds.size.width);
    for (const Moments& m : moments) {
      SCOPED_TRACE(welcome::info(m.slide).title);
      int partial = 0;
      for (const double t : m.times) {
        SCOPED_TRACE(t);
        WelcomeStageView view(c.bounds);
        view.show(at(m.slide, t));
        WelcomeStageImage partly(c.bounds, c.scale), whole(c.bounds, c.scale);
        partly.draw(view, view.bounds());
        view.setNeedsDisplay(false);
        view.show(at(m.slide, t + 1.0 / 30));
        const Rect dirty = view.dirtyRect();
        if (!dirty.isEmpty() && dirty != view.bounds()) ++partial;
        partly.draw(view, dirty);
        whole.draw(view, view.bounds());
        EXPECT_TRUE(partly == whole);
      }
      EXPECT_GE(partial, m.partial);
    }
  }
}

// While the columns pan between pixels, they are drawn on whole pixels
// from a picture of their row: each moment paints as the row drawn
// straight at the pan rounded to whole pixels, the terminal area's edge
// pixels that it covers in part too, at stage scales whose area edges
// fall between pixels on one side and on three. (At twice the window's
// scale they are drawn straight: text laid out for the picture's pixels
// would land elsewhere.)
TEST(WelcomeStageView, PanningColumnsPaintAsDrawnStraightOnWholePixels) {
  const std::pair<WelcomeSlide, double> moments[] = {
      {WelcomeSlide::extend, 5.5},  {WelcomeSlide::extend, 6.0},   {WelcomeSlide::extend, 8.9},
      {WelcomeSlide::extend, 13.2}, {WelcomeSlide::fitText, 7.0}, {WelcomeSlide::fitText, 11.3},
  };
  int between = 0;
  for (const Rect bounds : {Rect{{0, 0}, {640, 360}}, Rect{{0, 0}, {700, 394}}}) {
    SCOPED_TRACE(bounds.size.width);
    const double perPoint = WelcomeDemo::scale(bounds.size.width);
    for (const auto& [slide, t] : moments) {
      SCOPED_TRACE(t);
      const WelcomeStageView::Content moving = at(slide, t);
      const double pixels = moving.frame.window->pan * perPoint;
      // The fitted terminal's pan follows the font's cell width.
      if (std::abs(pixels - std::round(pixels)) > 1e-4) ++between;
      WelcomeStageView::Content rounded = moving;
      rounded.frame.window->pan = std::round(pixels) / perPoint;
      WelcomeStageView view(bounds);
      WelcomeStageImage picture(bounds, 1), straight(bounds, 1);
      view.show(moving);
      picture.draw(view, view.bounds());
      view.show(rounded);
      straight.draw(view, view.bounds());
      EXPECT_TRUE(picture == straight);
    }
  }
  EXPECT_GE(between, 8);
}

// A part drawn again over the whole drawing paints its pixels again,
// whether it reaches the outline (along an edge, at a corner, a band
// across the top) or not (just past the outline's band and a corner's
// square), at the window's scale and twice it.
TEST(WelcomeStageView, APartDrawnAgainPaintsAsTheWholeWhereverItMeetsTheEdge) {
  const Rect parts[] = {
      {{100, 100}, {200, 100}}, {{0, 0}, {640, 12}},   {{11, 0}, {50, 20}}, {{12, 3}, {50, 20}},
      {{628, 348}, {12, 12}},   {{0, 150}, {1, 30}},   {{1, 150}, {3, 30}}, {{2, 150}, {3, 30}},
      {{620, 11}, {20, 30}},    {{300, 359}, {40, 1}},
  };
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    WelcomeStageView view({{0, 0}, {640, 360}});
    view.show(at(WelcomeSlide::notifications, 3));
    WelcomeStageImage whole(view.bounds(), scale);
    whole.draw(view, view.bounds());
    for (const Rect& part : parts) {
      SCOPED_TRACE(::testing::Message()
                   << part.minX() << "," << part.minY() << " " << part.size.width << "x" << part.size.height);
      WelcomeStageImage again(view.bounds(), scale);
      again.copy(whole);
      again.draw(view, part);
      EXPECT_TRUE(again == whole);
    }
  }
}

// Elsewhere a new frame marks the whole stage, and an equal one nothing.
TEST(WelcomeStageView, OtherSlidesMarkTheWholeStageAndAnEqualFrameNothing) {
  WelcomeStageView view({{0, 0}, {640, 360}});
  view.show(at(WelcomeSlide::ssh, 2));
  view.setNeedsDisplay(false);
  view.show(at(WelcomeSlide::ssh, 2));
  EXPECT_FALSE(view.needsDisplay());
  view.show(at(WelcomeSlide::ssh, 2.5));  // connected: a new column title
  EXPECT_EQ(view.dirtyRect(), view.bounds());
  view.setNeedsDisplay(false);
  view.show(at(WelcomeSlide::notifications, 3));
  EXPECT_EQ(view.dirtyRect(), view.bounds()) << "another slide";
}

// A terminal that prints marks the rows of its pane from the first line
// it changed, not the terminal area: the agent's prompt as it is typed,
// the lines it adds, and the remote shell's command line; a climbing
// upload marks its bar and caption, not the card over the shell.
TEST(WelcomeStageView, APrintingTerminalOrAClimbingUploadMarksOnlyTheRowsItChanged) {
  const struct {
    WelcomeSlide slide;
    double time;
    double rows;   // at most, in lines
    double width;  // at most, as a share of the terminal area: its pane's
  } cases[] = {{WelcomeSlide::agents, 2.55, 1, 0.6},
               {WelcomeSlide::agents, 8.98, 4, 0.6},
               {WelcomeSlide::ssh, 2.8, 1, 1},
               {WelcomeSlide::ssh, 7.3, 1.5, 0.5}};
  const Rect bounds{{0, 0}, {640, 360}};
  const double s = WelcomeDemo::scale(bounds.size.width);
  const double line = (WelcomeDemoDrawing::measure("M", WelcomeDemoDrawing::monoFont()).height +
                       WelcomeDemo::Metrics::lineSpacing) *
                      s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    WelcomeStageView view(bounds);
    view.show(at(c.slide, c.time));
    view.setNeedsDisplay(false);
    view.show(at(c.slide, c.time + 1.0 / 30));
    const Rect dirty = view.dirtyRect();
    EXPECT_FALSE(dirty.isEmpty());
    EXPECT_LE(dirty.size.height, c.rows * line + 6);
    EXPECT_LE(dirty.size.width, WelcomeDemo::Metrics::area.size.width * s * c.width + 6);
  }
}

// A part that moves marks only where it was and is: the link's preview as
// it fades out, its window alone, not the terminal under it; a new
// column's navigator label as it fades in, its label alone while the
// column itself lies out of view; a wide query's pane as it pans, the band
// of its text (and the navigator), not the empty rows below; a letter
// typed into the help window's search field, the band of the field across
// the top, and its first result as it comes, that result alone; and a
// preview that changes what it shows while unseen, nothing.
TEST(WelcomeStageView, AMovingPartMarksOnlyWhereItWasAndIs) {
  const Rect area = WelcomeDemo::Metrics::area;
  const struct {
    WelcomeSlide slide;
    double time;
    Rect within;  // in stage points
  } cases[] = {{WelcomeSlide::links, 6.1, WelcomeDemoDrawing::linkPreviewBounds()},
               {WelcomeSlide::links, 6.45, WelcomeDemoDrawing::linkPreviewBounds()},
               {WelcomeSlide::links, 6.98, {}},
               {WelcomeSlide::fitText, 7.0,
                {{0, 0}, {WelcomeDemo::stage.width, area.minY() + area.size.height / 2}}},
               {WelcomeSlide::help, 8.08,
                {{0, 0}, {WelcomeDemo::stage.width, WelcomeDemoDrawing::helpSearch().field.maxY()}}},
               {WelcomeSlide::help, 9.14, WelcomeDemoDrawing::helpSearch().results[0]},
               {WelcomeSlide::extend, 7.5,
                WelcomeDemoDrawing::navigatorLabelBounds(
                    at(WelcomeSlide::extend, 7.5).frame.window->chrome.navigator.labels.back())}};
  const Rect bounds{{0, 0}, {640, 360}};
  const double s = WelcomeDemo::scale(bounds.size.width);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    WelcomeStageView view(bounds);
    view.show(at(c.slide, c.time));
    view.setNeedsDisplay(false);
    const WelcomeStageView::Content next = at(c.slide, c.time + 1.0 / 30);
    ASSERT_FALSE(next == view.content()) << "a tick that changes the frame";
    view.show(next);
    const Rect dirty = view.dirtyRect();
    if (c.within.isEmpty()) {
      EXPECT_FALSE(view.needsDisplay());
      continue;
    }
    EXPECT_FALSE(dirty.isEmpty());
    // The part's place, grown by the margin for antialiased edges and to
    // whole pixels.
    const Rect allowed{{c.within.minX() * s - 4, c.within.minY() * s - 4},
                       {c.within.size.width * s + 8, c.within.size.height * s + 8}};
    EXPECT_TRUE(dirty.minX() >= allowed.minX() && dirty.minY() >= allowed.minY() &&
                dirty.maxX() <= allowed.maxX() && dirty.maxY() <= allowed.maxY())
        << dirty.minX() << "," << dirty.minY() << " " << dirty.size.width << "x" << dirty.size.height;
  }
}

// The blocked job's ring pulses alone for most of the notifications loop:
// it marks only itself.
TEST(WelcomeStageView, APulsingRingMarksOnlyItself) {
  WelcomeStageView view({{0, 0}, {640, 360}});
  view.show(at(WelcomeSlide::notifications, 9.12));
  view.setNeedsDisplay(false);
  view.show(at(WelcomeSlide::notifications, 9.12 + 1.0 / 30));
  EXPECT_FALSE(view.dirtyRect().isEmpty());
  EXPECT_LE(view.dirtyRect().size.width, 14);
  EXPECT_LE(view.dirtyRect().size.height, 14);
}

// The activity list as it opens fades and grows in its own place: it
// marks that, not the stage.
TEST(WelcomeStageView, TheOpeningListMarksOnlyItsPlace) {
  const Rect bounds{{0, 0}, {640, 360}};
  const double s = WelcomeDemo::scale(bounds.size.width);
  WelcomeStageView view(bounds);
  view.show(at(WelcomeSlide::notifications, 1.2));
  view.setNeedsDisplay(false);
  view.show(at(WelcomeSlide::notifications, 1.2 + 1.0 / 30));
  const Rect list = WelcomeDemoDrawing::activityList(view.content().frame.notifications->scene).list;
  const Rect dirty = view.dirtyRect();
  ASSERT_FALSE(dirty.isEmpty());
  EXPECT_LT(dirty.size.width * dirty.size.height, 0.5 * bounds.size.width * bounds.size.height);
  EXPECT_TRUE(dirty.contains({list.midX() * s, list.midY() * s}));
  EXPECT_GT(dirty.minY(), 40 * s) << "the terminal's lines and the bar above the list stay";
}

// A climbing job changes its terminal line at the top and, in its row at
// the bottom, its ring, detail line and bar: only they are drawn again,
// not the stage between them nor the row's title, which keep what they
// showed (here marks that no drawing makes).
TEST(WelcomeStageView, AClimbingJobRedrawsItsLineAndItsRowNotTheStageBetween) {
  const Rect bounds{{0, 0}, {640, 360}};
  const double s = WelcomeDemo::scale(bounds.size.width);
  WelcomeStageView view(bounds);
  view.show(at(WelcomeSlide::notifications, 3));
  WelcomeStageImage image(bounds, 1), whole(bounds, 1);
  image.draw(view, bounds);
  view.setNeedsDisplay(false);
  const auto pixel = [](WelcomeStageImage& of, int x, int y) -> uint32_t& {
    cairo_surface_flush(of.surface);
    uint8_t* row = cairo_image_surface_get_data(of.surface) + y * cairo_image_surface_get_stride(of.surface);
    return reinterpret_cast<uint32_t*>(row)[x];
  };
  const WelcomeDemoDrawing::ActivityList placed =
      WelcomeDemoDrawing::activityList(view.content().frame.notifications->scene);
  // In the terminal pane between the line and the list, and on the title.
  const std::pair<int, int> marks[] = {
      {200, 170}, {int((placed.textLeft + 4) * s), int((placed.rows[0].minY() + 14) * s)}};
  for (const auto& [x, y] : marks) pixel(image, x, y) = 0xffff00ff;
  cairo_surface_mark_dirty(image.surface);
  view.show(at(WelcomeSlide::notifications, 3 + 1.0 / 30));
  image.draw(view, view.dirtyRect());
  whole.draw(view, bounds);
  for (const auto& [x, y] : marks) {
    EXPECT_TRUE(view.dirtyRect().contains({x + 0.5, y + 0.5})) << "within what the line and the row span";
    EXPECT_EQ(pixel(image, x, y), 0xffff00ffu) << x << "," << y;
    pixel(image, x, y) = pixel(whole, x, y);
  }
  cairo_surface_mark_dirty(image.surface);
  EXPECT_TRUE(image == whole);
}

}  // namespace
}  // namespace orvane

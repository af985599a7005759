/*
 * Paints the navigator into an image in memory and checks single pixels, mostly their alpha,
 * against the expected tints; the attention marks are checked as layers, by frame, colour and
 * pulse. A shared fixture supplies a canvas with fake terminals and puts the process-wide contrast
 * and motion settings back after each test. Tests set up columns, reload the bar where its marks
 * must follow, and then paint it. The two tests on program changes drive a test clock and repeat
 * themselves when an unrelated motion announcement could have caused the redraw.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "OrvaneApp/canvas/CanvasNavigationView.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/iosurface/frame.h"
#include "platform/quartzcore/Layer.h"

namespace orvane {
namespace canvas_navigation_drawing_test {

using canvas_test::CanvasFixture;
using platform::makeRect;
using Style = CanvasNavigationSettings::Style;

// The navigator, 424 by 49, painted into an image; the bar is flipped, so
// rows count from the top as in the view.
struct Painting {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 424, 49);
  // Paints at construction, so each Painting is a snapshot of the bar at that moment. The labels
  // are painted only on request, so that tests of the track are not disturbed by letters.
  explicit Painting(CanvasNavigationView& nav, bool labels = false) {
    cairo_t* cr = cairo_create(surface);
    {
      platform::CairoContextSource source(cr);
      // Makes the image the current context, which draw() looks up for itself. The inner block
      // ends this before the cairo context is destroyed.
      platform::GraphicsContext::Scope scope(&source);
      nav.draw(nav.bounds());
      if (labels) nav.drawLabels(cr);
    }
    cairo_destroy(cr);
    // Pending drawing has to reach the memory before at() reads it directly.
    cairo_surface_flush(surface);
  }
  ~Painting() { cairo_surface_destroy(surface); }
  Painting(const Painting&) = delete;
  Painting& operator=(const Painting&) = delete;
  // Blue, green, red, alpha (premultiplied) of one pixel.
  std::array<int, 4> at(int x, int y) const {
    // Rows are a stride apart, which may be more than 4 bytes per pixel times the width. The byte
    // order holds on little-endian machines, where the 32-bit pixel is stored lowest byte first.
    const unsigned char* p =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  int alpha(int x, int y) const { return at(x, y)[3]; }
};

// An opacity as the pixel's alpha byte: 0.07 gives 17.85, rounded to 18.
int byte(double alpha) { return int(std::lround(alpha * 255)); }

// The contrast reader and the motion system are shared by the whole process, so both are copied
// before a test changes them and restored in the destructor. The canvas fixture is declared first
// because the bar is built on its canvas.
struct NavigatorDrawing : ::testing::Test {
  CanvasFixture f;
  std::shared_ptr<CanvasNavigationView> nav =
      std::make_shared<CanvasNavigationView>(*f.canvas, makeRect(0, 0, 424, 49));
  std::function<bool()> savedContrast = CanvasNavigationView::increasedContrast();
  AmbientMotion::System savedMotion = AmbientMotion::system();
  ~NavigatorDrawing() override {
    CanvasNavigationView::increasedContrast() = savedContrast;
    AmbientMotion::system() = savedMotion;
  }
  void contrast(bool on) {
    CanvasNavigationView::increasedContrast() = [on] { return on; };
  }
};

TEST_F(NavigatorDrawing, TheTrackIsTintedOutsideTheThumbInEveryAppearance) {
  f.addTerminal("a", 100);
  f.addTerminal("b", 200);
  f.addTerminal("c", 880);
  const auto columns = f.canvas->navigationColumns();
  ASSERT_TRUE(nav->showsViewport(columns));
  const double thumbEnd = nav->viewportRect(columns).maxX();
  // Expected opacities of the bare track and of the thumb for one appearance.
  struct Case {
    bool contrast;
    bool dark;
    double track;
    double thumb;
  };
  for (const Case c :
       {Case{false, false, 0.1, 0.07}, Case{true, false, 0.2, 0.35}, Case{false, true, 0.22, 0.07}}) {
    SCOPED_TRACE(::testing::Message() << "contrast " << c.contrast << " dark " << c.dark);
    contrast(c.contrast);
    f.host->chromeLook.dark = c.dark;
    Painting p(*nav);
    // One step of tolerance for rounding. Reading the plain thumb opacity here also shows that the
    // track's tint was not laid beneath it.
    EXPECT_NEAR(p.alpha(60, 24), byte(c.thumb), 1);
    EXPECT_NEAR(p.alpha(int(thumbEnd) + 20, 24), byte(c.track), 1);
    EXPECT_EQ(p.alpha(60, 5), 0);  // above the track
    // A separator at the start of the second piece.
    EXPECT_GT(p.alpha(int(nav->mapped(columns[1].frame).minX()), 30), byte(c.thumb) + 2);
  }
  // With the whole canvas in view there is no thumb: the track is even.
  f.canvas->resizeNavigationColumn(columns[2].id, 100);
  // Back to the plain light look, since the loop left its last case set.
  contrast(false);
  f.host->chromeLook.dark = false;
  EXPECT_FALSE(nav->showsViewport(f.canvas->navigationColumns()));
  Painting whole(*nav);
  // The same pixel that lay in the thumb now has the track's tint.
  EXPECT_NEAR(whole.alpha(60, 24), byte(0.1), 1);
}

TEST_F(NavigatorDrawing, ThePinMarkAndTheBoundaryHandle) {
  // Enough columns that some of them are out of view beside the two pinned ones.
  for (const char* name : {"a", "b", "c", "d", "e"}) f.addTerminal(name, 200);
  f.canvas->setPinned(true, 0);
  f.canvas->setPinned(true, 1);
  const auto mark = nav->pinMarkRect(f.canvas->navigationColumns());
  ASSERT_TRUE(mark);
  Painting p(*nav);
  EXPECT_GT(p.alpha(int(mark->midX()), int(mark->midY())), byte(0.5));
  // One row above the mark only the fainter fills remain, so the mark ends where its rectangle
  // does.
  EXPECT_LT(p.alpha(int(mark->midX()), int(mark->minY()) - 1), byte(0.3));
}

TEST_F(NavigatorDrawing, TheLineStyleIsThickInViewThinOutsideAndLeavesAttentionToItsMark) {
  const auto a = f.addTerminal("a", 600);
  f.addTerminal("b", 600);
  const auto c = f.addTerminal("c", 600);
  c->attention = "Needs input";
  // Changing the setting alone is not relied on for the marks; the reload below rebuilds them.
  f.canvas->changeNavigationSettings([](auto& s) { s.style = Style::line; });
  nav->reload();
  const auto columns = f.canvas->navigationColumns();
  const auto line = nav->lineGeometry(columns);
  const auto track = nav->trackRect();
  // The rows read below depend on this frame: the track covers 21 to 28. Row 22 lies in the thick
  // bar but above the thin line at its middle, while row 24 lies in both.
  ASSERT_EQ(track, makeRect(12, 21, 400, 7));
  Painting p(*nav);
  // Ten points in, clear of the bar's round end.
  const int first = int(line.segments[0].minX + 10);
  const int second = int(line.segments[1].maxX - 3);
  // Makes sure the sample point really is out of view, or the next checks would prove nothing.
  ASSERT_FALSE(line.visibleFor(1).contains(second));
  EXPECT_GT(p.alpha(first, 22), 0);   // the thick bar's top row
  EXPECT_EQ(p.alpha(second, 22), 0);  // only the thin line out of view
  EXPECT_GT(p.alpha(second, 24), 0);
  EXPECT_EQ(p.alpha(int(line.segments[2].minX + 20), 24), 0);  // drawn by its mark

  const auto& marks = nav->attentionLayers();
  ASSERT_EQ(marks.size(), 1u);
  const auto& mark = *marks.at(columns[2].id);
  ASSERT_EQ(mark.sublayers().size(), 2u);
  EXPECT_EQ(mark.frame.minX(), line.segments[2].minX);
  EXPECT_EQ(mark.sublayers()[1]->cornerRadius, 0);  // cut by the view: square ends
  // The first child is the thin line, so it has the alpha for out of view, 0.75.
  EXPECT_EQ(mark.sublayers()[0]->backgroundColor, (CanvasColor{1, 0.584, 0, 0.75}));
  EXPECT_TRUE(mark.hasAnimation(CanvasNavigationView::kPulseKey));
  EXPECT_EQ(mark.opacity, 1);
  (void)a;
}

TEST_F(NavigatorDrawing, AttentionMarksFollowTheColumnsAndStandStillWithoutMotion) {
  f.addTerminal("a", 200);
  const auto b = f.addTerminal("b", 200);
  // An empty message still counts as attention.
  b->attention = "";
  nav->reload();
  const auto columns = f.canvas->navigationColumns();
  ASSERT_EQ(nav->attentionLayers().size(), 1u);
  const auto mark = nav->attentionLayers().at(columns[1].id);
  const auto piece = nav->mapped(columns[1].frame);
  // The mark's frame is relative to the track, which starts at 12.
  EXPECT_EQ(mark->frame, piece.offsetBy(-12, -nav->trackRect().minY()));
  EXPECT_EQ(mark->backgroundColor, CanvasNavigationView::blueColor(false));
  EXPECT_TRUE(mark->hasAnimation(CanvasNavigationView::kPulseKey));
  EXPECT_TRUE(nav->attentionView().layer->masksToBounds);

  // A reload keeps the same layer and its running pulse.
  nav->reload();
  EXPECT_EQ(nav->attentionLayers().at(columns[1].id), mark);

  // With motion reduced, the reload stops the pulse on the existing layer and leaves it at its
  // steady opacity of 0.5.
  AmbientMotion::system().reduceMotion = [] { return true; };
  nav->reload();
  EXPECT_FALSE(mark->hasAnimation(CanvasNavigationView::kPulseKey));
  EXPECT_EQ(mark->opacity, 0.5);

  b->attention.reset();
  nav->reload();
  // The mark must leave both the record and the layer tree; one still attached would go on being
  // drawn.
  EXPECT_TRUE(nav->attentionLayers().empty());
  EXPECT_TRUE(nav->attentionView().layer->sublayers().empty());
}

TEST_F(NavigatorDrawing, TheHoverFillSkipsTheFocusedColumnAndDrags) {
  const auto a = f.addTerminal("a", 300);
  f.addTerminal("b", 300);
  const auto piece = nav->mapped(f.canvas->navigationColumns()[0].frame);
  platform::MouseEvent over;
  over.locationInWindow = nav->convertPointTo({piece.midX(), 24}, nullptr);
  // Records the hovered column just as real pointer movement does.
  nav->mouseMoved(over);
  const int x = int(piece.midX());
  Painting hovered(*nav);
  // Row 14 is inside the inset fill, row 11 in the rim it leaves free, where only the track's tint
  // may show.
  EXPECT_GT(hovered.alpha(x, 14), byte(0.1) + 5);
  EXPECT_NEAR(hovered.alpha(x, 11), byte(0.1), 1);  // the inset keeps the rim
  // Focuses the hovered column, which must take the fill away although the pointer has not moved.
  f.host->terminal = a.get();
  EXPECT_NEAR(Painting(*nav).alpha(x, 14), byte(0.1), 1);
  // Focus is taken away again so that the last check depends on the drag alone.
  f.host->terminal = nullptr;
  platform::MouseEvent press;
  // The end of the first piece is its boundary, so pressing there starts a resize.
  press.locationInWindow = nav->convertPointTo({piece.maxX(), 24}, nullptr);
  nav->mouseDown(press);
  ASSERT_TRUE(nav->isResizing());
  EXPECT_NEAR(Painting(*nav).alpha(x, 14), byte(0.1), 1);
}

TEST_F(NavigatorDrawing, AChangeOfTheMotionPolicyReloads) {
  platform::Window window(makeRect(0, 0, 424, 49));
  window.setContentView(nav);
  const auto t = f.addTerminal("a", 300);
  t->attention = "Finished";
  // Raising attention alone does not update the marks, so the one found below comes from the
  // announcement.
  EXPECT_TRUE(nav->attentionLayers().empty());
  AmbientMotion::postChange();
  EXPECT_EQ(nav->attentionLayers().size(), 1u);
}

TEST_F(NavigatorDrawing, WhileIconsShowTheBarRedrawsWhenATerminalsProgramChanges) {
  platform::TestClock clock;
  platform::Window window(makeRect(0, 0, 424, 49));
  window.setContentView(nav);
  const auto t = f.addTerminal("a", 300);
  t->program = "bash";
  // The motion policy redraws the bar too, when the desktop's power and
  // display services first answer (once a process, whenever they come): a
  // second in which it spoke says nothing of the programs, and is taken
  // again.
  const auto announced = std::make_shared<int>(0);
  // The counter is shared with the observer, which may outlive this test as it is not removed
  // here.
  AmbientMotion::observe([announced] { ++*announced; });
  // Draws the bar, lets the terminal change, and says whether a second
  // later the bar asks to be drawn again.
  const auto redrawsAfter = [&](const std::function<void()>& change) {
    // Taken before the first attempt, so that a repeated one starts from the same program and
    // remote state.
    const std::optional<std::string> program = t->program;
    const bool remote = t->remote;
    for (int attempt = 0; attempt < 10; ++attempt) {
      { Painting drawn(*nav, true); }
      // Cleared after painting, so that a set flag can only come from what happens next.
      nav->setNeedsDisplay(false);
      const int before = *announced;
      change();
      // The clock's step makes the timed work due; running the loop carries it out.
      clock.advance(std::chrono::seconds(1));
      platform::MainLoop::runUntilIdle();
      // Only a second without an announcement gives an answer. Otherwise the change is undone and
      // tried again.
      if (*announced == before) return nav->needsDisplay();
      t->program = program;
      t->remote = remote;
    }
    ADD_FAILURE() << "the motion policy spoke in every second";
    return false;
  };
  EXPECT_FALSE(redrawsAfter([] {})) << "the same program";
  // The steps build on each other: the terminal still runs vim when the next one makes it remote.
  EXPECT_TRUE(redrawsAfter([&] { t->program = "vim"; }));
  EXPECT_TRUE(redrawsAfter([&] { t->remote = true; }));
  f.canvas->changeNavigationSettings(
      [](CanvasNavigationSettings& s) { s.icons = CanvasNavigationSettings::Icons::none; });
  EXPECT_FALSE(redrawsAfter([&] { t->program = "sleep"; })) << "no icons, nothing to watch";
}

// Looks that find the same programs put the watch to sleep: a program that
// changes then shows only once its terminal shows a new frame.
TEST_F(NavigatorDrawing, AQuietBarLooksAtProgramsAgainOnceATerminalShowsAFrame) {
  platform::TestClock clock;
  platform::Window window(makeRect(0, 0, 424, 49));
  window.setContentView(nav);
  const auto t = f.addTerminal("a", 300);
  t->program = "bash";
  auto layer = std::make_shared<platform::Layer>();
  // Gives the terminal a layer whose contents can be set below, standing for a new frame.
  t->setLayer(layer);
  const auto announced = std::make_shared<int>(0);
  AmbientMotion::observe([announced] { ++*announced; });
  // Goes second by second and lets the loop run in between, so that work which schedules its own
  // next turn gets each of them.
  const auto seconds = [&](int n) {
    for (int i = 0; i < n; ++i) {
      clock.advance(std::chrono::seconds(1));
      platform::MainLoop::runUntilIdle();
    }
  };
  // The motion policy may redraw the bar once, which wakes the watch: then
  // it is put to sleep again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    { Painting drawn(*nav, true); }
    nav->setNeedsDisplay(false);
    const int before = *announced;
    // As many looks without a change as it takes to put the watch to sleep.
    seconds(CanvasNavigationView::kQuietProgramLooks);
    // Changed only once the watch sleeps, so three more seconds must pass unnoticed.
    t->program = "vim";
    seconds(3);
    if (*announced != before) {
      // Back to the program that the next attempt's painting is to record.
      t->program = "bash";
      continue;
    }
    EXPECT_FALSE(nav->needsDisplay()) << "a sleeping watch looked";
    iosurface::Frame* frame = iosurface::frame_create(1, 1);
    // Setting new contents is what counts as showing a frame; a single pixel will do.
    layer->setContents(frame);
    iosurface::frame_release(frame);
    seconds(1);
    // The woken watch finds vim where the last painting recorded bash, and asks for a redraw.
    EXPECT_TRUE(nav->needsDisplay());
    return;
  }
  ADD_FAILURE() << "the motion policy spoke in every attempt";
}

TEST_F(NavigatorDrawing, LabelAlphasAndCellTitles) {
  struct Case {
    std::optional<int> dimming;
    bool contrast;
    double alpha;
  };
  // No dimming equals 25. The last two cases are out of range: -5 counts as 0 and stays opaque,
  // 400 counts as 100 and ends at the minimum of 0.4.
  for (const Case c : {Case{std::nullopt, false, 0.75}, Case{25, false, 0.75}, Case{80, false, 0.4},
                       Case{80, true, 0.7}, Case{-5, false, 1}, Case{400, false, 0.4}}) {
    EXPECT_DOUBLE_EQ(CanvasNavigationView::inactiveAlpha(c.dimming, c.contrast), c.alpha);
  }
  f.addTerminal("build");
  f.addPreview("page");
  const auto columns = f.canvas->navigationColumns();
  // 37 and 38 sit on either side of the limit for showing a title.
  EXPECT_EQ(CanvasNavigationView::cellTitle(columns[0], 37), "\u203A_");
  EXPECT_EQ(CanvasNavigationView::cellTitle(columns[1], 37), "\u2295");
  EXPECT_EQ(CanvasNavigationView::cellTitle(columns[0], 38), columns[0].title);
  // Emphasis overrides the dimming that the same column shows without it.
  EXPECT_EQ(nav->labelAlpha(columns[0], true, false), 1);
  EXPECT_EQ(nav->labelAlpha(columns[0], false, false), 0.75);
}

TEST_F(NavigatorDrawing, ANarrowActiveCellShowsOnlyTheCentredDot) {
  // 80 of 1080 points in a track of 400 leaves a cell of about 30, too narrow for a dot with a
  // title or icon beside it.
  const auto a = f.addTerminal("a", 80);
  f.addTerminal("b", 1000);
  f.host->terminal = a.get();
  const auto cell = nav->mapped(f.canvas->navigationColumns()[0].frame);
  ASSERT_LT(cell.size.width, 31);
  Painting p(*nav, true);
  // Where a dot 6 points wide starts when centred in the cell and rounded to a whole point, as the
  // drawing does it.
  const int left = int(std::round(cell.midX() - 3));
  const auto centre = p.at(left + 3, int(cell.midY()));
  EXPECT_EQ(centre[3], 255);
  EXPECT_EQ(centre[0], 255);  // the accent's blue
  // Little red, so the pixel is the accent and not a white or grey letter.
  EXPECT_LT(centre[2], 10);
}

TEST_F(NavigatorDrawing, TheIconChoiceDecidesWhichTerminalsShowWhichIcon) {
  using Icons = CanvasNavigationSettings::Icons;
  const PaneIcon& remoteSymbol = PaneIcon::rowIcon(TerminalProcessIdentity::remoteIcon(std::nullopt));
  // The icon expected whenever all icons are shown; being remote does not change it.
  const PaneIcon& program = PaneIcon::icon(std::string("Sleep"), std::nullopt);
  struct Case {
    Icons icons;
    bool remote;
    // Null where no icon is expected.
    const PaneIcon* shown;
  };
  for (const Case c : {Case{Icons::none, false, nullptr}, Case{Icons::none, true, nullptr},
                       Case{Icons::remote, false, nullptr}, Case{Icons::remote, true, &remoteSymbol},
                       Case{Icons::all, false, &program}, Case{Icons::all, true, &program}}) {
    SCOPED_TRACE(::testing::Message() << "icons " << int(c.icons) << " remote " << c.remote);
    canvas_test::FakeTerminal terminal("t");
    // The capital shows that the name is lower-cased before the desktop's icon is looked up.
    terminal.program = "Sleep";
    terminal.remote = c.remote;
    const auto icon = CanvasNavigationView::cellIcon(&terminal, c.icons);
    ASSERT_EQ(icon.has_value(), c.shown != nullptr);
    if (!icon) continue;
    EXPECT_EQ(icon->icon.light, c.shown->light);
    // The desktop's own icon is looked up by the program's name, for the
    // program's icon only.
    EXPECT_EQ(icon->program, c.icons == Icons::all ? std::optional<std::string>("sleep") : std::nullopt);
  }
  EXPECT_FALSE(CanvasNavigationView::cellIcon(nullptr, Icons::all)) << "a preview column";
}

// The longest run of opaque pixels along a row of the cell: a tile is
// opaque across, letters only a stroke or two.
int opaqueRun(const Painting& p, platform::Rect cell) {
  // A pixel that is not fully opaque sets the run back to zero: alphas of 255, 255, 128, 255 give
  // a longest run of 2.
  int longest = 0, run = 0;
  for (int x = int(cell.minX()); x < int(cell.maxX()); ++x) {
    run = p.alpha(x, int(cell.midY())) == 255 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

TEST_F(NavigatorDrawing, ACellShowsItsProgramsTileBesideItsTitleOrAloneWhenNarrow) {
  using Icons = CanvasNavigationSettings::Icons;
  struct Case {
    // One column per width; the checks look at the first.
    std::vector<double> widths;
    Icons icons;
    bool tile;
  };
  for (const Case& c : {Case{{400}, Icons::none, false}, Case{{400}, Icons::all, true},
                        Case{{400}, Icons::remote, false}, Case{{100, 1000}, Icons::all, true},
                        Case{{100, 1000}, Icons::none, false}}) {
    SCOPED_TRACE(::testing::Message() << c.widths.size() << " columns, icons " << int(c.icons));
    // A canvas of its own for each case, so columns and settings do not carry over.
    CanvasFixture g;
    auto bar = std::make_shared<CanvasNavigationView>(*g.canvas, makeRect(0, 0, 424, 49));
    std::shared_ptr<canvas_test::FakeTerminal> first;
    for (double width : c.widths) {
      auto t = g.addTerminal("build", width);
      t->program = "sleep";
      if (!first) first = t;
    }
    // The first column has focus, so its accent dot is painted as well.
    g.host->terminal = first.get();
    g.canvas->changeNavigationSettings([&](CanvasNavigationSettings& s) { s.icons = c.icons; });
    const auto cell = bar->mapped(g.canvas->navigationColumns()[0].frame);
    // Two columns leave the first a cell too narrow for its title.
    if (c.widths.size() > 1) {
      // 100 of 1100 points in a track of 400 is about 36: below the limit for a title, yet wide
      // enough for the icon alone.
      ASSERT_LT(cell.size.width, 38);
    }
    Painting p(*bar, true);
    if (c.tile) {
      // The two limits lie well apart. A tile gives a run of at least 12, while the focus dot, 6
      // points across, and the strokes of letters stay below 8.
      EXPECT_GE(opaqueRun(p, cell), 12) << cell.size.width;
    } else {
      EXPECT_LT(opaqueRun(p, cell), 8) << cell.size.width;
    }
  }
}

// Each case also passes the inputs that rank lower, such as a tint and high contrast beside focus,
// so a changed order of the conditions would show.
TEST(CanvasNavigationViewTone, LineTonesByPrecedence) {
  const CanvasColor tint{0.2, 0.4, 0.6, 1};
  using Tone = CanvasNavigationView::LineTone;
  EXPECT_EQ(CanvasNavigationView::lineTone(true, true, false, true, tint),
            (Tone{CanvasNavigationView::accentColor(false), 0.75, 1}));
  EXPECT_EQ(CanvasNavigationView::lineTone(false, true, true, true, tint),
            (Tone{CanvasNavigationView::orangeColor(true), 0.75, 1}));
  EXPECT_EQ(CanvasNavigationView::lineTone(false, false, true, true, tint),
            (Tone{CanvasNavigationView::labelColor(true, 1), 0.8, 1}));
  // The tint applies only once focus, attention and high contrast are all absent.
  EXPECT_EQ(CanvasNavigationView::lineTone(false, false, true, false, tint), (Tone{tint, 0.45, 0.85}));
  EXPECT_EQ(CanvasNavigationView::lineTone(false, false, false, false, std::nullopt),
            (Tone{CanvasNavigationView::labelColor(false, 1), 0.35, 0.75}));
}

}  // namespace canvas_navigation_drawing_test
}  // namespace orvane

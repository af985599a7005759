/*
 * Paints parts of the demonstration into small images and checks chosen pixels, rather than
 * comparing with stored pictures. A Painting takes a size and a lambda that draws; shows() then
 * compares a pixel with a colour, and at() gives its channels, with alpha at index 3 on a scale of
 * 255. The first tests call single drawing functions, while later ones set a slide and an elapsed
 * time and draw the whole stage. Sample points and moments follow the scenes' layout and timing,
 * so a change to either may have to be carried over here.
 */
#include "OrvaneApp/welcome/WelcomeDemoDrawing_test.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "OrvaneApp/base/TempFolder_test_util.h"
#include "OrvaneApp/welcome/WelcomeLinksScene.h"
#include "OrvaneApp/welcome/WelcomeOverviewScene.h"
#include "OrvaneApp/welcome/WelcomeProgramIcons.h"
#include "OrvaneApp/welcome/WelcomeShareCard.h"

namespace orvane {
namespace welcome_demo_drawing_test {

using Draw = WelcomeDemoDrawing;
using Color = WelcomeDemo::Color;
using Palette = WelcomeDemo::Palette;

TEST(WelcomeDemoDrawing, TheWindowsCloseButtonSitsAtTheRightEndOfTheBar) {
  // With the right edge at 70 the button's centre is at 58. The sample 9 points left of it is
  // still on the round but clear of the cross, and 75 lies beyond the edge.
  Painting p(80, 30, [](cairo_t* cr) { Draw::windowButtons(cr, 15, 70); });
  EXPECT_TRUE(shows(p, 58 - 9, 15, Palette::control)) << "the button's round";
  EXPECT_TRUE(shows(p, 58, 15, Palette::text)) << "its cross";
  EXPECT_TRUE(shows(p, 20, 15, {0, 0, 0, 0})) << "nothing at the left end";
  EXPECT_TRUE(shows(p, 75, 15, {0, 0, 0, 0})) << "nothing past the right edge";
}

TEST(WelcomeDemoDrawing, StatusRingFillsClockwiseFromTheTop) {
  const Color green = Palette::green;
  // The unfilled track is the same green at 22 percent, so a sample tells track from arc by
  // strength alone.
  const Color track{green.red, green.green, green.blue, 0.22};
  struct Case {
    double fill;
    Color top, right, left;
  };
  // Clockwise from the top, the right side is reached at a quarter and the left at three quarters.
  // A fill of 0.3 is 108 degrees, past the right sample but short of the left one, so a ring
  // running the other way would fail.
  for (const Case& c :
       {Case{0, track, track, track}, Case{0.3, green, green, track}, Case{1, green, green, green}}) {
    SCOPED_TRACE(c.fill);
    Painting p(14, 14, [&](cairo_t* cr) { Draw::statusRing(cr, {0, 0}, green, c.fill); });
    EXPECT_TRUE(shows(p, 7.5, 1.5, c.top));
    EXPECT_TRUE(shows(p, 12.5, 7.5, c.right));
    EXPECT_TRUE(shows(p, 1.5, 7.5, c.left));
    EXPECT_TRUE(shows(p, 7, 7, green)) << "the centre dot";
  }
  // With a fill of 1 the arc covers this sample, which the loop above found in full green. The
  // last argument must bring it below 127.5 of 255, even with the track adding to it.
  Painting faint(14, 14, [&](cairo_t* cr) { Draw::statusRing(cr, {0, 0}, green, 1, 0.3); });
  EXPECT_LT(faint.at(12.5, 7.5)[3], 0.5 * 255) << "a waiting ring's arc at its faintest, over the track";
}

TEST(WelcomeDemoDrawing, PromptCursorFollowsTheText) {
  // Measured where the prompt is drawn: text is shaped for the context
  // drawn in last, which an earlier test may have left at another scale.
  double width = 0;
  double height = 0;
  // The lambda sets width and height while the painting is constructed, so they hold real values
  // only from here on.
  Painting p(200, 30, [&](cairo_t* cr) {
    height = Draw::prompt(cr, {0, 0}, "notes", "", true);
    // The typed text is empty, so the cursor should start right after the name and the percent
    // sign. Half a cell further is the middle of the block.
    width = Draw::measure("notes", Draw::monoFont()).width + Draw::measure(" % ", Draw::monoFont()).width;
  });
  EXPECT_GE(height, 16);
  EXPECT_TRUE(shows(p, width + Draw::cellWidth() / 2, height / 2, Palette::cursor));
  // The same point must be fully clear without the cursor, which shows that the check above met
  // the block and not a piece of text.
  Painting without(200, 30, [&](cairo_t* cr) { Draw::prompt(cr, {0, 0}, "notes", "", false); });
  EXPECT_EQ(without.at(width + Draw::cellWidth() / 2, height / 2)[3], 0);
}

// A shadow that leaves out what an opaque shape then covers gives the
// pixels of one painted whole, at the stage's scale and at others, with
// radii large and small.
TEST(WelcomeDemoDrawing, AShadowUnderAnOpaqueShapeLooksAsAWholeOne) {
  struct Case {
    double scale;
    double radius;
    platform::Rect shape;
  };
  // The shapes end inside the 160 by 110 image once scaled, so their far edges are compared too:
  // at 0.31 the third one reaches 0.31 × 340 = 105.4 across and 0.31 × 230 = 71.3 down.
  for (const Case& c : {Case{2.0 / 3, 10, {{20.3, 14.6}, {160, 90}}}, Case{1, 18, {{12, 10}, {60, 50}}},
                        Case{0.31, 12, {{40, 30}, {300, 200}}}, Case{2, 6, {{5, 5}, {22, 18}}}}) {
    SCOPED_TRACE(c.scale);
    const auto paint = [&](Draw::Under under) {
      // `under` is captured by value because the parameter is gone once paint() returns, before
      // the painting runs this lambda. The case `c` outlives both and can stay a reference.
      return [&, under](cairo_t* cr) {
        cairo_scale(cr, c.scale, c.scale);
        Draw::shadow(cr, c.shape, c.radius, 14, {0, 6}, 0.4, under);
        Draw::fillRect(cr, c.shape, Palette::popover, c.radius);
      };
    };
    Painting whole(160, 110, paint(Draw::Under::anything)), cut(160, 110, paint(Draw::Under::opaqueShape));
    // Whole rows are compared byte for byte, with no tolerance: one channel of one pixel that is a
    // single step off fails the case.
    const size_t bytes = size_t(cairo_image_surface_get_stride(whole.surface)) * 110;
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(whole.surface), cairo_image_surface_get_data(cut.surface),
                          bytes),
              0);
  }
}

TEST(WelcomeDemoDrawing, PointerHotSpotIsTheGivenPoint) {
  Painting p(60, 60, [](cairo_t* cr) { Draw::pointer(cr, WelcomeDemo::pointer({20, 20}, 1)); });
  // Sampled slightly below and right of the tip, where the arrow has some width; any coverage
  // counts, since the pixel may be partly outline or edge.
  EXPECT_GT(p.at(20.5, 21.5)[3], 0);
  EXPECT_EQ(p.at(18, 18)[3], 0) << "nothing above or left of the tip";
  EXPECT_EQ(p.at(20, 20 + 26)[3], 0) << "a full press shrinks it";
}

TEST(WelcomeDemoDrawing, StageScalesToTheOfferedWidth) {
  WelcomeDemo demo;
  // 640 by 360 is two thirds of the stage, and from the offset of 10 it covers x 10 to 650 and y
  // 10 to 370. The samples at 649 and 369 are just inside, those at 651 and 371 just outside.
  Painting small(700, 400, [&](cairo_t* cr) { Draw::stage(cr, demo, {{10, 10}, {640, 360}}); });
  EXPECT_TRUE(shows(small, 12, 12, Palette::chrome));
  EXPECT_TRUE(shows(small, 649, 369, Palette::chrome)) << "the bottom-right corner of the stage";
  EXPECT_EQ(small.at(651, 200)[3], 0) << "clipped to two thirds of 960";
  EXPECT_EQ(small.at(200, 371)[3], 0);

  // At full size stage points and pixels agree, so the last pixel, 959 by 539, shows that the
  // stage is filled right to its corner.
  Painting full(960, 540, [&](cairo_t* cr) { Draw::stage(cr, demo, {{0, 0}, WelcomeDemo::stage}); });
  EXPECT_TRUE(shows(full, 959, 539, Palette::chrome));
  EXPECT_TRUE(shows(full, 300, 500, Palette::terminal)) << "inside the first column";
  EXPECT_TRUE(shows(full, 940, 520, Palette::chrome)) << "the first column is 440 wide";
}

TEST(WelcomeDemoDrawing, ShareSlideShowsTheCardWithoutTheDarkStage) {
  WelcomeDemo demo;
  demo.slide = WelcomeSlide::share;
  Painting p(960, 540, [&](cairo_t* cr) { Draw::stage(cr, demo, {{0, 0}, WelcomeDemo::stage}); });
  // The very first pixel has the gradient's starting colour, so the card reaches the stage's
  // corner with no dark margin.
  EXPECT_TRUE(shows(p, 0, 0, WelcomeShareCard::gradientTopLeading));
  EXPECT_TRUE(
      shows(p, WelcomeShareCard::badgeCentre.x, WelcomeShareCard::badgeCentre.y, WelcomeShareCard::heart));
}

TEST(WelcomeDemoDrawing, SshUploadCardShowsTheProgress) {
  WelcomeDemo demo;
  demo.slide = WelcomeSlide::ssh;
  demo.elapsed = 7;  // the card fully shown, the bar about a third along
  Painting p(960, 540, [&](cairo_t* cr) { Draw::stage(cr, demo, {{0, 0}, WelcomeDemo::stage}); });
  const Color accent = WelcomeDemo::hex(0x0A84FF);
  // Any row from 200 to 379 will do, so the test pins down how far the bar reaches across, not how
  // high it sits on the card.
  auto accentInColumn = [&](double x) {
    for (int y = 200; y < 380; ++y) {
      if (shows(p, x, y, accent)) return true;
    }
    return false;
  };
  // Half a width of 210 less an inset of 16 on each side leaves a span of 388 points. The two
  // samples, at 4 and 380, lie near its ends.
  const double left = WelcomeDemo::Metrics::area.midX() - 210 + 16;
  EXPECT_TRUE(accentInColumn(left + 4)) << "the bar's filled start";
  EXPECT_FALSE(accentInColumn(left + 380)) << "not yet uploaded";
  // Five points in from the area's bottom-left corner, away from the card. The red channel must be
  // more than 3 steps of 255 below the plain terminal colour, so rounding alone can't pass for
  // dimming.
  const auto dimmed = p.at(WelcomeDemo::Metrics::area.minX() + 5, WelcomeDemo::Metrics::area.maxY() - 5);
  EXPECT_LT(dimmed[0], Palette::terminal.red * 255 - 3) << "the column is dimmed under the card";
}

TEST(WelcomeDemoDrawing, AppIconDrawsItsArtworkOrTheTile) {
  testing::TempFolder folder;
  const std::filesystem::path png = folder.path / "red.png";
  cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* cr = cairo_create(red);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Stops the test if the picture can't be written, as the artwork checks below would then say
  // nothing about the drawing.
  ASSERT_EQ(cairo_surface_write_to_png(red, png.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(red);
  const std::filesystem::path broken = folder.path / "broken.png";
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // anything reads it.
  std::ofstream(broken) << "not an image";

  Painting art(128, 128, [&](cairo_t* c) { Draw::appIcon(c, {{0, 0}, {128, 128}}, AppIconImage{png}); });
  EXPECT_TRUE(shows(art, 64, 64, {1, 0, 0, 1}));
  // The picture is opaque red from edge to edge, so a clear pixel here can only come from the
  // clip.
  EXPECT_EQ(art.at(9, 9)[3], 0) << "clipped to the rounded inner square";
  // No artwork at all and a file that isn't an image must both end in the same tile.
  for (const std::optional<AppIconImage>& none :
       {std::optional<AppIconImage>{}, std::optional{AppIconImage{broken}}}) {
    Painting tile(128, 128, [&](cairo_t* c) { Draw::appIcon(c, {{0, 0}, {128, 128}}, none); });
    EXPECT_TRUE(shows(tile, 30, 100, Palette::terminal)) << "the application's own tile";
  }
}

TEST(WelcomeDemoDrawing, ProgramIconIsTheLogoInOneColourElseTheSymbol) {
  testing::TempFolder resources;
  std::filesystem::create_directories(resources.path / "SimpleIcons");
  // A black left half: the coverage, not the logo's own colour, is drawn.
  std::ofstream(resources.path / "SimpleIcons" / "half.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
         "<rect width=\"12\" height=\"24\"/></svg>";
  WelcomeProgramIcons icons(resources.path);
  const Color orange = WelcomeDemo::hex(0xF05138);
  // A 24-point logo centred in 40 spans 8 to 32, and its black half ends at 20. So x 12 must have
  // the tint, not black, and x 26 must stay clear.
  Painting logo(40, 40, [&](cairo_t* cr) {
    Draw::programIcon(cr, icons, "half", "terminal.fill", orange, {{0, 0}, {40, 40}}, 24);
  });
  EXPECT_TRUE(shows(logo, 12, 20, orange));
  EXPECT_EQ(logo.at(26, 20)[3], 0) << "the logo's empty half";

  // No file has this name, so the symbol is drawn instead. The sample's x of 26 lies in the half
  // that the logo above left empty, which tells the two apart.
  Painting symbol(40, 40, [&](cairo_t* cr) {
    Draw::programIcon(cr, icons, "missing", "terminal.fill", orange, {{0, 0}, {40, 40}}, 24);
  });
  EXPECT_TRUE(shows(symbol, 26, 14, orange)) << "the terminal symbol's filled top";

  // Zooming, at the stage's scale and between pixels, the logo drawn from
  // its picture looks as the straight drawing does.
  std::ofstream(resources.path / "SimpleIcons" / "ring.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
         "<circle cx=\"12\" cy=\"12\" r=\"9\" fill=\"none\" stroke=\"black\" stroke-width=\"3\"/></svg>";
  // 22 is the picture's own size, while 17.3 and 11 make it shrink, by an uneven factor and by
  // half.
  for (const double size : {22.0, 17.3, 11.0}) {
    SCOPED_TRACE(size);
    const auto at = [&](double pictureSize) {
      return [&, pictureSize](cairo_t* cr) {
        // The odd offsets and the scale put edges between pixels, where resampling differs most
        // from straight drawing. The 40-point box still fits: 3.37 + 40 × 2/3 is about 30 of the
        // 32 pixels.
        cairo_translate(cr, 3.37, 2.81);
        cairo_scale(cr, 2.0 / 3, 2.0 / 3);
        Draw::programIcon(cr, icons, "ring", "terminal.fill", orange, {{0, 0}, {40, 40}}, size, pictureSize);
      };
    };
    // A picture size of 22 is compared with 0, the straight drawing. Single edge pixels may differ
    // after resampling, so the means over the whole image are compared, within one step per
    // channel.
    const auto pictured = mean(Painting(32, 32, at(22))), straight = mean(Painting(32, 32, at(0)));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pictured[i], straight[i], 1.0) << "channel " << i;
  }
}

// One frame of a slide at full scale.
struct StagePainting : Painting {
  // The demo is created inside the lambda because the base class paints before this class could
  // set up a member of its own.
  StagePainting(WelcomeSlide slide, double elapsed)
      : Painting(960, 540, [&](cairo_t* cr) {
          WelcomeDemo demo;
          demo.slide = slide;
          demo.elapsed = elapsed;
          Draw::stage(cr, demo, {{0, 0}, WelcomeDemo::stage});
        }) {}
};

TEST(WelcomeDemoDrawing, NotificationBlocksWithAnOrangeCaretAndABanner) {
  // The tip of the rail's caret.
  const platform::Point caret{8 + 13 + 2, WelcomeDemo::Metrics::barHeight + 2 + 13};
  const platform::Point banner{620, 70};
  // One moment before the banner's 6 seconds and one after it, at the same two points, so the
  // change comes from the time alone.
  StagePainting working(WelcomeSlide::notifications, 3);
  EXPECT_FALSE(shows(working, caret.x, caret.y, Palette::orange));
  EXPECT_TRUE(shows(working, banner.x, banner.y, Palette::terminal)) << "no banner before 6 s";
  StagePainting blocked(WelcomeSlide::notifications, 7);
  EXPECT_TRUE(shows(blocked, caret.x, caret.y, Palette::orange));
  // Any colour but the terminal's counts as the banner, which leaves its contents free to change.
  EXPECT_FALSE(shows(blocked, banner.x, banner.y, Palette::terminal));
}

TEST(WelcomeDemoDrawing, LinksHoverTheNameThenOpenThePreview) {
  using Metrics = WelcomeDemo::Metrics;
  const platform::Size name = Draw::measure("orvane.png", Draw::monoFont());
  const double x = Metrics::area.minX() + Metrics::padding.width + 2;
  // The name stands on the second line: one line height and the spacing lead down to it, and 1.5
  // points up from the bottom of its text is the underline.
  const double underline = Metrics::area.minY() + Metrics::padding.height + WelcomeLinksScene::lineHeight +
                           Metrics::lineSpacing + name.height - 1.5;
  const platform::Point titleBar{WelcomeLinksScene::previewOrigin.x + 270,
                                 WelcomeLinksScene::previewOrigin.y + 4};
  StagePainting hovered(WelcomeSlide::links, 1.0);
  EXPECT_TRUE(shows(hovered, x, underline, Palette::blue)) << "the hovered name is underlined";
  EXPECT_TRUE(shows(hovered, Metrics::area.minX() + 12, Metrics::area.maxY() - 12, Palette::popover))
      << "the path label at the bottom-leading corner";
  EXPECT_TRUE(shows(hovered, titleBar.x, titleBar.y, Palette::terminal)) << "no preview yet";

  // The same three points as before with the outcomes reversed: the preview's title bar has
  // appeared, while the underline and the path label are gone.
  StagePainting preview(WelcomeSlide::links, 4.5);
  EXPECT_TRUE(shows(preview, titleBar.x, titleBar.y, Palette::popover));
  EXPECT_FALSE(shows(preview, x, underline, Palette::blue));
  EXPECT_TRUE(shows(preview, Metrics::area.minX() + 12, Metrics::area.maxY() - 12, Palette::terminal));
}

TEST(WelcomeDemoDrawing, OverviewHighlightsTheChosenMiniature) {
  using Metrics = WelcomeDemo::Metrics;
  // The layout counts from the terminal area's corner and the painting from the stage's, so the
  // tile has to be moved by the area's origin.
  const platform::Rect tile =
      WelcomeOverviewScene::layout().tiles[5].offsetBy(Metrics::area.minX(), Metrics::area.minY());
  const Color accent = WelcomeDemo::hex(0x0A84FF);
  StagePainting grid(WelcomeSlide::overview, 5.4);
  // One point inside the tile's left edge, where the highlight's border runs, rather than in the
  // miniature itself.
  EXPECT_TRUE(shows(grid, tile.minX() + 1, tile.midY(), accent));
  EXPECT_TRUE(shows(grid, Metrics::area.minX() + 12, tile.midY(), Palette::chrome))
      << "left of the group frames";

  StagePainting back(WelcomeSlide::overview, 8);
  EXPECT_TRUE(shows(back, tile.minX() + 1, tile.midY(), Palette::terminal))
      << "the terminal fills the area again";

  // The key cap, with its whole chord inside the terminal area.
  WelcomeOverviewScene::Keycap keycap;
  // The demo's own chord is used, so keycapPlace() gives the cap for the text that the stage shows
  // and the samples below fall on it.
  keycap.text = WelcomeDemo().overviewChord;
  const platform::Rect cap = Draw::keycapPlace(keycap).cap;
  EXPECT_GE(cap.minX(), Metrics::area.minX());
  EXPECT_LE(cap.maxX(), Metrics::area.maxX());
  StagePainting pressed(WelcomeSlide::overview, 1.6);
  // Six points in from either end, so a cap drawn narrower than keycapPlace() says, or shifted,
  // fails on one side.
  EXPECT_TRUE(shows(pressed, cap.minX() + 6, cap.minY() + 14, Palette::control)) << "the key cap";
  EXPECT_TRUE(shows(pressed, cap.maxX() - 6, cap.minY() + 14, Palette::control));
  // Reuses the frame at 8 seconds, by which time the cap must have gone.
  EXPECT_FALSE(shows(back, cap.minX() + 6, cap.minY() + 14, Palette::control));
}

// Every slide draws at every moment of its loop without fault, inside the stage.
TEST(WelcomeDemoDrawing, EverySlideDrawsThroughItsLoop) {
  for (const WelcomeSlideInfo& info : welcome::kSlides) {
    SCOPED_TRACE(info.title);
    // Steps of 0.7 seconds give frames at 0, 0.7, 1.4 and so on, stopping short of the loop's end.
    for (double t = 0; t < info.animationDuration; t += 0.7) {
      // A new demo for each frame, so that none depends on what an earlier one left behind.
      WelcomeDemo demo;
      demo.slide = info.slide;
      demo.elapsed = t;
      Painting p(700, 400, [&](cairo_t* cr) { Draw::stage(cr, demo, {{0, 0}, {640, 360}}); });
      // Five points right of the 640 by 360 stage, then five below it. ASSERT ends the test at the
      // first stray pixel instead of repeating the failure for frame after frame; the trace names
      // the slide.
      ASSERT_EQ(p.at(645, 100)[3], 0);
      ASSERT_EQ(p.at(100, 365)[3], 0);
    }
  }
}

}  // namespace welcome_demo_drawing_test
}  // namespace orvane

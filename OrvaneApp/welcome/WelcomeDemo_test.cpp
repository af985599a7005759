/*
 * Checks the demonstration's timing curves, typed text, sample terminals, layers and share card
 * geometry against worked values. at() makes a demo standing at one moment, so no test waits for a
 * clock and none depends on another. Many expected numbers follow from durations and sizes kept in
 * the code under test, and must change together with them.
 */
#include "OrvaneApp/welcome/WelcomeDemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/welcome/WelcomeDemoSamples.h"

namespace orvane {
namespace {

WelcomeDemo at(double elapsed, WelcomeSlide slide = WelcomeSlide::extend) {
  WelcomeDemo demo;
  demo.slide = slide;
  demo.elapsed = elapsed;
  return demo;
}

TEST(WelcomeDemoTest, TimeFoldsIntoOneLoop) {
  // These are the values of a 16 second loop for the default slide and a 24 second one for links,
  // where 16 seconds would give 14.
  EXPECT_EQ(at(16.0).time(), 0);
  EXPECT_EQ(at(17.5).time(), 1.5);
  EXPECT_EQ(at(30, WelcomeSlide::links).time(), 6);
}

TEST(WelcomeDemoTest, Progress) {
  // The values fit x²(3 − 2x), with x the share of the way between the two times, held to 0 to 1.
  // At x = 0.5 a straight line gives 0.5 as well; the row at 1.25 tells the two apart, as a line
  // would give 0.25.
  struct {
    double t, from, to, expected;
  } cases[] = {
      {0.5, 1, 2, 0}, {1, 1, 2, 0}, {1.5, 1, 2, 0.5},
      {2, 1, 2, 1},   {3, 1, 2, 1}, {1.25, 1, 2, 0.15625},  // 0.25² × 2.5
      {1, 1, 1, 0},                                         // zero length: 0 at its start (NaN)
      {0.5, 1, 1, 0},                                       // and before
      {1.5, 1, 1, 1},                                       // 1 after
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(at(c.t).progress(c.from, c.to), c.expected) << c.t << " " << c.from << " " << c.to;
  }
}

TEST(WelcomeDemoTest, Typing) {
  // The times fit 16 characters a second from 1, rounded down: 0.15 × 16 = 2.4 shows two, and
  // 0.1875 × 16 = 3 exactly shows the third.
  struct {
    double t;
    std::string expected;
  } cases[] = {{0.5, ""}, {1, ""}, {1.1, "a"}, {1.15, "ab"}, {1.1875, "abc"}, {9, "abc"}};
  for (const auto& c : cases) EXPECT_EQ(at(c.t).typed("abc", 1), c.expected) << c.t;
  // Characters are grapheme clusters, never cut inside.
  EXPECT_EQ(at(1.1).typed("e\u0301x", 1), "e\u0301");
  EXPECT_EQ(at(1.15).typed("a\r\nb", 1), "a\r\n") << "a carriage return and line feed are one";
  // Five code points held together by joiners count as one character, so a second at one character
  // a second leaves out the "!".
  EXPECT_EQ(at(2).typed("\U0001F468\u200D\U0001F469\u200D\U0001F467!", 1, 1),
            "\U0001F468\u200D\U0001F469\u200D\U0001F467");
}

TEST(WelcomeDemoTest, PressCurve) {
  // The press rises from 1.0 to 1.08, holds until 1.16 and is gone by 1.26; 1.04 and 1.21 are the
  // midpoints of the two ramps.
  struct {
    double t, expected;
  } cases[] = {{0.9, 0},  {1.0, 0},    {1.04, 0.5}, {1.08, 1}, {1.12, 1},
               {1.16, 1}, {1.21, 0.5}, {1.26, 0},   {2, 0}};
  for (const auto& c : cases) EXPECT_NEAR(at(c.t).press(1), c.expected, 1e-9) << c.t;
}

TEST(WelcomeDemoTest, PaletteAndHex) {
  EXPECT_EQ(WelcomeDemo::hex(0xFF5F57), (WelcomeDemo::Color{1.0, 95 / 255.0, 87 / 255.0, 1}));
  // Bits above the lowest 24 are ignored, so they do not act as an alpha.
  EXPECT_EQ(WelcomeDemo::hex(0xAB'FF5F57), WelcomeDemo::hex(0xFF5F57));
  EXPECT_EQ(WelcomeDemo::Palette::secondary.alpha, 0.55);
  EXPECT_EQ(WelcomeDemo::Metrics::area.maxX(), WelcomeDemo::stage.width - WelcomeDemo::Metrics::gap);
  EXPECT_EQ(WelcomeDemo::Metrics::area.maxY(), WelcomeDemo::stage.height - WelcomeDemo::Metrics::gap);
}

TEST(WelcomeDemoTest, Pointer) {
  auto arrow = WelcomeDemo::pointer({100, 200}, 1);
  // The origin lies 4 left of and 3 above the given point, while the size is 0.86 of 18 by 26.
  EXPECT_EQ(arrow.frame.origin, (platform::Point{96, 197})) << "anchored at its top-left corner";
  EXPECT_DOUBLE_EQ(arrow.frame.size.width, 18 * 0.86);
  EXPECT_DOUBLE_EQ(arrow.frame.size.height, 26 * 0.86);
  auto hand = WelcomeDemo::pointer({100, 200}, 0, true);
  EXPECT_EQ(hand.frame, (platform::Rect{{92, 198}, {24, 28}}));
}

TEST(WelcomeDemoTest, WaitingRingPulses) {
  EXPECT_DOUBLE_EQ(at(0).statusRingOpacity(true), 1);
  EXPECT_NEAR(at(0.9).statusRingOpacity(true), 0.3, 0.01);
  EXPECT_NEAR(at(1.8).statusRingOpacity(true), 1, 1e-9);
  // Over one pulse at the ticks' rate: nine even steps down and nine up,
  // none coarser than a ninth of the swing, so ten frames a second.
  int changes = 0;
  double largest = 0;
  // At 30 ticks a second, 54 ticks make the 1.8 seconds of one pulse, so 18 changes are one for
  // every three ticks.
  for (int tick = 1; tick <= 54; ++tick) {
    const double before = at((tick - 1) / 30.0).statusRingOpacity(true), now = at(tick / 30.0).statusRingOpacity(true);
    changes += before != now ? 1 : 0;
    largest = std::max(largest, std::abs(now - before));
  }
  EXPECT_EQ(changes, 18);
  // The swing runs from 1 down to 0.3, so a ninth of it is about 0.078.
  EXPECT_NEAR(largest, 0.7 / 9, 1e-9);
  // The pulse is at its lowest at 0.9, so an opacity of 1 here shows that the ring stands still.
  EXPECT_EQ(at(0.9).statusRingOpacity(false), 1);
  WelcomeDemo still = at(0.9);
  still.reduceMotion = true;
  EXPECT_EQ(still.statusRingOpacity(true), 1);
}

TEST(WelcomeDemoTest, PromptAndSampleTerminals) {
  EXPECT_EQ(WelcomeDemo::promptText("orvane", ""), "orvane % ");
  EXPECT_EQ(WelcomeDemo::promptText("orvane", "ls"), "orvane % ls");

  auto psql = WelcomeDemoSamples::terminal(6, false);
  EXPECT_EQ(psql.folder, "database");
  EXPECT_EQ(psql.command, "psql research");
  EXPECT_EQ(psql.lines.size(), 6u);
  EXPECT_EQ(psql.lines[1], "Type \"help\" for help.");
  // The same index as above: the build replaces the command and the output but keeps the folder.
  auto build = WelcomeDemoSamples::terminal(6, true);
  EXPECT_EQ(build.folder, "database");
  EXPECT_EQ(build.command, "swift build");
  EXPECT_EQ(build.lines.size(), 3u);
  EXPECT_EQ(WelcomeDemoSamples::terminal(0, false).lines.size(), 6u);
  EXPECT_EQ(WelcomeDemoSamples::allTitles().size(), 7u);
  EXPECT_EQ(WelcomeDemoSamples::folder("~"), "~");
  EXPECT_EQ(WelcomeDemoSamples::folder("/"), "~");
  EXPECT_EQ(WelcomeDemoSamples::folder("~/Projects/api/"), "api");
}

TEST(WelcomeDemoTest, StageLayers) {
  using L = WelcomeDemo::Layer;
  // Comparing whole vectors checks the order of the layers as well as which ones are there.
  EXPECT_EQ(at(0, WelcomeSlide::share).layers(), std::vector<L>{L::shareCard});
  EXPECT_FALSE(at(0, WelcomeSlide::share).hasDarkBackground());
  EXPECT_EQ(at(0, WelcomeSlide::ssh).layers(),
            (std::vector<L>{L::terminalWindow, L::sshDragGhost, L::sshPointer}));
  EXPECT_EQ(at(0, WelcomeSlide::overview).layers(), (std::vector<L>{L::terminalWindow, L::overviewKeycap}));
  EXPECT_EQ(at(0, WelcomeSlide::help).layers(), std::vector<L>{L::helpDemo});
  EXPECT_TRUE(at(0, WelcomeSlide::help).hasDarkBackground());
  EXPECT_EQ(WelcomeDemo::scale(960), 1);
  EXPECT_DOUBLE_EQ(WelcomeDemo::scale(640), 2.0 / 3);
}

}  // namespace
}  // namespace orvane

#include "OrvaneApp/welcome/WelcomeShareCard.h"

namespace orvane {
namespace {

TEST(WelcomeShareCardTest, CentredOnTheStage) {
  // The icon's centre is 320 + 160 = 480 across and 110 + 160 = 270 down; the halo starts 35
  // further out on both axes.
  EXPECT_EQ(WelcomeShareCard::iconFrame, (platform::Rect{{320, 110}, {320, 320}}));
  EXPECT_EQ(WelcomeShareCard::haloFrame().origin, (platform::Point{285, 75}));
  // The badge overlaps the icon's lower right corner.
  const double badgeRadius = WelcomeShareCard::heartPointSize / 2 + WelcomeShareCard::badgePadding;
  EXPECT_TRUE(WelcomeShareCard::iconFrame.contains(WelcomeShareCard::badgeCentre));
  EXPECT_GT(WelcomeShareCard::badgeCentre.x + badgeRadius, WelcomeShareCard::iconFrame.maxX());
}

}  // namespace
}  // namespace orvane

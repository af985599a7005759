/*
 * Pins the help slide's timeline by setting a demonstration to a chosen second and reading the
 * scene's values from it. Each reading builds its own demonstration, so the sampled times need no
 * order. Menu, window, typing and results are sampled around their changes, then the topic cards
 * and the menu's position.
 */
#include "OrvaneApp/welcome/WelcomeHelpScene.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using HelpScene = WelcomeHelpScene;

HelpScene::Frame helpAt(double t) {
  WelcomeDemo demo;
  demo.slide = WelcomeSlide::help;
  demo.elapsed = t;
  return HelpScene::frame(demo);
}

TEST(WelcomeHelpScene, TheMenuLeadsToTheHelpWindowWhoseSearchFindsThreeResults) {
  EXPECT_DOUBLE_EQ(helpAt(0.5).menuOpacity, 1);
  EXPECT_FALSE(helpAt(0.5).helpItemHighlighted);
  EXPECT_DOUBLE_EQ(helpAt(0.5).windowOpacity, 0);
  EXPECT_TRUE(helpAt(1.5).helpItemHighlighted);
  // The highlight has ended while the menu is still opaque, so the two must not share one end
  // time.
  EXPECT_FALSE(helpAt(2.0).helpItemHighlighted);
  EXPECT_DOUBLE_EQ(helpAt(2.0).menuOpacity, 1);
  EXPECT_DOUBLE_EQ(helpAt(5.5).menuBarOpacity, 0);
  EXPECT_DOUBLE_EQ(helpAt(5.5).windowOpacity, 1);

  EXPECT_EQ(helpAt(8.05).query, "");
  EXPECT_EQ(helpAt(8.1).query, "a");
  EXPECT_EQ(helpAt(8.8).query, "agent");
  EXPECT_TRUE(helpAt(7.6).showResults);
  EXPECT_EQ(helpAt(7.6).resultCount, 0u);
  EXPECT_EQ(helpAt(9.3).resultCount, 2u);
  EXPECT_EQ(helpAt(14).resultCount, 3u);
  EXPECT_FALSE(helpAt(10.99).firstResultHighlighted);
  EXPECT_TRUE(helpAt(11).firstResultHighlighted);
  EXPECT_DOUBLE_EQ(helpAt(14.9).windowOpacity, 0) << "only the terminal window is left";
}

TEST(WelcomeHelpScene, CardsFadeInOneAfterAnotherAndTheMenuOpensUnderHelp) {
  WelcomeDemo demo;
  demo.slide = WelcomeSlide::help;
  demo.elapsed = 2.8;
  EXPECT_GT(HelpScene::cardOpacity(demo, false, 0), HelpScene::cardOpacity(demo, false, 1));
  EXPECT_DOUBLE_EQ(HelpScene::cardOpacity(demo, true, 0), 0);
  demo.elapsed = 5.5;
  for (size_t i = 0; i < HelpScene::remoteTopics.size(); ++i) EXPECT_DOUBLE_EQ(HelpScene::cardOpacity(demo, true, i), 1);
  // Seven titles of width 10 count 30 each, so the expected left edge is 54 + 210 - 4 = 260.
  EXPECT_DOUBLE_EQ(HelpScene::menuX({10, 10, 10, 10, 10, 10, 10}), 54 + 7 * 30 - 4);
}

}  // namespace
}  // namespace orvane

#include "OrvaneApp/welcome/WelcomeHelpScene.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Scene = WelcomeHelpScene;

Scene::Frame at(double t) {
  WelcomeDemo demo;
  demo.slide = WelcomeSlide::help;
  demo.elapsed = t;
  return Scene::frame(demo);
}

TEST(WelcomeHelpScene, TheMenuLeadsToTheHelpWindowWhoseSearchFindsThreeResults) {
  EXPECT_DOUBLE_EQ(at(0.5).menuOpacity, 1);
  EXPECT_FALSE(at(0.5).helpItemHighlighted);
  EXPECT_DOUBLE_EQ(at(0.5).windowOpacity, 0);
  EXPECT_TRUE(at(1.5).helpItemHighlighted);
  EXPECT_FALSE(at(2.0).helpItemHighlighted);
  EXPECT_DOUBLE_EQ(at(2.0).menuOpacity, 1);
  EXPECT_DOUBLE_EQ(at(5.5).menuBarOpacity, 0);
  EXPECT_DOUBLE_EQ(at(5.5).windowOpacity, 1);

  EXPECT_EQ(at(8.05).query, "");
  EXPECT_EQ(at(8.1).query, "a");
  EXPECT_EQ(at(8.8).query, "agent");
  EXPECT_TRUE(at(7.6).showResults);
  EXPECT_EQ(at(7.6).resultCount, 0u);
  EXPECT_EQ(at(9.3).resultCount, 2u);
  EXPECT_EQ(at(14).resultCount, 3u);
  EXPECT_FALSE(at(10.99).firstResultHighlighted);
  EXPECT_TRUE(at(11).firstResultHighlighted);
  EXPECT_DOUBLE_EQ(at(14.9).windowOpacity, 0) << "only the terminal window is left";
}

TEST(WelcomeHelpScene, CardsFadeInOneAfterAnotherAndTheMenuOpensUnderHelp) {
  WelcomeDemo demo;
  demo.slide = WelcomeSlide::help;
  demo.elapsed = 2.8;
  EXPECT_GT(Scene::cardOpacity(demo, false, 0), Scene::cardOpacity(demo, false, 1));
  EXPECT_DOUBLE_EQ(Scene::cardOpacity(demo, true, 0), 0);
  demo.elapsed = 5.5;
  for (size_t i = 0; i < Scene::remoteTopics.size(); ++i) EXPECT_DOUBLE_EQ(Scene::cardOpacity(demo, true, i), 1);
  EXPECT_DOUBLE_EQ(Scene::menuX({10, 10, 10, 10, 10, 10, 10}), 54 + 7 * 30 - 4);
}

}  // namespace
}  // namespace orvane

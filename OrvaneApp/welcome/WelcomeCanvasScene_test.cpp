#include "OrvaneApp/welcome/WelcomeCanvasScene.h"

#include <gtest/gtest.h>

#include "OrvaneApp/welcome/WelcomeTerminalsScene.h"

namespace orvane {
namespace {

using Scene = WelcomeCanvasScene;
constexpr double kCell = 7.8;

WelcomeDemo at(WelcomeSlide slide, double t) {
  WelcomeDemo demo;
  demo.slide = slide;
  demo.elapsed = t;
  return demo;
}

std::vector<std::string> titles(const WelcomeDemo& demo) {
  std::vector<std::string> out;
  for (const auto& c : Scene::columns(demo, kCell)) out.push_back(c.title);
  return out;
}

TEST(WelcomeCanvasScene, TheExtendSlideAddsColumnsFadesThemInAndPansToTheNewest) {
  const auto one = at(WelcomeSlide::extend, 1.0);
  EXPECT_EQ(titles(one), std::vector<std::string>{"~/Projects/orvane"});
  EXPECT_DOUBLE_EQ(Scene::pan(one, kCell), 0);
  const auto nav = Scene::navigator(one, Scene::columns(one, kCell), 0);
  ASSERT_EQ(nav.labels.size(), 1u);
  EXPECT_DOUBLE_EQ(nav.labels[0].left, 0);
  EXPECT_DOUBLE_EQ(nav.labels[0].right, 809) << "a gap short of the close button";
  EXPECT_FALSE(nav.labels[0].dot);
  EXPECT_FALSE(nav.labels[0].divider);
  EXPECT_EQ(Scene::columnContent(one, 0), (Scene::ColumnContent{Scene::Content::sample, 0, true}));

  const auto two = at(WelcomeSlide::extend, 1.4);
  EXPECT_EQ(Scene::columns(two, kCell).size(), 2u);
  EXPECT_NEAR(Scene::columnOpacity(two, 1), 0.5, 1e-9);
  const auto twoNav = Scene::navigator(two, Scene::columns(two, kCell), 0);
  EXPECT_TRUE(twoNav.labels[1].dot) << "the newest column is the active one";
  EXPECT_TRUE(twoNav.labels[1].divider);
  EXPECT_NEAR(twoNav.labels[1].opacity, 0.5, 1e-9);

  const auto four = at(WelcomeSlide::extend, 9.6);
  EXPECT_EQ(Scene::columns(four, kCell).size(), 4u);
  EXPECT_NEAR(Scene::pan(four, kCell), 890, 1e-9);
  EXPECT_NEAR(Scene::pan(at(WelcomeSlide::extend, 6.5), kCell), 438, 1e-9);
  EXPECT_NEAR(Scene::pan(at(WelcomeSlide::extend, 14.5), kCell), 0, 1e-9) << "back to the start";
}

TEST(WelcomeCanvasScene, EachSlideHasItsColumnsAndContents) {
  EXPECT_EQ(titles(at(WelcomeSlide::agents, 0.5))[1], "~/Projects/demo");
  EXPECT_EQ(titles(at(WelcomeSlide::agents, 1))[1], "cargo build");
  EXPECT_EQ(titles(at(WelcomeSlide::agents, 11))[1], "~/Projects/demo");
  EXPECT_EQ(Scene::columnContent(at(WelcomeSlide::agents, 3), 1).kind, Scene::Content::build);
  EXPECT_EQ(titles(at(WelcomeSlide::ssh, 2.09))[0], "~/Projects/website");
  EXPECT_EQ(titles(at(WelcomeSlide::ssh, 2.1))[0], "devbox");
  EXPECT_EQ(titles(at(WelcomeSlide::links, 3))[0], "~/Projects/files");

  // Research: three columns panned by one column and gap, the second caret active.
  const auto research = at(WelcomeSlide::overview, 7);
  EXPECT_EQ(titles(research).size(), 3u);
  EXPECT_NEAR(Scene::pan(research, kCell), 918, 1e-9);
  EXPECT_TRUE(Scene::navigator(research, Scene::columns(research, kCell), 918).labels[1].active);
  const auto carets = Scene::carets(research);
  ASSERT_EQ(carets.size(), 2u);
  EXPECT_FALSE(carets[0].active);
  EXPECT_TRUE(carets[1].active);
  EXPECT_EQ(Scene::columnContent(research, 0).sample, 4u);
  EXPECT_EQ(Scene::carets(at(WelcomeSlide::extend, 0)).size(), 1u);
}

TEST(WelcomeCanvasScene, TheSqlColumnWidensToItsTextAndIsSwipedAcross) {
  const double fitted = WelcomeTerminalsScene::sqlFittedWidth(kCell);
  EXPECT_DOUBLE_EQ(Scene::columns(at(WelcomeSlide::fitText, 3), kCell)[0].width, 906);
  EXPECT_DOUBLE_EQ(Scene::columns(at(WelcomeSlide::fitText, 5), kCell)[0].width, fitted);
  EXPECT_NEAR(Scene::pan(at(WelcomeSlide::fitText, 9), kCell), fitted - 906, 1e-9);
  EXPECT_DOUBLE_EQ(Scene::pan(at(WelcomeSlide::fitText, 13), kCell), 0);
  // Two equal columns: the labels meet in the middle of the gap.
  const std::vector<Scene::Column> pair{{"a", 906}, {"b", 906}};
  const auto nav = Scene::navigator(at(WelcomeSlide::links, 0), pair, 0);
  EXPECT_NEAR(nav.labels[0].right, 404.5, 1e-9);
  EXPECT_NEAR(nav.labels[1].left, 404.5, 1e-9);
}

}  // namespace
}  // namespace orvane

/*
 * Checks the three imitated terminals at chosen moments and widths. The agent and build cases make
 * a fresh demonstration from a slide and a second, ask the scene for its lines and compare them,
 * so no clock runs and nothing carries over between calls. The query result depends on widths
 * alone, and its case checks how the long lines are cut.
 */
#include "OrvaneApp/welcome/WelcomeTerminalsScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

using TerminalsScene = WelcomeTerminalsScene;

WelcomeDemo terminalsAt(WelcomeSlide slide, double t) {
  WelcomeDemo demo;
  demo.slide = slide;
  demo.elapsed = t;
  return demo;
}

TEST(WelcomeTerminalsScene, TheAgentTypesReadsChangesAndVerifies) {
  auto request = [](double t) { return TerminalsScene::agentTerminal(terminalsAt(WelcomeSlide::agents, t))[2]; };
  EXPECT_EQ(request(2).text(), "> ");
  EXPECT_EQ(request(2.5).text(), "> Fix the e");
  EXPECT_EQ(request(3.2).text(), "> Fix the error in T+1");
  // The pairs 4.99 and 5, 5.49 and 5.5, 12.49 and 12.5 pin each change to its second: the later
  // value already belongs to the new state.
  EXPECT_TRUE(request(4.99).cursor);
  EXPECT_FALSE(request(5).cursor);
  EXPECT_EQ(TerminalsScene::agentTerminal(terminalsAt(WelcomeSlide::agents, 5.49)).size(), 3u);
  EXPECT_EQ(TerminalsScene::agentTerminal(terminalsAt(WelcomeSlide::agents, 5.5)).size(), 6u);
  EXPECT_EQ(TerminalsScene::agentTerminal(terminalsAt(WelcomeSlide::agents, 12.49)).back().text(), "\u23FA Running cargo build\u2026");
  const auto verified = TerminalsScene::agentTerminal(terminalsAt(WelcomeSlide::agents, 12.5)).back();
  EXPECT_EQ(verified.text(), "\u23FA Verified: cargo build passed.");
  EXPECT_EQ(verified.runs[0].color, WelcomeDemo::Palette::green);
}

TEST(WelcomeTerminalsScene, TheBuildFailsAfterOneSecondAndLightsUpWhileRead) {
  EXPECT_EQ(TerminalsScene::buildTerminal(terminalsAt(WelcomeSlide::agents, 0.9)).size(), 1u);
  const auto failed = TerminalsScene::buildTerminal(terminalsAt(WelcomeSlide::agents, 1));
  EXPECT_TRUE(failed.back().cursor) << "a fresh prompt waits";
  // find counts bytes, so both rows need the same number of bytes before their mark.
  EXPECT_EQ(failed[5].text().find('^'), failed[4].text().find('"')) << "the carets stand under the number";
  EXPECT_DOUBLE_EQ(TerminalsScene::buildBorderOpacity(terminalsAt(WelcomeSlide::agents, 5.4)), 0);
  EXPECT_DOUBLE_EQ(TerminalsScene::buildBorderOpacity(terminalsAt(WelcomeSlide::agents, 7)), 0.9);
  EXPECT_DOUBLE_EQ(TerminalsScene::buildBorderOpacity(terminalsAt(WelcomeSlide::agents, 8.5)), 0);
}

TEST(WelcomeTerminalsScene, TheResultIsCutToTheColumnWidth) {
  constexpr double cell = 8;
  ASSERT_EQ(TerminalsScene::sqlLines().size(), 5u);
  for (const auto& line : TerminalsScene::sqlLines()) EXPECT_EQ(line.size(), 145u) << line;
  EXPECT_EQ(&TerminalsScene::sqlLines(), &TerminalsScene::sqlLines()) << "built once";
  const double fitted = TerminalsScene::sqlFittedWidth(cell);
  EXPECT_DOUBLE_EQ(fitted, 145 * cell + 30);
  // Command, the result lines, "(3 rows)" and the waiting prompt.
  EXPECT_EQ(TerminalsScene::sqlTerminal(fitted, cell).size(), 1u + 5 + 2);
  // 906 less the fixed 30 leaves 876, or 109.5 cells of 8, and the half cell is dropped. Each line
  // of 145 then takes ceil(145 / 109) = 2 rows, so the terminal has 1 + 10 + 2 = 13.
  const size_t n = TerminalsScene::sqlCharactersPerLine(906, cell);
  EXPECT_EQ(n, 109u);
  EXPECT_EQ(TerminalsScene::sqlTerminal(906, cell).size(), 1 + 5 * static_cast<size_t>(std::ceil(145.0 / n)) + 2);
  // Here the column is narrower than the fixed 30, so no cell fits at all.
  EXPECT_EQ(TerminalsScene::sqlCharactersPerLine(20, cell), 1u) << "always one character";
}

}  // namespace
}  // namespace orvane

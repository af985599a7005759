/*
 * Pins down the value rules behind the sidebar rail: when two panes or workspaces count as equal,
 * where a pane's tooltip comes from, which colour a status takes and how several progress reports
 * merge into one. The tests build plain values, mostly from one shared pane, and compare results
 * without putting a rail on screen. The colour and progress tests fill the same status type field
 * by field.
 */
#include "OrvaneApp/SidebarRailView.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Pane = SidebarRailView::Pane;
using Progress = TerminalSessionMetadata::Progress;

Pane pane() {
  Pane p;
  p.icon = WorkspaceTerminalIcon{PaneIcon::icon("zsh", std::nullopt)};
  p.name = "zsh";
  return p;
}

TEST(SidebarRailViewTest, PaneEqualityCoversProgressAndViewIdentity) {
  Pane a = pane();
  Pane b = pane();
  EXPECT_EQ(a, b);
  b.progress = Progress{};
  EXPECT_NE(a, b);

  // A pane does not keep its view alive. Two live views make a and b differ, but once both owners
  // let go, a equals b and also a pane that had no view.
  auto first = std::make_shared<platform::View>();
  auto second = std::make_shared<platform::View>();
  a.view = first;
  b = pane();
  b.view = second;
  EXPECT_NE(a, b);
  Pane none = pane();
  EXPECT_NE(a, none);
  first.reset();
  second.reset();
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, none);

  SidebarRailView::Workspace w1{"Main", {}, {pane()}, true};
  SidebarRailView::Workspace w2 = w1;
  EXPECT_EQ(w1, w2);
  w2.panes[0].focused = true;
  EXPECT_NE(w1, w2);
}

TEST(SidebarRailViewTest, TooltipComesFromTheContent) {
  Pane p = pane();
  EXPECT_EQ(p.tooltip(), "");
  TerminalSidebarContent content;
  content.name = "zsh";
  p.content = content;
  EXPECT_EQ(p.tooltip(), content.tooltip());
}

TEST(SidebarRailViewTest, StatusColours) {
  auto status = [](auto change) {
    ActivitySidebarStatus s;
    change(s);
    return s;
  };
  struct Case {
    ActivitySidebarStatus status;
    std::optional<StatusColor> color;
  };
  // Cases that set two fields fix the precedence: a notification beats an error, a failed report
  // beats a normal one, and done work shows green only while nothing is running.
  const Case cases[] = {
      {{}, std::nullopt},
      {status([](auto& s) {
         s.hasNotification = true;
         s.hasError = true;
       }),
       StatusColor::orange},
      {status([](auto& s) { s.needsInput = true; }), StatusColor::orange},
      {status([](auto& s) { s.hasError = true; }), StatusColor::red},
      {status([](auto& s) {
         s.progress = {Progress{Progress::State::normal, 20}, Progress{Progress::State::error, {}}};
       }),
       StatusColor::red},
      {status([](auto& s) {
         s.progress = {Progress{Progress::State::normal, 20}};
       }),
       std::nullopt},
      {status([](auto& s) { s.done = 2; }), StatusColor::green},
      {status([](auto& s) {
         s.done = 2;
         s.running = 1;
       }),
       std::nullopt},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(SidebarRailView::color(cases[i].status), cases[i].color) << i;
}

TEST(SidebarRailViewTest, CombinedProgress) {
  ActivitySidebarStatus s;
  EXPECT_FALSE(activitySidebarStatusProgress(s));
  // The mean of 10 and 15 is 12.5, which is reported as 12.
  s.progress = {Progress{Progress::State::normal, 10}, Progress{Progress::State::normal, 15}};
  EXPECT_EQ(activitySidebarStatusProgress(s), (Progress{Progress::State::normal, 12}));
  // The paused report has no value, so the mean stays 12 while its state wins over normal.
  s.progress.push_back(Progress{Progress::State::paused, std::nullopt});
  EXPECT_EQ(activitySidebarStatusProgress(s), (Progress{Progress::State::paused, 12}));
  s.progress = {Progress{Progress::State::normal, std::nullopt}};
  EXPECT_EQ(activitySidebarStatusProgress(s), (Progress{Progress::State::indeterminate, std::nullopt}));
}

}  // namespace
}  // namespace orvane

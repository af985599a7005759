/*
 * Checks the strip's layout, its callbacks and its late text measuring. The first two tests give a
 * fixed measure, so frames can be written as plain sums; the last one leaves it out and swaps the
 * shared text measure instead. Strips are held by shared_ptr because the plus button's action
 * reaches its strip through a weak pointer.
 */
#include "OrvaneApp/activity/RailPaneStrip.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using platform::Rect;

// When given, views gains one view per pane and is not cleared, so indexes run on over several
// calls.
SidebarRailView::Workspace workspace(size_t panes,
                                     std::vector<std::shared_ptr<platform::View>>* views = nullptr) {
  SidebarRailView::Workspace w{"Main", {}, {}, true};
  for (size_t i = 0; i < panes; ++i) {
    SidebarRailView::Pane pane;
    pane.icon = WorkspaceTerminalIcon{PaneIcon::icon("zsh", std::nullopt)};
    pane.name = "pane " + std::to_string(i);
    if (views) {
      views->push_back(std::make_shared<platform::View>());
      pane.view = views->back();
    }
    w.panes.push_back(pane);
  }
  return w;
}

RailPaneStrip::Measure fixed() {
  RailPaneStrip::Measure m;
  // Long titles measure far over the 240 point cap, all others 40, which the strip widens to 46.
  m.titleWidth = [](const std::string& text) { return text.size() > 20 ? 1000.0 : 40.0; };
  m.overflowWidth = [](const std::string&) { return 16.0; };
  return m;
}

TEST(RailPaneStripTest, SlotsOverflowAndWidth) {
  auto strip = std::make_shared<RailPaneStrip>(fixed());
  auto size = strip->set(workspace(12), false);
  EXPECT_EQ(strip->paneButtons().size(), 12u);
  EXPECT_TRUE(strip->overflow()->isHidden());
  EXPECT_EQ(strip->title()->frame(), (Rect{{10, 13.5}, {46, 17}}));
  EXPECT_EQ(size, (platform::Size{10 + 46 + 6 + 30 * 12 + 28 + 10, 44}));

  // One pane over the limit costs a button as well: 11 remain, and the count covers the two left
  // out.
  size = strip->set(workspace(13), false);
  EXPECT_EQ(strip->paneButtons().size(), 11u);
  EXPECT_EQ(strip->overflowText(), "+2");
  EXPECT_FALSE(strip->overflow()->isHidden());
  EXPECT_EQ(strip->overflow()->frame().minX(), 10 + 46 + 6 + 30 * 11 + 2);
  EXPECT_EQ(size.width, 10 + 46 + 6 + 30 * 11 + 2 + 16 + 4 + 28 + 10);

  size = strip->set(workspace(0), false);
  EXPECT_TRUE(strip->paneButtons().empty());
  // Only the title, the count and the plus button remain, so dropped buttons have really left the
  // view tree.
  EXPECT_EQ(strip->subviews().size(), 3u);
  // With no buttons, the plus button starts where the first would: 10 + 46 + 6 = 62.
  EXPECT_EQ(strip->newTerminalButton()->frame(), (Rect{{62, 8}, {28, 28}}));

  auto longTitle = workspace(2);
  longTitle.title = std::string(60, 'w');
  EXPECT_EQ(strip->set(longTitle, false).width, 10 + 240 + 6 + 30 * 2 + 28 + 10);
}

TEST(RailPaneStripTest, ButtonsReportThroughTheStrip) {
  std::vector<std::shared_ptr<platform::View>> views;
  auto strip = std::make_shared<RailPaneStrip>(fixed());
  strip->set(workspace(3, &views), true);
  auto first = strip->paneButtons()[0];
  strip->set(workspace(2, &views), true);
  // The button is reused although the second workspace has new views.
  EXPECT_EQ(strip->paneButtons()[0], first);

  std::vector<platform::View*> selected;
  std::vector<RailPaneButton*> hovered;
  int ended = 0, added = 0;
  strip->onSelectPane = [&](platform::View& v) { selected.push_back(&v); };
  strip->onHoverPane = [&](RailPaneButton* b) { hovered.push_back(b); };
  strip->onPressEnd = [&] { ++ended; };
  strip->onNewTerminal = [&] { ++added; };
  strip->paneButtons()[1]->click();
  // The two calls filled views with 3 + 2 entries, so index 4 is the second pane of the second
  // workspace: a reused button must report its new pane, not views[1].
  EXPECT_EQ(selected, std::vector<platform::View*>{views[4].get()});
  strip->paneButtons()[0]->setHovered(true);
  // The pointer enters the second button before leaving the first. That late exit must not be
  // reported, so null comes once, after the last exit.
  strip->paneButtons()[1]->setHovered(true);
  strip->paneButtons()[0]->setHovered(false);
  strip->paneButtons()[1]->setHovered(false);
  EXPECT_EQ(hovered, (std::vector<RailPaneButton*>{strip->paneButtons()[0].get(),
                                                   strip->paneButtons()[1].get(), nullptr}));
  strip->paneButtons()[0]->clearHover();
  // A press with nothing to drag (the strip is on no screen) ends at once.
  strip->paneButtons()[0]->mouseDown(platform::MouseEvent{});
  EXPECT_EQ(ended, 1);
  strip->newTerminalButton()->action();
  EXPECT_EQ(added, 1);
}

// Without a test's measure, the labels' own measure gives the line
// heights, however late the strip is first shown.
TEST(RailPaneStripTest, LabelsTakeTheTextMeasuresLineHeights) {
  // Built before the measure is swapped, so a strip that measured in its constructor would miss
  // the heights below.
  auto strip = std::make_shared<RailPaneStrip>();
  const SidebarTextMeasure pango = SidebarTextMeasure::current();
  SidebarTextMeasure::install({.width = [](const std::vector<SidebarTextRun>&) { return 40.0; },
                               .height = [](const std::vector<SidebarTextRun>& runs, double,
                                            int) { return runs.front().font.size == 13 ? 21.0 : 9.0; }});
  strip->set(workspace(13), false);
  // The measure is shared beyond this test, so the former one is put back before the checks.
  SidebarTextMeasure::install(pango);
  EXPECT_EQ(strip->title()->frame(), (Rect{{10, 11.5}, {46, 21}}));
  EXPECT_EQ(strip->overflow()->frame().size, (platform::Size{40, 9}));
}

}  // namespace
}  // namespace orvane

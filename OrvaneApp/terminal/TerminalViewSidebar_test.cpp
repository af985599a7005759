// A terminal view as its row of the sidebar's terminal list: what the row
// shows follows the view and its activity, and the row's actions change
// them.
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using testing::ViewFixture;

TEST(TerminalViewSidebar, TheRowShowsTheTerminalsAliasFoldAndFailedCommandUntilCleared) {
  ViewFixture f;
  f.enter();
  TerminalSidebarPane& pane = *f.view;
  EXPECT_EQ(pane.sidebarKind(), TerminalSidebarPane::Kind::terminal);
  EXPECT_EQ(pane.paneIdentifier(), f.view->terminalID().hex());
  EXPECT_TRUE(pane.hasEngineSurface());

  f.view->setAlias("builder");
  f.view->finishCommand(1, 2'000'000'000);
  TerminalSidebarContent row = pane.sidebarContent();
  EXPECT_EQ(row.alias, "builder");
  EXPECT_EQ(row.failure, 1) << "a failed command marks the row";
  EXPECT_TRUE(row.folded);

  pane.setSidebarJobsFolded(false);
  EXPECT_FALSE(pane.sidebarContent().folded);
  EXPECT_FALSE(pane.hasCustomTitle());
  f.view->setCustomTitle("Deploy");
  EXPECT_TRUE(pane.hasCustomTitle());

  pane.clearFinishedSidebarEntries();
  EXPECT_EQ(pane.sidebarContent().failure, std::nullopt) << "clearing the row's finished entries";

  f.view->shutdown();
  EXPECT_FALSE(pane.hasEngineSurface());
}

}  // namespace
}  // namespace orvane

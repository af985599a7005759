#include "OrvaneApp/session/ClosedItem.h"

#include <gtest/gtest.h>

#include "OrvaneApp/session/TerminalSession_test_util.h"

namespace orvane {
namespace {

using namespace session_test;

ClosedItem closedPane(Pane pane, double width = 800) {
  return ClosedItem{ClosedItem::Pane{std::move(pane), CanvasPlace{2, width, std::nullopt, true}, {uuid(40)}}};
}

ClosedItem closedWorkspace(std::optional<std::string> title) {
  auto ws = workspace({split(terminal("/", {}, uuid(1)), preview("https://a.example/", {}, uuid(2))), terminal()});
  ws.title = std::move(title);
  return ClosedItem{ClosedItem::Workspace{ws, 3, {uuid(41)}}};
}

TEST(ClosedItem, UndoTitles) {
  const std::pair<ClosedItem, std::string> cases[] = {
      {ClosedItem{ClosedItem::Window{group({workspace({terminal()})})}}, "Undo Close Window"},
      {closedWorkspace("Logs"), "Undo Close Workspace \u201CLogs\u201D"},
      {closedWorkspace(""), "Undo Close Workspace"},
      {closedWorkspace(std::nullopt), "Undo Close Workspace"},
      {closedPane(terminal()), "Undo Close Terminal"},
      {closedPane(preview()), "Undo Close Preview"},
  };
  for (const auto& [item, title] : cases) EXPECT_EQ(item.undoTitle(), title);
}

TEST(ClosedItem, SessionsAndTerminalIDs) {
  auto pane = closedPane(terminal("/tmp", {}, uuid(7)), 640);
  auto s = pane.session();
  EXPECT_EQ(s.version, 2);
  ASSERT_EQ(s.groups.size(), 1u);
  const auto& canvas = s.groups[0].workspaces[0].canvas;
  EXPECT_EQ(canvas.columns.size(), 1u);
  EXPECT_EQ(canvas.columns[0].width, 640);
  EXPECT_FALSE(canvas.columns[0].pinned);  // the place's pin is not the saved column's
  EXPECT_EQ(canvas.viewportX, 0);
  EXPECT_EQ(pane.terminalIDs(), std::vector<SessionUUID>{uuid(7)});

  EXPECT_TRUE(closedPane(preview("https://a.example/", {}, uuid(8))).terminalIDs().empty());
  auto window = ClosedItem{ClosedItem::Window{group(
      {workspace({terminal("/", {}, uuid(3)), split(preview("https://b.example/", {}, uuid(9)), terminal("/", {}, uuid(4)))}),
       workspace({terminal(), terminal("/", {}, uuid(5))})})}};
  EXPECT_EQ(window.terminalIDs(), (std::vector<SessionUUID>{uuid(3), uuid(4), uuid(5)}));
}

TEST(ClosedItem, RestorableDropsWhatOpenPanesHold) {
  auto pane = closedPane(terminal("/", "api", uuid(7)));
  auto fresh = pane.restorable({}, {});
  ASSERT_TRUE(fresh);
  EXPECT_EQ(*fresh, pane);

  auto taken = pane.restorable({uuid(7)}, {"api"});
  ASSERT_TRUE(taken);
  const auto& leaf = *std::get<ClosedItem::Pane>(taken->item).pane.terminal();
  EXPECT_FALSE(leaf.id);
  EXPECT_FALSE(leaf.name);
  EXPECT_EQ(std::get<ClosedItem::Pane>(taken->item).place, std::get<ClosedItem::Pane>(pane.item).place);

  // A column width no saved canvas allows does not stop a pane.
  EXPECT_TRUE(closedPane(terminal(), 10).restorable({}, {}));

  auto page = closedPane(preview("https://a.example/", "@bad", uuid(8)));
  auto reopened = page.restorable({uuid(8)}, {});
  ASSERT_TRUE(reopened);
  EXPECT_FALSE(std::get<ClosedItem::Pane>(reopened->item).pane.preview()->id);
  EXPECT_FALSE(std::get<ClosedItem::Pane>(reopened->item).pane.preview()->name);
  EXPECT_FALSE(closedPane(preview("javascript:alert(1)")).restorable({}, {}));
}

TEST(ClosedItem, WindowsAndWorkspacesMustStillBeValidSessions) {
  auto ws = closedWorkspace("Logs");
  auto again = ws.restorable({uuid(1)}, {});
  ASSERT_TRUE(again);
  const auto& back = std::get<ClosedItem::Workspace>(again->item);
  EXPECT_EQ(back.index, 3);
  EXPECT_FALSE(back.workspace.canvas.startingTerminalID());

  auto broken = ClosedItem{ClosedItem::Window{group({workspace({terminal()}), workspace({})})}};
  EXPECT_FALSE(broken.restorable({}, {}));
  auto empty = closedWorkspace("Logs");
  std::get<ClosedItem::Workspace>(empty.item).workspace.canvas.columns.clear();
  EXPECT_FALSE(empty.restorable({}, {}));
}

}  // namespace
}  // namespace orvane

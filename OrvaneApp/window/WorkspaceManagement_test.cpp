#include "OrvaneApp/window/WorkspaceManagement.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/JobsSidebarTerminal.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/TerminalWindow_test_util.h"
#include "OrvaneApp/window/TerminalWorkspacesView_test_util.h"

namespace orvane {
namespace {

using platform::makeRect;
using workspaces_test::TestCanvas;

struct Mover : WorkspaceMover {
  std::vector<TerminalWindow*> windows;
  struct Move {
    std::shared_ptr<TerminalWorkspace> workspace;
    TerminalWindow* to;
    std::shared_ptr<TerminalWorkspace> before;
    std::optional<platform::Point> at;
  };
  std::vector<Move> moves;
  std::vector<TerminalWindow*> terminalWindows() const override { return windows; }
  bool moveWorkspace(const std::shared_ptr<TerminalWorkspace>& w, TerminalWindow* to,
                     const std::shared_ptr<TerminalWorkspace>& before, std::optional<platform::Point> at) override {
    moves.push_back({w, to, before, at});
    return true;
  }
};

struct Windows {
  std::shared_ptr<Mover> mover = std::make_shared<Mover>();
  std::vector<std::unique_ptr<TerminalWindow>> windows;
  std::vector<std::shared_ptr<TerminalWorkspacesView>> views;
  int changes = 0;
  int sidebarUpdates = 0;

  struct CountingSidebar : workspaces_test::PlainSidebar {
    int* updates;
    explicit CountingSidebar(int* u) : updates(u) {}
    void updateWorkspaces(const std::vector<std::shared_ptr<TerminalWorkspace>>&, size_t) override { ++*updates; }
  };

  // Windows with the given numbers of workspaces; the second of the first
  // is titled "Build".
  explicit Windows(std::vector<size_t> counts) {
    for (size_t n : counts) {
      windows.push_back(window_test::makeWindow(makeRect(0, 0, 800, 600)));
      auto view = TerminalWorkspacesView::make(makeRect(0, 0, 800, 600), std::make_shared<CountingSidebar>(&sidebarUpdates));
      windows.back()->setContentView(view);
      view->mover = mover;
      for (size_t i = 0; i < n; ++i) view->append(TestCanvas::with({{TestCanvas::pane("p")}}));
      view->onChange = [this] { ++changes; };
      views.push_back(view);
      mover->windows.push_back(windows.back().get());
    }
    if (counts[0] > 1) views[0]->setTitle("Build", 1);
  }
  TerminalWorkspacesView& view(size_t i = 0) { return *views[i]; }
  const WorkspaceMenuItem& item(const WorkspaceMenu& menu, const std::string& title) {
    auto found = std::find_if(menu.begin(), menu.end(), [&](const auto& i) { return i.title == title; });
    EXPECT_NE(found, menu.end()) << title;
    return *found;
  }
};

TEST(WorkspaceMenu, MovesAreEnabledWhereTheyCanHappen) {
  Windows w({1});
  const auto menu = workspaceMenu(w.view(), w.view().workspaces()[0]);
  EXPECT_FALSE(w.item(menu, "Move Up").enabled);
  EXPECT_FALSE(w.item(menu, "Move Down").enabled);
  EXPECT_FALSE(w.item(menu, "Move to Window").enabled);
  EXPECT_TRUE(w.item(menu, "Move to Window").submenu.empty());
  EXPECT_EQ(w.item(menu, "Rename Workspace\u2026").shortcutAction, "renameWorkspace");
  EXPECT_TRUE(workspaceMenu(w.view(), std::make_shared<TerminalWorkspace>(TestCanvas::with({}), std::nullopt)).empty());

  Windows three({3});
  const auto second = three.view().workspaces()[1];
  w.item(workspaceMenu(three.view(), second), "Move Down").invoke();
  EXPECT_EQ(three.view().workspaces()[2], second);  // to the end
  w.item(workspaceMenu(three.view(), second), "Move Up").invoke();
  EXPECT_EQ(three.view().workspaces()[1], second);
}

TEST(WorkspaceMenu, TheShownMenuKeepsSeparatorsStatesSubmenusAndTheUsersChords) {
  Windows w({1, 1});
  const WorkspaceMenu menu = workspaceMenu(w.view(), w.view().workspaces()[0]);
  constexpr uint32_t ctrlShift = platform::kModifierControl | platform::kModifierShift;
  const auto shortcuts = [](std::string_view action) -> std::optional<ContextMenu::Shortcut> {
    if (action == "closeWorkspace") return ContextMenu::Shortcut{"w", ctrlShift};
    return std::nullopt;
  };
  const ContextMenu::Items items = contextMenuItems(menu, shortcuts);
  ASSERT_EQ(items.size(), menu.size());
  for (size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(items[i].isSeparator(), menu[i].separator) << i;
    EXPECT_EQ(items[i].title, menu[i].title);
    EXPECT_EQ(items[i].enabled, menu[i].enabled) << menu[i].title;
    const bool close = menu[i].title == "Close Workspace";
    EXPECT_EQ(items[i].keyEquivalent, close ? "w" : "") << menu[i].title;
    EXPECT_EQ(items[i].keyModifiers, close ? ctrlShift : 0u) << menu[i].title;
  }
  const auto moveTo = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.title == "Move to Window"; });
  ASSERT_EQ(moveTo->submenu.size(), 1u);
  EXPECT_EQ(moveTo->submenu[0].title, "Window 2 \u2014 Workspace 1");
  EXPECT_TRUE(ContextMenu::perform(items, std::to_string(moveTo - items.begin()) + ".0"));
  ASSERT_EQ(w.mover->moves.size(), 1u);
  EXPECT_EQ(w.mover->moves[0].to, w.windows[1].get());
}

TEST(WorkspaceMenu, TheWindowSubmenuNumbersWindowsInTheDelegatesOrder) {
  Windows w({2, 1, 1});
  const auto menu = workspaceMenu(w.view(1), w.view(1).workspaces()[0]);
  const auto& windows = w.item(menu, "Move to Window").submenu;
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].title, "Window 1 \u2014 Build");
  EXPECT_EQ(windows[1].title, "Window 3 \u2014 Workspace 1");
  const std::shared_ptr<void> sheet = w.windows[2]->attachSheet();
  EXPECT_FALSE(w.item(workspaceMenu(w.view(1), w.view(1).workspaces()[0]), "Move to Window").submenu[1].enabled);
  windows[0].invoke();
  ASSERT_EQ(w.mover->moves.size(), 1u);
  EXPECT_EQ(w.mover->moves[0].to, w.windows[0].get());
  w.item(menu, "Move to New Window").invoke();
  EXPECT_EQ(w.mover->moves[1].to, nullptr);
  EXPECT_FALSE(w.mover->moves[1].at);
}

TEST(WorkspaceMenu, CollapseItemsAndOperationsReportOnlyChanges) {
  Windows w({2});
  auto& view = w.view();
  auto menu = workspaceMenu(view, view.workspaces()[0]);
  EXPECT_EQ(menu[0].title, "Expand Workspace");  // new workspaces start folded
  EXPECT_TRUE(w.item(menu, "Expand All Workspaces").enabled);
  EXPECT_FALSE(w.item(menu, "Collapse All Workspaces").enabled);
  const int changes = w.changes;
  const int updates = w.sidebarUpdates;
  setCollapsed(view, true, view.workspaces()[0]);
  EXPECT_EQ(w.changes, changes);
  EXPECT_EQ(w.sidebarUpdates, updates);
  w.item(menu, "Expand All Workspaces").invoke();
  EXPECT_FALSE(view.workspaces()[1]->sidebarCollapsed);
  EXPECT_EQ(w.changes, changes + 1);
  EXPECT_EQ(w.sidebarUpdates, updates + 1);
  menu = workspaceMenu(view, view.workspaces()[0]);
  EXPECT_EQ(menu[0].title, "Collapse Workspace");
  EXPECT_FALSE(w.item(menu, "Expand All Workspaces").enabled);
  menu[0].invoke();
  EXPECT_TRUE(view.workspaces()[0]->sidebarCollapsed);
}

TEST(WorkspaceMenu, CopiesTheIDAndRenamesTheSameWorkspace) {
  Windows w({3});
  auto& view = w.view();
  std::string copied;
  view.copyToPasteboard = [&](const std::string& text) { copied = text; };
  const auto first = view.workspaces()[0];
  w.item(workspaceMenu(view, first), "Copy Workspace ID").invoke();
  EXPECT_EQ(copied.size(), 32u);
  EXPECT_EQ(copied, workspaceIDString(first->id));
  EXPECT_EQ(copied.find_first_not_of("0123456789abcdef"), std::string::npos);

  std::function<void(std::optional<std::string>)> answer;
  std::string shownText;
  view.promptForText = [&](const std::string& message, const std::string& text, const std::string& action, auto done) {
    EXPECT_EQ(message, "Rename Workspace");
    EXPECT_EQ(action, "Save");
    shownText = text;
    answer = std::move(done);
    return std::function<void()>();
  };
  // Saved as offered, an unnamed workspace's number stays a number that
  // follows its place.
  int changes = 0;
  view.onChange = [&] { ++changes; };
  w.item(workspaceMenu(view, first), "Rename Workspace\u2026").invoke();
  EXPECT_EQ(shownText, "Workspace 1");
  answer(" Workspace 1 ");
  EXPECT_FALSE(first->title);
  EXPECT_EQ(changes, 0);
  w.item(workspaceMenu(view, first), "Rename Workspace\u2026").invoke();
  view.reorder(first);  // moved while the prompt is up
  answer("Logs");
  EXPECT_EQ(first->title, "Logs");

  int closed = 0;
  view.onClose = [&](const auto& ws) { closed += ws == first; };
  w.item(workspaceMenu(view, first), "Close Workspace").invoke();
  EXPECT_EQ(closed, 1);
}

// A terminal pane that counts the notifications it was told were seen.
struct SeenPane : platform::View, JobsSidebarTerminal {
  int acknowledged = 0;
  void dismissSidebarLine(const ActivityStatusLine&) override {}
  void clearFromActivity(const ActivityClearance::Item&) override {}
  void acknowledgeNotification() override { ++acknowledged; }
  void toggleActivityFold(const std::string&) override {}
  void scheduleStatusRefresh() override {}
};

TEST(WorkspaceRail, RequestsReachPanesInEveryWindow) {
  Windows w({2, 1});
  std::vector<std::string> actions;
  auto& view = w.view();
  view.sendAction = [&](const std::string& action) { actions.push_back(action); };
  auto elsewhere = std::make_shared<SeenPane>();
  w.view(1).append(TestCanvas::with({{workspaces_test::TestPane{elsewhere, OverviewPaneKind::terminal, "s"}}}));
  w.windows[0]->makeKeyAndOrderFront();
  view.railSelectPane(0, elsewhere);
  EXPECT_EQ(platform::Window::keyWindow(), w.windows[1].get()) << "the pane's window comes forward";
  EXPECT_EQ(elsewhere->acknowledged, 1);
  view.railSelectPane(0, std::make_shared<platform::View>());  // no pane: the index
  EXPECT_EQ(view.selectedIndex(), 0u);
  view.railNewTerminal(1);
  EXPECT_EQ(view.selectedIndex(), 1u);
  EXPECT_EQ(actions, (std::vector<std::string>{"addCanvasRight:"}));
  view.railNewTerminal(9);
  EXPECT_EQ(actions.size(), 1u);
  view.railExpandAll(0);  // folded, so all expand
  EXPECT_FALSE(view.workspaces()[1]->sidebarCollapsed);
}

TEST(WorkspaceDragDrop, DecidesWhereADroppedWorkspaceGoes) {
  Windows w({2, 1});
  TerminalWindow& origin = *w.windows[0];
  TerminalWindow& other = *w.windows[1];
  const auto before = w.view(1).workspaces()[0];
  const platform::Point point{500, 400};
  using Kind = WorkspaceDrop::Kind;
  EXPECT_EQ(workspaceDrop(origin, &origin, false, std::nullopt, point).kind, Kind::none);
  const auto into = workspaceDrop(origin, &other, false, before, point);
  EXPECT_EQ(into.kind, Kind::intoWindow);
  EXPECT_EQ(into.before, before);
  EXPECT_FALSE(into.at);
  const auto appended = workspaceDrop(origin, &other, false, std::nullopt, point);
  EXPECT_EQ(appended.window, &other);
  EXPECT_EQ(appended.before, nullptr);
  const auto reordered = workspaceDrop(origin, &origin, false, std::shared_ptr<TerminalWorkspace>{}, point);
  EXPECT_EQ(reordered.kind, Kind::intoWindow);  // the origin's own sidebar, at its end
  EXPECT_EQ(workspaceDrop(origin, nullptr, true, std::nullopt, point).kind, Kind::none);
  const auto fresh = workspaceDrop(origin, nullptr, false, std::nullopt, point);
  EXPECT_EQ(fresh.kind, Kind::newWindow);
  EXPECT_EQ(fresh.at, point);
  other.isChangingFullscreen = true;
  EXPECT_EQ(workspaceDrop(origin, &other, false, before, point).kind, Kind::none);
  EXPECT_EQ(workspaceDropMarkerFrame(other), makeRect(3, 3, 794, 594));
}

}  // namespace
}  // namespace orvane

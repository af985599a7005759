/*
 * Runs the delegate's find commands, its search across panes and the opening of a match against a
 * real terminal and a preview whose page is a fake. The fixture's shell prints known numbers, so
 * match counts and scroll positions can be worked out by hand. Commands go in by selector through
 * the delegate; results are read back from the find bars, the terminal's screen and the finds and
 * scripts the fake page recorded. Terminal results arrive later, so the tests poll with waitFor,
 * while work queued on the main loop is drained with runUntilIdle.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/goto/AllTerminalsSearchSources.h"
#include "OrvaneApp/goto/GoToController.h"
#include "OrvaneApp/goto/GoToPanel.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using namespace testing;

// A window whose workspace "Build" holds a terminal that printed the lines
// 1 to 300, and a preview beside it.
struct Finding : RealDesk {
  std::shared_ptr<TerminalWindow> w;
  std::shared_ptr<TerminalView> t;
  std::shared_ptr<DelegatePane> p;
  // Not owned. It points at the fake page behind `p`, so a test that lets the pane go must clear
  // it too.
  preview_view_test::FakeWebView* web = nullptr;

  Finding() {
    // From a script: a command of the shell runs in place of the shell, so
    // a sleep after it would never run and the terminal's program would
    // end at once.
    runScript("seq 1 300\nexec sleep 600\n");
    w = window();
    t = w->terminalViews().at(0);
    w->setSelectedTitle("Build");
    p = preview(*w->activeCanvasView());
    // The newest fake is the one the preview just made, so no other preview may be created between
    // the two lines.
    web = webViews.back();
  }
  // The match count and selection are read from the concrete view; the reference cast throws if
  // the pane is of another type.
  TerminalView& view() { return dynamic_cast<TerminalView&>(*t); }
  // An unreadable screen counts as empty, so a waiting test keeps polling instead of failing.
  std::string screen() { return t->readScreen(true, false, 0).value_or(""); }
  // The lines are shown, on the grid of the window's layout.
  bool printed() {
    // 300 is the last number printed, so seeing it means the whole run has arrived.
    return waitFor([&] { return screen().find("300") != std::string::npos && sizeTaken(*t); });
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& source : allTerminalsSearchSources(delegate->registry())) out.push_back(source.title);
    return out;
  }
  // The scripts the page answers at once with `text` as a string.
  void answerScripts(const std::string& text) {
    // The text is captured by value because the responder runs after this call has returned.
    // Dumping it through JSON adds the quotes and escapes a string result needs.
    web->respond = [text](const preview_view_test::FakeWebView::Script&) {
      return preview_view_test::json(nlohmann::json(text).dump());
    };
  }
};

TEST(AppDelegateFind, FindCommandsGoToTheFocusedPaneInItsOwnForm) {
  Finding f;
  ASSERT_TRUE(f.printed());
  f.delegate->perform("findInTerminal:");
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(f.t->searchBarText(), "") << "the terminal's find bar opens";
  EXPECT_EQ(f.p->searchBarText(), std::nullopt);

  f.t->showSearch(std::string("99"), false);
  f.t->performPendingSearch();
  // Within 1 to 300 the needle occurs in 99, 199 and 299, hence three matches.
  ASSERT_TRUE(waitFor([&] { return f.view().searchTotal() == 3; }));
  // The first Find Next selects match 0, the second match 1, and Find Previous goes back to 0.
  // Each step is awaited before the next is sent.
  f.delegate->perform("findNext:");
  ASSERT_TRUE(waitFor([&] { return f.view().searchSelected() == 0; }));
  f.delegate->perform("findNext:");
  ASSERT_TRUE(waitFor([&] { return f.view().searchSelected() == 1; }));
  f.delegate->perform("findPrevious:");
  ASSERT_TRUE(waitFor([&] { return f.view().searchSelected() == 0; }));

  // A focused preview takes them in its own form: its find bar and the page.
  f.w->activeCanvasView()->select(*f.p);
  ASSERT_EQ(f.w->focusedDelegatePreview(), f.p);
  f.web->findResult = [](const auto&) { return true; };
  f.answerScripts("");
  f.delegate->perform("findNext:");
  EXPECT_EQ(f.p->searchBarText(), "") << "without a needle the bar opens";
  f.p->showSearch(std::string("title"), 0);
  // Finds made by showSearch itself are dropped, so the two counted below come from the commands
  // alone.
  f.web->finds.clear();
  f.delegate->perform("findNext:");
  f.delegate->perform("findPrevious:");
  ASSERT_EQ(f.web->finds.size(), 2u);
  EXPECT_EQ(f.web->finds[0].needle, "title");
  EXPECT_FALSE(f.web->finds[0].options.backwards);
  EXPECT_TRUE(f.web->finds[1].options.backwards);
  f.answerScripts("chosen words");
  f.delegate->perform("useSelectionForFind:");
  EXPECT_EQ(f.p->searchBarText(), "chosen words");
  platform::MainLoop::runUntilIdle();
  // Four commands ran since the preview took the focus, yet the terminal keeps match 0 and its own
  // needle.
  EXPECT_EQ(f.view().searchSelected(), 0) << "the terminal was not sent them";
  EXPECT_EQ(f.t->searchBarText(), "99");
}

TEST(AppDelegateFind, FindInAllTerminalsStartsWithTheOpenFindBarsText) {
  Finding f;
  auto& commands = *f.commands;
  auto query = [&] {
    f.delegate->findInAllTerminals();
    // The placeholder keeps a panel that never opened apart from one opened with an empty query.
    return commands.goToPanel() ? commands.goToPanel()->search().text() : std::string("(no panel)");
  };
  // The delegate asks the registry for the active terminal window, so this one has to be in front
  // first.
  dynamic_cast<platform::Window&>(*f.w).makeKeyAndOrderFront();
  EXPECT_EQ(query(), "");
  f.t->showSearch(std::string("error"), false);
  EXPECT_EQ(query(), "error");
  // The terminal's bar still holds "error"; the focused pane's text must win over it.
  f.w->activeCanvasView()->select(*f.p);
  f.answerScripts("");
  f.p->showSearch(std::string("title"), 0);
  EXPECT_EQ(query(), "title");
  commands.closeGoToPanel();
}

TEST(AppDelegateFind, SourceTitlesNameWorkspacesAndWindowsOnlyWhenThereAreSeveral) {
  Finding f;
  const std::string t = f.t->paneTitle(), p = f.p->paneTitle();
  EXPECT_EQ(f.titles(), (std::vector<std::string>{t, p}));
  f.delegate->workspaceCommands().add(*f.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
  const auto spaces = f.w->workspaces().value();
  ASSERT_EQ(spaces.size(), 2u);
  const std::string second = spaces[1].displayName;
  const auto added = spaces[1].canvas->paneFaces().at(0);
  // Terminals of every workspace come before the previews, so the added pane is listed ahead of
  // the older preview.
  EXPECT_EQ(f.titles(), (std::vector<std::string>{t + " \u00B7 Build", added->paneTitle() + " \u00B7 " + second,
                                                  p + " \u00B7 Build"}));
  auto other = f.window();
  // The new window has a single workspace, so its title gains the window's name but no workspace
  // name, while the first window's titles carry both.
  EXPECT_EQ(f.titles().back(), other->terminalViews().at(0)->paneTitle() + " \u00B7 Window 2");
  EXPECT_EQ(f.titles().front(), t + " \u00B7 Build \u00B7 Window 1");
}

TEST(AppDelegateFind, OpeningATerminalMatchScrollsItToAThirdFromTheTop) {
  Finding f;
  ASSERT_TRUE(f.printed());
  auto other = f.window();
  auto* first = dynamic_cast<platform::Window*>(f.w.get());
  ASSERT_NE(first, nullptr);
  dynamic_cast<platform::Window&>(*other).makeKeyAndOrderFront();
  // Another window must be key here, or the check after opening the match would prove nothing.
  ASSERT_NE(platform::Window::keyWindow(), first);
  f.w->activeCanvasView()->select(*f.p);

  openTerminalSearchResult(f.delegate->registry(), *f.t, 150, "needle");
  EXPECT_EQ(platform::Window::keyWindow(), first) << "its window comes to the front";
  EXPECT_EQ(f.w->focusedDelegatePane(), f.t);
  EXPECT_EQ(f.t->searchBarText(), "needle");
  // Rows count from zero while the printed numbers start at 1. On a 24-row grid the top row is 150
  // - 8 = 142, so the screen begins with "143".
  const int64_t top = 150 - f.t->gridRows() / 3;
  ASSERT_TRUE(waitFor([&] { return f.screen().rfind(std::to_string(top + 1) + "\n", 0) == 0; })) << f.screen();
  openTerminalSearchResult(f.delegate->registry(), *f.t, 4, "needle");
  // Row 4 lies too near the start: on 24 rows 4 - 8 is negative, so the view stops at the first
  // line. The newline in the prefix keeps "10" or "100" from passing as "1".
  ASSERT_TRUE(waitFor([&] { return f.screen().rfind("1\n", 0) == 0; })) << f.screen();

  // A pane that closed meanwhile is left alone.
  auto gone = f.stray();
  openTerminalSearchResult(f.delegate->registry(), *gone, 10, "needle");
  EXPECT_EQ(gone->searchBarText(), std::nullopt);
}

TEST(AppDelegateFind, OpeningAPreviewMatchSkipsTheEarlierOccurrences) {
  Finding f;
  openPreviewSearchResult(f.delegate->registry(), *f.p, 7, "  Café\n");
  EXPECT_EQ(f.w->focusedDelegatePreview(), f.p);
  // No responder is set yet, so the script that reads the page's text stays queued until the test
  // answers it.
  ASSERT_FALSE(f.web->scripts.empty());
  f.web->findResult = [](const auto&) { return true; };
  f.answerScripts("");
  f.web->answer(preview_view_test::json(
      nlohmann::json("cafe CAFE\n\nno\nCafécafé\n\n\n\nCAFÉ on line seven\ncafe").dump()));
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(f.p->searchBarText(), "Café");
  ASSERT_FALSE(f.web->finds.empty());
  EXPECT_EQ(f.web->finds.size(), 5u) << "four passed over, then the match";
  for (const auto& find : f.web->finds) EXPECT_EQ(find.needle, "Café");

  // The preview closed before its text arrived.
  f.web->respond = nullptr;
  openPreviewSearchResult(f.delegate->registry(), *f.p, 1, "x");
  ASSERT_FALSE(f.web->scripts.empty());
  // Taking the script out of the fake lets its completion run after the pane and the page are
  // gone.
  auto read = std::move(f.web->scripts.back());
  f.web->scripts.pop_back();
  f.delegate->closePreviewPane(*f.p);
  ASSERT_TRUE(f.w->previews().empty());
  std::weak_ptr<DelegatePane> closed = f.p;
  f.p.reset();
  f.webViews.clear();
  f.web = nullptr;
  platform::MainLoop::runUntilIdle();
  read.completion(preview_view_test::json(nlohmann::json("x").dump()));
  // If nothing holds the pane any more, the test only requires that the late answer ran without
  // harm.
  if (const auto kept = closed.lock()) {
    EXPECT_NE(kept->searchBarText(), "x") << "Undo Close holds it, unsearched";
  }
}

}  // namespace
}  // namespace orvane

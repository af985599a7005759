// The find bar alone, and the terminal pane that shows it and steers the
// engine's search through binding actions.
#include "OrvaneApp/terminal/TerminalSearchBar.h"

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/ui/SidebarBitmap_test_util.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using platform::MainLoop;
using platform::TestClock;
using testing::CallRecorder;
using testing::SearchPanel;
using testing::ViewFixture;

// The selection is zero-based, so 0 of 5 reads "1 of 5", and only a total of exactly 1 takes the
// singular.
TEST(TerminalSearchBar, TheCountReadsAsMatchesOrPosition) {
  struct Case {
    std::optional<int> total, selected;
    const char* text;
  } cases[] = {{std::nullopt, std::nullopt, ""}, {1, std::nullopt, "1 match"}, {0, std::nullopt, "0 matches"},
               {12, std::nullopt, "12 matches"}, {5, 0, "1 of 5"},           {12, 2, "3 of 12"}};
  auto bar = TerminalSearchBar::make();
  for (const Case& c : cases) {
    // One bar runs through all the cases, so each update must also replace the text left by the
    // one before.
    bar->update(c.total, c.selected);
    EXPECT_EQ(bar->countText(), c.text);
  }
}

// The count is never cut short: the field gives way to it, and takes the
// room back when the count goes.
TEST(TerminalSearchBar, TheCountKeepsItsWholeTextAndTheFieldGivesWay) {
  auto bar = TerminalSearchBar::make();
  bar->setFrame(platform::makeRect(0, 0, 300, 30));
  bar->layout();
  // The baseline is the field's width with no count: 300 less 92 for insets, gaps and buttons,
  // which is 208.
  const double emptyField = bar->field().frame().size.width;
  bar->update(12345, std::nullopt);
  bar->layout();
  const platform::View* count = nullptr;
  // The bar has no accessor for its count label, so the label is found among the subviews by its
  // exact text.
  for (const auto& child : bar->subviews())
    if (const auto* label = dynamic_cast<const platform::Label*>(child.get()); label && label->text() == "12345 matches")
      count = label;
  ASSERT_NE(count, nullptr);
  // The bar rounds the measured width up, so the frame may be slightly wider than the text but not
  // narrower.
  EXPECT_GE(count->frame().size.width, count->sizeThatFits({1e9, 1e9}).width);
  EXPECT_LE(count->frame().maxX(), bar->bounds().size.width) << "the count stays inside the bar";
  EXPECT_LT(bar->field().frame().size.width, emptyField);
  bar->update(std::nullopt, std::nullopt);
  bar->layout();
  // The margin of 1 allows for rounding; what matters is that the count's room is given back.
  EXPECT_GT(bar->field().frame().size.width, emptyField - 1) << "the field takes the room back";
}

TEST(TerminalSearchBar, ReturnNavigatesAndEscapeCloses) {
  auto bar = TerminalSearchBar::make();
  // No callback is set yet. Calling an empty std::function would throw, so this also checks the
  // guard in front of it.
  EXPECT_TRUE(bar->doCommand("insertNewline:", false)) << "handled without callbacks too";
  // All three callbacks write into one list, so the final comparison checks their order as well as
  // their number.
  std::vector<std::string> seen;
  bar->onNavigate = [&](bool next) { seen.push_back(next ? "next" : "previous"); };
  bar->onClose = [&] { seen.push_back("close"); };
  bar->onNeedleChange = [&](const std::string& needle) { seen.push_back("needle " + needle); };
  EXPECT_TRUE(bar->doCommand("insertNewline:", false));
  EXPECT_TRUE(bar->doCommand("insertNewline:", true));
  EXPECT_TRUE(bar->doCommand("insertLineBreak:", false));
  EXPECT_TRUE(bar->doCommand("cancelOperation:", false));
  // An ordinary editing command is refused and adds nothing to the list, which leaves it to the
  // field.
  EXPECT_FALSE(bar->doCommand("moveLeft:", false));
  bar->fieldChanged("abc");
  bar->previousPressed();
  bar->nextPressed();
  EXPECT_EQ(seen, (std::vector<std::string>{"next", "previous", "previous", "close", "needle abc", "previous",
                                            "next"}));
}

TEST(TerminalSearchBar, TooltipsNameTheUsersChords) {
  // Only one action has a chord, so the same bar shows both the tooltip with a chord and the plain
  // one.
  auto bar = TerminalSearchBar::make([](std::string_view action) -> std::optional<std::string> {
    if (action == "findNext") return "Super+G";
    return std::nullopt;
  });
  EXPECT_EQ(bar->buttons()[0].tooltip, "Previous match");
  EXPECT_EQ(bar->buttons()[1].tooltip, "Next match (Super+G)");
  EXPECT_EQ(bar->buttons()[2].tooltip, "Close find bar (Escape)");
  EXPECT_EQ(bar->field().accessibilityLabel(), "Find in terminal");
  // A null function becomes an empty std::function, which must give plain tooltips rather than be
  // called.
  EXPECT_EQ(TerminalSearchBar::make(nullptr, "Find in page")->label(), "Find in page");
}

// At 392 the full bar just fits: 392 - 44 - 340 = 8. Below that the bar narrows and stays at x =
// 8, and at 40 the width stops at 0 instead of going negative.
TEST(TerminalSearchBar, ItSitsAtTheTopRightOfItsPane) {
  struct Case {
    double width;
    platform::Rect frame;
  } cases[] = {{800, platform::makeRect(416, 6, 340, 34)},
               {392, platform::makeRect(8, 6, 340, 34)},
               {300, platform::makeRect(8, 6, 248, 34)},
               {40, platform::makeRect(8, 6, 0, 34)}};
  for (const Case& c : cases) EXPECT_EQ(TerminalSearchBar::frameIn(c.width), c.frame) << c.width;
}

// The sheet under the desktop's widgets is light where the desktop is
// (always, without a display), whatever its window's own appearance: the
// widgets' text stays dark on it.
TEST(TerminalSearchBar, TheSheetOfALightDesktopStaysLightInADarkWindow) {
  auto bar = TerminalSearchBar::make();
  platform::Window window(platform::makeRect(0, 0, 400, 100));
  window.contentView()->addSubview(bar);
  window.setDarkAppearance(true);
  sidebar_bitmap_test::SidebarBitmap bitmap(int(TerminalSearchBar::kSize.width), int(TerminalSearchBar::kSize.height));
  bitmap.draw(*bar);
  // The first sample lies left of the field, which starts at x = 6, so it sees bare sheet. The
  // second lies in the top row, on the border.
  const double sheet = bitmap.grey(3, 17), edge = bitmap.grey(170, 0);
  EXPECT_NEAR(sheet, 0.97 * 255, 1);
  // Black at 15 percent darkens the sheet by roughly 37 grey levels, so a gap of 10 shows the
  // border without fixing its exact shade.
  EXPECT_LT(edge, sheet - 10);
}

// Puts the terminal inside a panel that can hold a find bar, and starts with focus in the
// terminal. The tests that follow focus rely on that starting point.
struct SearchFixture : ViewFixture {
  std::shared_ptr<SearchPanel> panel = std::make_shared<SearchPanel>();
  SearchFixture() {
    panel->setFrame(platform::makeRect(0, 0, 400, 300));
    window->contentView()->addSubview(panel);
    panel->addSubview(view);
    window->makeFirstResponder(view.get());
  }
};

// The texts of the recorded binding actions, in the order they were sent.
std::vector<std::string> bindings(const CallRecorder& r) {
  std::vector<std::string> sent;
  for (const auto& call : r.named("binding")) sent.push_back(call.text);
  return sent;
}

TEST(TerminalViewSearch, ShortNeedlesWaitForAPauseInTyping) {
  TestClock clock;
  SearchFixture f;
  CallRecorder r;
  // Passing true moves focus into the bar's field; the tests that pass false leave it where it
  // was.
  f.view->showSearch(std::nullopt, true);
  TerminalSearchBar& bar = *f.panel->bar;
  EXPECT_EQ(f.window->firstResponder(), &bar.field());
  bar.fieldChanged("a");
  clock.advance(200ms);
  bar.fieldChanged("ab");
  // 400 ms have passed since "a" but only 200 ms since "ab", so nothing may be sent yet.
  clock.advance(200ms);
  MainLoop::runUntilIdle();
  EXPECT_TRUE(bindings(r).empty()) << "typing restarts the wait";
  // This makes 300 ms since the last edit, and only the latest text is searched for.
  clock.advance(100ms);
  MainLoop::runUntilIdle();
  EXPECT_EQ(bindings(r), std::vector<std::string>{"search:ab"});

  r.clear();
  bar.fieldChanged("a");
  // The clock does not move here, so the third character alone must set off the search.
  bar.fieldChanged("abc");
  MainLoop::runUntilIdle();
  EXPECT_EQ(bindings(r), std::vector<std::string>{"search:abc"}) << "three characters search at once";
  r.clear();
  // An empty needle is sent as well, and once only: a full second brings neither a repeat nor a
  // late search for the earlier "a".
  bar.fieldChanged("");
  MainLoop::runUntilIdle();
  clock.advance(1s);
  MainLoop::runUntilIdle();
  EXPECT_EQ(bindings(r), std::vector<std::string>{"search:"});
}

TEST(TerminalViewSearch, EscapeInTheFieldClosesAndGivesTheTerminalFocus) {
  SearchFixture f;
  f.view->showSearch("needle", true);
  CallRecorder r;
  f.panel->bar->doCommand("insertNewline:", false);
  f.panel->bar->doCommand("insertNewline:", true);
  // This command removes the bar while the bar's own method is still running, and the next check
  // expects it gone without a turn of the main loop.
  f.panel->bar->doCommand("cancelOperation:", false);
  EXPECT_EQ(f.panel->bar, nullptr);
  EXPECT_EQ(f.window->firstResponder(), f.view.get());
  EXPECT_EQ(bindings(r), (std::vector<std::string>{"navigate_search:next", "navigate_search:previous", "end_search"}));
}

// Focus stays in the terminal, so these keys reach the view and not the field. Shift-Escape is
// passed on and counted as a key; plain Escape closes the bar and is not passed on, so the key
// count stays at 1.
TEST(TerminalViewSearch, EscapeInTheTerminalClosesTheBarUnlessAModifierIsHeld) {
  SearchFixture f;
  f.view->showSearch(std::nullopt, false);
  CallRecorder r;
  f.view->keyDown(testing::key(kKeyEscape, "\x1b", "\x1b", platform::kModifierShift));
  EXPECT_NE(f.panel->bar, nullptr);
  EXPECT_EQ(r.count("key"), 1u) << "Shift-Escape is the program's";
  f.view->keyDown(testing::key(kKeyEscape, "\x1b", "\x1b"));
  EXPECT_EQ(f.panel->bar, nullptr);
  EXPECT_EQ(r.count("key"), 1u);
  EXPECT_EQ(bindings(r), std::vector<std::string>{"end_search"});
}

TEST(TerminalViewSearch, ClosingLeavesFocusThatIsElsewhere) {
  SearchFixture f;
  // A search field of the same type but not the bar's own, so closing has to look at which field
  // has focus and not at its kind.
  auto other = std::make_shared<TerminalSearchField>();
  f.window->contentView()->addSubview(other);
  f.view->showSearch(std::nullopt, false);
  f.window->makeFirstResponder(other.get());
  f.view->searchTotalReported(4);
  f.view->hideSearch();
  EXPECT_EQ(f.window->firstResponder(), other.get());
  EXPECT_EQ(f.view->searchTotal(), std::nullopt) << "closing forgets the count";
}

TEST(TerminalViewSearch, TheEnginesReportsShowInTheCount) {
  SearchFixture f;
  // The total arrives before there is a bar, so the view has to keep it until one is shown.
  f.view->searchTotalReported(12);
  f.view->showSearch(std::nullopt, false);
  EXPECT_EQ(f.panel->bar->countText(), "12 matches") << "a new bar shows the counts at once";
  f.view->searchSelectedReported(2);
  EXPECT_EQ(f.panel->bar->countText(), "3 of 12");
  // A negative report means none: without a selection the text falls back to the total, and
  // without a total it goes blank.
  f.view->searchSelectedReported(-1);
  EXPECT_EQ(f.panel->bar->countText(), "12 matches");
  f.view->searchTotalReported(-1);
  EXPECT_EQ(f.panel->bar->countText(), "");
}

TEST(TerminalViewSearch, ShowingTheSameNeedleAgainDoesNotSearchAgain) {
  SearchFixture f;
  f.view->showSearch("needle", false);
  // Lets the first search go out before recording starts, so the recorder sees only what the later
  // calls cause.
  MainLoop::runUntilIdle();
  CallRecorder r;
  f.view->showSearch("needle", false);
  // An empty needle leaves the current search alone instead of clearing it.
  f.view->showSearch("", false);
  MainLoop::runUntilIdle();
  EXPECT_TRUE(bindings(r).empty());
  f.view->showSearch("other", false);
  MainLoop::runUntilIdle();
  EXPECT_EQ(bindings(r), std::vector<std::string>{"search:other"});
  EXPECT_NE(f.window->firstResponder(), &f.panel->bar->field());
}

// The plain fixture has no panel around the view. Showing must then create no bar, and hiding must
// cope with there being none.
TEST(TerminalViewSearch, OutsideAPaneContainerNothingHappens) {
  ViewFixture f;
  f.enter();
  f.view->showSearch("needle", true);
  f.view->hideSearch();
  EXPECT_EQ(f.view->searchBar(), nullptr);
}

}  // namespace
}  // namespace orvane

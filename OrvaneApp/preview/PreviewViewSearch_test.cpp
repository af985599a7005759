/*
 * Checks the find bar of a preview against a fake page that holds a set number of matches. The
 * bar's field and buttons are driven directly, and the tests then inspect the scripts in
 * `web->ran`, the searches in `web->finds`, the bar's count and the window's first responder.
 * Scripts are normally answered at once, so a whole search runs within one call; one test leaves
 * them pending to interleave requests.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/preview/PreviewPageView.h"
#include "OrvaneApp/preview/PreviewView_test.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "platform/appkit/Window.h"

namespace orvane::preview_view_test {
namespace {

constexpr std::string_view kClear = "getSelection().removeAllRanges()";
constexpr std::string_view kCollapse = "if (getSelection().rangeCount) getSelection().collapseToStart()";

struct PreviewViewSearchTest : PreviewFixture {
  std::shared_ptr<PreviewView> pane = make("https://example.org/a");
  platform::Window window{platform::makeRect(0, 0, 800, 600)};
  int occurrences = 3;
  // Counts the finds that do not wrap, so it must return to 0 before each skip search, as a
  // cleared selection would start over on a real page.
  int found = 0;

  PreviewViewSearchTest() {
    window.setContentView(pane);
    web->respond = [](const FakeWebView::Script&) { return json("null"); };
    // A page with `occurrences` matches, found forwards without wrapping.
    web->findResult = [this](const FakeWebView::Find& f) {
      // A wrapping find succeeds as long as there is a match at all, and does not use up any of
      // them.
      if (f.options.wraps) return occurrences > 0;
      return found++ < occurrences;
    };
  }
};

TEST_F(PreviewViewSearchTest, TypingSearchesFromTheSelectionsStart) {
  pane->showSearch(std::nullopt);
  TerminalSearchBar* bar = pane->searchBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->label(), "Find in page");
  EXPECT_EQ(window.firstResponder(), &bar->field());
  // Stands for typing: the selection is collapsed first, then one find runs.
  bar->fieldChanged("needle");
  ASSERT_EQ(web->ran.back().source, kCollapse);
  EXPECT_EQ(web->ran.back().world, platform::WebScriptWorld::client);
  ASSERT_EQ(web->finds.size(), 1u);
  EXPECT_EQ(web->finds[0].needle, "needle");
  EXPECT_TRUE(web->finds[0].options.caseInsensitive);
  EXPECT_TRUE(web->finds[0].options.wraps);
  EXPECT_FALSE(web->finds[0].options.backwards);
  EXPECT_EQ(bar->countText(), "");
  occurrences = 0;
  bar->fieldChanged("absent");
  EXPECT_EQ(bar->countText(), "0 matches");
  bar->fieldChanged("");
  EXPECT_EQ(web->ran.back().source, kClear);
  EXPECT_EQ(bar->countText(), "");
  // Still two: the emptied field clears the selection and searches for nothing.
  EXPECT_EQ(web->finds.size(), 2u);
}

TEST_F(PreviewViewSearchTest, FindNextOpensAnEmptyBarAndSearchesBackwardsForPrevious) {
  pane->findNext(true);
  ASSERT_NE(pane->searchBar(), nullptr);
  EXPECT_TRUE(web->finds.empty());
  EXPECT_EQ(window.firstResponder(), &pane->searchBar()->field());
  // Changing the field's text this way does not search, so the single find below comes from the
  // button.
  pane->searchBar()->field().setStringValue("x");
  pane->searchBar()->previousPressed();
  ASSERT_EQ(web->finds.size(), 1u);
  EXPECT_TRUE(web->finds[0].options.backwards);
  EXPECT_TRUE(web->finds[0].options.wraps);
}

TEST_F(PreviewViewSearchTest, ASkipSearchPassesOverEarlierMatchesWithinTheLimit) {
  // Skipping 2 of 3 matches takes 3 finds, and -4 counts as 0 and takes one. 10000 is cut to 500
  // skips, plus the find that lands, hence 501. Skipping 5 with 2 matches stops at the third find,
  // which fails, and shows no count.
  struct Case {
    int64_t skipping;
    int occurrences;
    size_t finds;
    std::string count;
  } cases[] = {
      {2, 3, 3, ""}, {-4, 3, 1, ""}, {10000, 1000, 501, ""}, {5, 2, 3, ""}, {2, 0, 1, "0 matches"},
  };
  for (const auto& c : cases) {
    web->finds.clear();
    found = 0;
    occurrences = c.occurrences;
    pane->showSearch("word", c.skipping);
    EXPECT_EQ(web->finds.size(), c.finds) << c.skipping;
    EXPECT_EQ(pane->searchBar()->countText(), c.count) << c.skipping;
    EXPECT_EQ(pane->searchBar()->needle(), "word");
    EXPECT_FALSE(web->finds.back().options.wraps);
  }
  // The field is not focused.
  EXPECT_NE(window.firstResponder(), &pane->searchBar()->field());
}

TEST_F(PreviewViewSearchTest, ANewerRequestOrHidingStopsPendingSteps) {
  web->respond = nullptr;  // scripts wait
  pane->showSearch("word", 2);
  pane->searchBar()->fieldChanged("other");
  // The typed search has already raised the generation, so this answer must not start the skip
  // search's first find.
  web->answer(json("null"));  // the skip search's clearing
  EXPECT_TRUE(web->finds.empty());
  pane->hideSearch();
  // Hiding has raised the generation again, which stops the typed search too.
  web->answer(json("null"));  // the typed search's collapsing
  EXPECT_TRUE(web->finds.empty());
}

TEST_F(PreviewViewSearchTest, HidingGivesTheFocusBackOnlyWhenTheBarHadIt) {
  pane->showSearch(std::nullopt);
  pane->searchBar()->closePressed();
  EXPECT_EQ(pane->searchBar(), nullptr);
  EXPECT_EQ(window.firstResponder(), &pane->page());
  // A field outside the bar, standing for some other view that has the focus.
  auto elsewhere = std::make_shared<TerminalSearchField>();
  pane->addSubview(elsewhere);
  pane->showSearch(std::nullopt);
  window.makeFirstResponder(elsewhere.get());
  pane->hideSearch();
  EXPECT_EQ(window.firstResponder(), elsewhere.get());
}

TEST_F(PreviewViewSearchTest, TheSelectionBecomesTheNeedle) {
  web->respond = [](const FakeWebView::Script&) { return json("\"\""); };
  pane->useSelectionForFind();
  EXPECT_EQ(pane->searchBar(), nullptr);
  // The script that reads the selection gets "picked"; others, such as the collapsing one, get
  // null.
  web->respond = [](const FakeWebView::Script& s) {
    return json(s.source == "getSelection().toString()" ? "\"picked\"" : "null");
  };
  pane->useSelectionForFind();
  ASSERT_NE(pane->searchBar(), nullptr);
  EXPECT_EQ(pane->searchBar()->needle(), "picked");
  EXPECT_EQ(web->finds.back().needle, "picked");
}

}  // namespace
}  // namespace orvane::preview_view_test

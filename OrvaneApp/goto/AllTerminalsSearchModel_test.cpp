// The search across all panes over real terminal views whose text the test
// supplies, with matching run at once on the calling thread.
#include "OrvaneApp/goto/AllTerminalsSearchModel.h"

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using platform::MainLoop;
using platform::TestClock;
using Model = AllTerminalsSearchModel;

// Answers a page read at once, inside the call, with whatever the test has put in page; until a
// test sets it, the answer is nullopt.
struct Preview : platform::View, SearchablePreview {
  std::optional<std::string> page;
  void readPageText(std::function<void(std::optional<std::string>)> completion) override { completion(page); }
};

// Holds everything a search reads: live terminal views, the text each is said to show, and the
// source list handed to the model. The model's callbacks capture this, so the fixture has to stay
// where it was built while the model lives.
struct SearchFixture {
  TestClock clock;
  std::vector<std::unique_ptr<testing::ViewFixture>> terminals;
  std::map<TerminalView*, std::string> texts;
  std::vector<Model::Source> sources;
  // Counts snapshots taken of terminals, which is how the tests tell a fresh read from a narrowed
  // result. Pages of previews do not pass through the snapshot callback and leave it unchanged.
  int reads = 0;
  std::shared_ptr<Model> model;

  explicit SearchFixture(std::vector<std::string> terminalTexts) {
    for (std::string& text : terminalTexts) {
      terminals.push_back(std::make_unique<testing::ViewFixture>());
      terminals.back()->enter();
      texts[terminals.back()->view.get()] = std::move(text);
      sources.push_back({terminals.back()->view, "t" + std::to_string(terminals.size())});
    }
    // The source list is returned by copy each time the model asks, so a source pushed after
    // construction still takes part in the next search. Matching work runs inside the dispatch
    // call, which leaves just the main loop to drain.
    model = Model::make([this] { return sources; }, [](platform::DispatchWork work) { work(); },
                        [this](TerminalView& view) -> std::optional<Model::Snapshot> {
                          ++reads;
                          return Model::Snapshot{texts[&view], 80};
                        });
  }
  // Plays one finished burst of typing: the query, the 200 ms pause that lets the search start,
  // then the main loop to deliver its results.
  void type(const std::string& query) {
    model->setQuery(query);
    clock.advance(200ms);
    MainLoop::runUntilIdle();
  }
};

TEST(AllTerminalsSearchModel, ASearchStartsAfterTypingPausesAndGroupsByPane) {
  // For "err" the panes hold 1, 0, 3 and 1 matching lines, which gives the 5 lines in 3 terminals
  // expected below; the second pane gets no group, so groups()[1] is the third pane.
  SearchFixture s({"make\nerror: one\nok", "nothing", "error two\nerror three\nerror four", "error five"});
  std::vector<std::string> statuses;
  // Updates may arrive without a change of status, so repeats in a row are dropped and the list
  // holds the transitions.
  s.model->onUpdate = [&] {
    if (statuses.empty() || statuses.back() != s.model->status()) statuses.push_back(s.model->status());
  };
  s.model->setQuery("e");
  s.clock.advance(100ms);
  s.model->setQuery("er");
  s.clock.advance(100ms);
  s.model->setQuery("err");
  // By now 399 ms have passed since the first letter but 199 since the last, so a read here would
  // mean that a new letter had failed to restart the pause.
  s.clock.advance(199ms);
  MainLoop::runUntilIdle();
  EXPECT_EQ(s.reads, 0);
  s.clock.advance(1ms);
  MainLoop::runUntilIdle();
  EXPECT_EQ(s.reads, 4) << "one search for the three letters";
  EXPECT_EQ(statuses, (std::vector<std::string>{"Searching 4 panes\xe2\x80\xa6", "5 lines in 3 terminals"}));
  ASSERT_EQ(s.model->groups().size(), 3u);
  EXPECT_EQ(s.model->groups()[0].title, "t1");
  EXPECT_EQ(s.model->groups()[1].rows.size(), 3u);
  // Lines count from zero: "error four" is the third line of its pane, hence 2.
  EXPECT_EQ(s.model->groups()[1].rows[2].match.line, 2u);
  EXPECT_FALSE(s.model->isSearching());
  EXPECT_TRUE(s.model->resultsAreCurrent());
}

TEST(AllTerminalsSearchModel, AGrowingQueryNarrowsRecentCompleteResults) {
  std::string many;
  // 250 matching lines go past the 200 kept per terminal, so this pane's result is incomplete and
  // cannot serve a longer query.
  for (int i = 0; i < 250; ++i) many += "error line\n";
  SearchFixture s({"error one\nerrors two", many, "fine"});
  s.type("error");
  EXPECT_EQ(s.reads, 3);
  EXPECT_NE(s.model->status().find("(showing the first 200 per terminal)"), std::string::npos);
  EXPECT_TRUE(s.model->groups()[1].truncated);
  EXPECT_EQ(s.model->groups()[1].rows.size(), 200u);

  // "errors" extends "error", so the two panes with complete results are filtered from what was
  // found, including the one that had no match. The truncated pane costs one new read, 3 + 1 = 4.
  s.type("errors");
  EXPECT_EQ(s.model->narrowedCount(), 2u) << "the truncated pane is read again";
  EXPECT_EQ(s.reads, 4);
  ASSERT_EQ(s.model->groups().size(), 1u);
  EXPECT_EQ(s.model->status(), "1 line in 1 terminal");

  // Rows dropped by the longer query cannot be recovered from its results, so all three panes are
  // read: 4 + 3 = 7.
  s.type("error");
  EXPECT_EQ(s.model->narrowedCount(), 0u) << "a shorter query reads every pane";
  EXPECT_EQ(s.reads, 7);

  s.clock.advance(5s);
  s.type("errors");
  EXPECT_EQ(s.model->narrowedCount(), 0u) << "too old to narrow";
}

TEST(AllTerminalsSearchModel, BlankQueriesClearAndMissesSayNoMatches) {
  SearchFixture s({"abc"});
  s.type("abc");
  ASSERT_EQ(s.model->groups().size(), 1u);
  s.type("xyz");
  EXPECT_TRUE(s.model->groups().empty()) << "the shorter query's rows disappear";
  EXPECT_EQ(s.model->status(), "No matches");
  const int before = s.reads;
  // Spaces alone count as no query. The status empties without the clock moving, and the second
  // that follows shows that no delayed search was left behind.
  s.model->setQuery("   ");
  EXPECT_EQ(s.model->status(), "") << "cleared at once";
  s.clock.advance(1s);
  MainLoop::runUntilIdle();
  EXPECT_EQ(s.reads, before);
}

TEST(AllTerminalsSearchModel, PreviewsCountAsPanes) {
  SearchFixture s({"match here"});
  auto preview = std::make_shared<Preview>();
  preview->page = "a match\nand another match";
  // Joins the list after the model was made and is still found, since sources are asked for per
  // search. With a preview among the matches the status says "panes" rather than "terminals".
  s.sources.push_back({preview, "page"});
  s.type("match");
  EXPECT_EQ(s.model->status(), "3 lines in 2 panes");
  std::string opened;
  s.model->onOpenPreview = [&](SearchablePreview&, const TerminalTextSearch::Match& m, const std::string& q) {
    opened = q + "@" + std::to_string(m.line);
  };
  EXPECT_TRUE(s.model->open(s.model->groups()[1].rows[1].id));
  EXPECT_EQ(opened, "match@1");
}

TEST(AllTerminalsSearchModel, OpeningRefusesStaleResultsAndFallsBackToTheFirstRow) {
  SearchFixture s({"one hit", "two hit"});
  s.type("hit");
  TerminalView* opened = nullptr;
  s.model->onOpen = [&](TerminalView& view, const TerminalTextSearch::Match&, const std::string&) { opened = &view; };
  // An id that matches no row opens the first row of the first group instead of failing.
  EXPECT_TRUE(s.model->open("no-such-row"));
  EXPECT_EQ(opened, s.terminals[0]->view.get());
  EXPECT_TRUE(s.model->open(s.model->groups()[1].rows[0].id));
  EXPECT_EQ(opened, s.terminals[1]->view.get());
  // The clock is not advanced, so no search has run for "hits" and the rows on show are still
  // those of "hit".
  s.model->setQuery("hits");
  EXPECT_FALSE(s.model->open(std::nullopt)) << "the rows belong to the older query";
}

TEST(AllTerminalsSearchModel, ACancelledSearchPostsNothing) {
  SearchFixture s({"hit"});
  std::vector<platform::DispatchWork> held;
  // Replaces the fixture's model by one whose work is kept in held, so the test decides when
  // matching runs and can cancel before it does.
  s.model = Model::make([&] { return s.sources; }, [&](platform::DispatchWork work) { held.push_back(std::move(work)); },
                        [&](TerminalView&) -> std::optional<Model::Snapshot> { return Model::Snapshot{"hit", 80}; });
  bool completed = false;
  s.model->setQuery("hit");
  s.model->search([&] { completed = true; });
  EXPECT_TRUE(s.model->isSearching());
  s.model->cancelSearch();
  ASSERT_EQ(held.size(), 1u);
  // The work was queued before the cancel and still runs here; its results must reach neither the
  // groups nor the completion.
  held[0]();
  MainLoop::runUntilIdle();
  EXPECT_TRUE(s.model->groups().empty());
  EXPECT_FALSE(completed) << "a superseded search never completes";
}

TEST(AllTerminalsSearchModel, TheDefaultsReadTheScreenAndMatchOnTheSearchQueue) {
  // The trailing sleep keeps the shell's process alive after printing, so the terminal stays open
  // while it is read.
  testing::ViewFixture f("sh -c 'printf \"alpha\\nbeta\\n\"; exec sleep 600'");
  f.enter();
  // The output arrives from a real process, so the search waits until the last word is on the
  // screen; an earlier snapshot could miss it.
  ASSERT_TRUE(testing::tickUntil([&] {
    auto text = f.view->readText(TerminalTextRange::viewport());
    return text && text->find("beta") != std::string::npos;
  }));
  // Given just the sources, the model uses its own dispatch and snapshot, so the completion has to
  // be waited for while the main loop is drained.
  auto model = Model::make([&] { return std::vector<Model::Source>{{f.view, "shell"}}; });
  bool done = false;
  // Upper case finds the lower-case "beta", so matching ignores case.
  model->setQuery("BETA");
  model->search([&] { done = true; });
  ASSERT_TRUE(testing::tickUntil([&] {
    MainLoop::runUntilIdle();
    return done;
  }));
  ASSERT_EQ(model->groups().size(), 1u);
  EXPECT_EQ(model->groups()[0].rows[0].match.line, 1u);
  EXPECT_EQ(model->status(), "1 line in 1 terminal");
}

}  // namespace
}  // namespace orvane

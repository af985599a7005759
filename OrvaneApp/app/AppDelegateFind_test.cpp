#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateTestFakes.h"

namespace orvane {
namespace {

using namespace testing;

struct Finding : SessionDesk {
  std::shared_ptr<SessionWindow> w = window("w");
  std::shared_ptr<SessionCanvas> canvas = w->addSpace(1, "Build");
  std::shared_ptr<SessionTerminal> t = terminal(*canvas, 1);
  std::shared_ptr<SessionPreview> p = preview(*canvas, 2);

  Finding() { app->key = w; }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& source : delegate->searchSources()) out.push_back(source.title);
    return out;
  }
};

TEST(AppDelegateFind, FindCommandsGoToTheFocusedPaneInItsOwnForm) {
  Finding f;
  f.w->focused = f.t;
  f.delegate->findInTerminal();
  f.delegate->findNext();
  f.delegate->findPrevious();
  f.delegate->useSelectionForFind();
  const std::string id = f.t->terminalIDText();
  for (const auto* action :
       {"start_search", "navigate_search:next", "navigate_search:previous", "search_selection"})
    EXPECT_TRUE(f.log.has(id + " binding " + action)) << action;

  f.w->previewFocus = f.p;
  f.delegate->findNext();
  f.delegate->findPrevious();
  f.delegate->useSelectionForFind();
  EXPECT_TRUE(f.log.has("preview next forward"));
  EXPECT_TRUE(f.log.has("preview next backward"));
  EXPECT_TRUE(f.log.has("preview selection"));
  EXPECT_EQ(f.log.count(id + " binding navigate_search:next"), 1);
}

TEST(AppDelegateFind, FindInAllTerminalsStartsWithTheOpenFindBarsText) {
  Finding f;
  f.w->focused = f.t;
  f.delegate->findInAllTerminals();
  EXPECT_EQ(f.commands->textSearch, "");
  f.t->searchText = "error";
  f.delegate->findInAllTerminals();
  EXPECT_EQ(f.commands->textSearch, "error");
  f.w->previewFocus = f.p;
  f.p->searchText = "title";
  f.delegate->findInAllTerminals();
  EXPECT_EQ(f.commands->textSearch, "title");
}

TEST(AppDelegateFind, SourceTitlesNameWorkspacesAndWindowsOnlyWhenThereAreSeveral) {
  Finding f;
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"terminal 1", "preview 2"}));
  auto second = f.w->addSpace(2);
  f.terminal(*second, 3);
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"terminal 1 \u00B7 Build", "terminal 3 \u00B7 Workspace 2",
                                                  "preview 2 \u00B7 Build"}));
  auto other = f.window("other");
  f.terminal(*other->addSpace(3), 4);
  EXPECT_EQ(f.titles().back(), "terminal 4 \u00B7 Window 2");
  EXPECT_EQ(f.titles().front(), "terminal 1 \u00B7 Build \u00B7 Window 1");
}

TEST(AppDelegateFind, OpeningATerminalMatchScrollsItToAThirdFromTheTop) {
  Finding f;
  f.delegate->openSearchResult(*f.t, 100, "needle");
  EXPECT_TRUE(f.log.has("w front"));
  EXPECT_EQ(f.canvas->selected, f.t.get());
  EXPECT_TRUE(f.log.has("search needle"));
  EXPECT_TRUE(f.log.has("pending search"));
  EXPECT_TRUE(f.log.has(f.t->terminalIDText() + " binding scroll_to_row:90"));
  f.delegate->openSearchResult(*f.t, 4, "needle");
  EXPECT_TRUE(f.log.has(f.t->terminalIDText() + " binding scroll_to_row:0"));

  // A pane that closed meanwhile is left alone.
  auto gone = std::make_shared<SessionTerminal>(f.log, 9);
  f.delegate->openSearchResult(*gone, 10, "needle");
  EXPECT_FALSE(f.log.has(gone->terminalIDText() + " binding scroll_to_row:0"));
}

TEST(AppDelegateFind, OpeningAPreviewMatchSkipsTheEarlierOccurrences) {
  Finding f;
  f.delegate->openSearchResult(*f.p, 7, "  Café\n");
  EXPECT_EQ(f.canvas->selected, f.p.get());
  ASSERT_TRUE(f.p->pendingRead);
  f.p->pendingRead(std::string("cafe CAFE\n\nno\nCafécafé\n\n\n\nCAFÉ on line seven\ncafe"));
  EXPECT_TRUE(f.log.has("preview search Café 4"));

  // The preview closed before its text arrived.
  f.delegate->openSearchResult(*f.p, 1, "x");
  auto read = std::move(f.p->pendingRead);
  f.canvas->list.pop_back();
  f.p.reset();
  read(std::string("x"));
  EXPECT_FALSE(f.log.has("preview search x 0"));
}

}  // namespace
}  // namespace orvane

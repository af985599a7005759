#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "OrvaneApp/app/AppDelegateTestFakes.h"

namespace orvane {
namespace {

using namespace testing;

SessionUUID closedSid(int n) { return *SessionUUID::parse(paneUUID(n)); }

// One window with one workspace holding terminals 1 and 2.
struct Closing : SessionDesk {
  platform::TestClock clock;
  std::shared_ptr<SessionWindow> w = window();
  std::shared_ptr<SessionCanvas> canvas = w->addSpace(1);
  std::shared_ptr<SessionTerminal> t1 = terminal(*canvas, 1);
  std::shared_ptr<SessionTerminal> t2 = terminal(*canvas, 2);

  Closing() {
    delegate->setPlinket(reinterpret_cast<plinket_app_t>(0x1));
    app->key = w;
  }
  ~Closing() { delegate->setPlinket(nullptr); }
  // Records a pane's close and takes it off its canvas.
  void close(SessionCanvas& from, const std::shared_ptr<DelegatePane>& pane, CanvasPlace place) {
    from.place = place;
    delegate->recordPaneClose(*pane);
    std::erase(from.list, pane);
  }
  std::string lastPaneID(const SessionCanvas& c) const { return c.list.back()->asTerminal()->terminalIDText(); }
};

TEST(AppDelegateUndoClose, APaneReturnsIntoItsSplitBesideItsNeighbour) {
  Closing c;
  const CanvasPlace place{0, 500, CanvasPlace::Split{0.4, false, {closedSid(1)}}, false};
  c.t2->aliasValue = "api";
  c.close(*c.canvas, c.t2, place);
  EXPECT_EQ(c.store->files[paneUUID(2)], "history");
  EXPECT_EQ(c.delegate->undoCloseTitle(), c.delegate->closeHistory().newest()->undoTitle());
  EXPECT_TRUE(c.delegate->canUndoClose());
  c.app->editing = true;
  EXPECT_FALSE(c.delegate->canUndoClose());

  c.delegate->undoClose();
  EXPECT_EQ(c.canvas->restoredAt, place);
  EXPECT_EQ(c.lastPaneID(*c.canvas), paneUUID(2));
  EXPECT_EQ(c.canvas->list.back()->alias(), "api");
  EXPECT_EQ(c.canvas->selected, c.canvas->list.back().get());
  EXPECT_TRUE(std::any_of(c.log.calls.begin(), c.log.calls.end(),
                          [](const std::string& call) { return call.rfind("updateOcclusion ", 0) == 0; }))
      << "the window's occlusion is updated";
  EXPECT_EQ(c.commands->events,
            (std::vector<std::pair<std::string, std::string>>{{"close.undone", "terminal"}}));
  EXPECT_TRUE(c.delegate->sessionSaver().pending());
  EXPECT_TRUE(c.delegate->closeHistory().isEmpty());
  EXPECT_EQ(c.delegate->undoCloseTitle(), "Undo Close");
  EXPECT_FALSE(c.delegate->canUndoClose());
  // Its kept output stays: the reopened terminal carries its identifier.
  EXPECT_TRUE(c.store->files.contains(paneUUID(2)));
}

TEST(AppDelegateUndoClose, TheMenuItemFollowsTheHistory) {
  Closing c;
  MenuItem item;
  item.selector = "undoClose:";
  item.title = "Undo Close";
  EXPECT_FALSE(c.delegate->validateMenuItem(item));
  c.close(*c.canvas, c.t2, CanvasPlace{1, 500, std::nullopt, false});
  EXPECT_TRUE(c.delegate->validateMenuItem(item));
  EXPECT_EQ(item.title, c.delegate->undoCloseTitle());
  EXPECT_NE(item.title, "Undo Close");
  EXPECT_TRUE(c.delegate->perform("undoClose:"));
  EXPECT_TRUE(c.delegate->closeHistory().isEmpty());
}

TEST(AppDelegateUndoClose, WithoutItsOldCanvasAPaneBecomesANewLastColumnOrWindow) {
  Closing c;
  auto other = c.window("other");
  auto elsewhere = other->addSpace(2);
  c.terminal(*elsewhere, 3);
  c.app->key = other;
  c.close(*c.canvas, c.t2, CanvasPlace{1, 640, std::nullopt, true});
  c.close(*c.canvas, c.t1, CanvasPlace{0, 500, std::nullopt, false});
  c.delegate->terminalWindows().erase(c.delegate->terminalWindows().begin());  // the old window closed

  c.delegate->undoClose();
  EXPECT_EQ(elsewhere->restoredAt, (CanvasPlace{INT64_MAX, 500, std::nullopt, false}));
  EXPECT_EQ(c.lastPaneID(*elsewhere), paneUUID(1));

  c.delegate->terminalWindows().clear();
  c.delegate->undoClose();
  ASSERT_EQ(c.commands->made.size(), 1u);
  const auto& rebuilt = *(*c.commands->made[0]->spaces)[0].canvas;
  EXPECT_EQ(rebuilt.paneFaces()[0]->asTerminal()->terminalIDText(), paneUUID(2));
}

TEST(AppDelegateUndoClose, ATakenIdentifierGivesANewEmptyTerminalAndKeepsTheFile) {
  Closing c;
  c.close(*c.canvas, c.t2, CanvasPlace{1, 500, std::nullopt, false});
  auto twin = std::make_shared<SessionTerminal>(c.log, paneUUID(2));  // opened meanwhile
  c.canvas->add(twin);
  c.delegate->undoClose();
  ASSERT_EQ(c.canvas->list.size(), 3u);
  EXPECT_NE(c.lastPaneID(*c.canvas), paneUUID(2));
  EXPECT_TRUE(c.store->files.contains(paneUUID(2)));
}

TEST(AppDelegateUndoClose, TheTwentyFirstCloseReleasesTheOldestOutput) {
  Closing c;
  for (int n = 10; n < 31; ++n) {
    auto t = c.terminal(*c.canvas, n);
    c.close(*c.canvas, t, CanvasPlace{0, 500, std::nullopt, false});
  }
  EXPECT_EQ(c.delegate->closeHistory().items.size(), CloseHistory::depth);
  EXPECT_FALSE(c.store->files.contains(paneUUID(10)));
  EXPECT_TRUE(c.store->files.contains(paneUUID(11)));
  EXPECT_EQ(c.delegate->heldTerminals().count(paneUUID(11)), 1u);
}

TEST(AppDelegateUndoClose, NeverKeepingOutputRemovesTheFileAtTheClose) {
  Closing c;
  c.store->files[paneUUID(2)] = "earlier";
  KeptOutputSetting never;
  never.mode = KeptOutputSetting::Mode::never;
  c.delegate->keptOutput().apply(never, false);
  c.close(*c.canvas, c.t2, CanvasPlace{1, 500, std::nullopt, false});
  EXPECT_FALSE(c.store->files.contains(paneUUID(2)));
  EXPECT_FALSE(c.delegate->closeHistory().isEmpty());
}

TEST(AppDelegateUndoClose, RefusedAndUnbuildableItems) {
  Closing c;
  // Empty history, or no engine app: a beep, or nothing at all.
  c.delegate->undoClose();
  EXPECT_EQ(c.app->beeps, 1);

  c.close(*c.canvas, c.t2, CanvasPlace{1, 500, std::nullopt, false});
  auto preview = c.preview(*c.canvas, 3);
  preview->shown.url = "ftp://example.com/";
  c.close(*c.canvas, preview, CanvasPlace{2, 500, std::nullopt, false});
  // The preview's address is refused now: it is dropped and the terminal
  // before it reopens.
  c.delegate->undoClose();
  EXPECT_EQ(c.lastPaneID(*c.canvas), paneUUID(2));
  EXPECT_TRUE(c.delegate->closeHistory().isEmpty());
  EXPECT_EQ(c.app->beeps, 1);

  c.close(*c.canvas, c.t1, CanvasPlace{0, 500, std::nullopt, false});
  c.canvas->list.resize(TerminalSession::maximumPanes, c.canvas->list.front());
  c.delegate->undoClose();
  EXPECT_EQ(c.app->beeps, 2);
  EXPECT_EQ(c.delegate->closeHistory().items.size(), 1u);
  c.canvas->list.resize(1);

  c.delegate->setPlinket(nullptr);
  c.delegate->undoClose();
  EXPECT_EQ(c.app->beeps, 2);
  EXPECT_EQ(c.delegate->closeHistory().items.size(), 1u);
}

TEST(AppDelegateUndoClose, AWorkspaceReturnsToTheActiveWindowAtItsOldPlace) {
  Closing c;
  auto later = c.w->addSpace(2, "Later");
  c.terminal(*later, 4);
  c.canvas->saved = TerminalSession::Canvas{};
  TerminalSession::Terminal saved;
  saved.directory = "/";
  saved.id = closedSid(1);
  c.canvas->saved->columns.push_back({500, TerminalSession::Pane{saved}, std::nullopt});
  c.delegate->recordWorkspaceClose(paneUuid(5001), *c.w);
  const auto& item = std::get<ClosedItem::Workspace>(c.delegate->closeHistory().newest()->item);
  EXPECT_EQ(item.index, 0);
  EXPECT_EQ(item.neighbors, std::vector<SessionUUID>{closedSid(4)});
  c.w->spaces->erase(c.w->spaces->begin());
  c.canvas->list.clear();

  c.delegate->undoClose();
  ASSERT_EQ(c.w->spaces->size(), 2u);
  EXPECT_EQ((*c.w->spaces)[1].title, "Later");
  EXPECT_EQ((*c.w->spaces)[0].canvas->paneFaces()[0]->asTerminal()->terminalIDText(), paneUUID(1));
  EXPECT_EQ(c.commands->events.back().second, "workspace");
}

}  // namespace
}  // namespace orvane

/*
 * Closes panes and workspaces on a real desk, undoes the closes and checks where things return,
 * what happens to kept output and when the history shrinks or a beep sounds. The tests share one
 * fixture type, whose single window starts with two terminals in one column. Views are rebuilt on
 * undo, so panes are mostly recognised by their terminal identifiers, noted before the close.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"

namespace orvane {
namespace {

using namespace testing;
using Calls = std::vector<std::string>;

// One window whose workspace holds terminal 1 with terminal 2 below it,
// the window key and the events logged; each terminal prints a line.
struct Closing : RealDesk {
  // Members are initialised in this order after the base: canvas needs w and t1 needs canvas. t2
  // stays null until the constructor body has made the split.
  std::shared_ptr<TerminalWindow> w = window();
  std::shared_ptr<TerminalCanvasView> canvas = w->activeCanvasView();
  std::shared_ptr<TerminalView> t1 = canvas->terminalFaces().at(0);
  std::shared_ptr<TerminalView> t2;

  // The script prints one line and then sleeps, so a terminal has output to keep while its process
  // goes on running.
  Closing() : RealDesk("echo out\nexec sleep 600\n") {
    recordEvents();
    delegate->paneCommands().split(*t1, PLINKET_SPLIT_DIRECTION_DOWN);
    t2 = canvas->terminalFaces().at(1);
    application->key = w;
  }
  static std::string id(const DelegatePane& pane) {
    // The pane must be a terminal, as the result of asTerminal is used without a check.
    return const_cast<DelegatePane&>(pane).asTerminal()->terminalID().text();
  }
  std::vector<std::string> ids(const TerminalCanvasView& c) const {
    std::vector<std::string> out;
    for (const auto& t : c.terminalFaces()) out.push_back(t->terminalID().text());
    return out;
  }
  // What the newest event of the log was about.
  // Closes the terminal once it printed, so that it has output to keep.
  void close(TerminalView& terminal) {
    EXPECT_TRUE(showsOutput(terminal));
    delegate->closeTerminal(terminal);
  }
  std::string lastEvent() const {
    const auto& entries = commands->activity()->log().entries().entries;
    if (entries.empty()) return "";
    // Gives kind and subject with a space between, such as "close.undone terminal". An event
    // without a subject ends in that space.
    return std::string(OrvaneEvent::kindName(entries.back().event.type)) + " " + entries.back().event.what.value_or("");
  }
};

TEST(AppDelegateUndoClose, APaneReturnsIntoItsSplitBesideItsNeighbour) {
  Closing c;
  c.t2->setAlias("api");
  const std::string two = c.t2->terminalID().text();
  c.close(*c.t2);
  // Drops the fixture's own reference, so the test no longer keeps the closed view alive.
  c.t2.reset();
  ASSERT_EQ(c.canvas->paneCount(), 1);
  EXPECT_TRUE(c.hasKept(two)) << "its output kept";
  EXPECT_EQ(c.closed(), Calls{"pane"});
  EXPECT_EQ(c.delegate->closedItems().undoTitle(), c.delegate->closeHistory().newest()->undoTitle());
  EXPECT_TRUE(c.delegate->canUndoClose());
  c.application->editing = true;
  EXPECT_FALSE(c.delegate->canUndoClose());
  c.application->editing = false;
  // Cancels any save the close left pending, so that the one expected after undoClose comes from
  // the undo.
  c.delegate->sessionSaver().cancel();

  c.delegate->undoClose();
  ASSERT_EQ(c.canvas->paneCount(), 2);
  EXPECT_EQ(c.canvas->columnCount(), 1u) << "below terminal 1 again, not a column of its own";
  const auto back = c.canvas->terminalFaces().at(1);
  EXPECT_EQ(back->terminalID().text(), two);
  EXPECT_NE(back->surface(), nullptr);
  EXPECT_EQ(back->alias(), "api");
  EXPECT_EQ(c.w->focusedDelegatePane(), back);
  EXPECT_EQ(c.lastEvent(), "close.undone terminal");
  EXPECT_TRUE(c.savePending());
  EXPECT_TRUE(c.delegate->closeHistory().isEmpty());
  EXPECT_EQ(c.delegate->closedItems().undoTitle(), "Undo Close");
  EXPECT_FALSE(c.delegate->canUndoClose());
  EXPECT_TRUE(c.hasKept(two)) << "the reopened terminal carries its identifier";
}

TEST(AppDelegateUndoClose, TheMenuItemFollowsTheHistory) {
  Closing c;
  MenuItem item;
  item.selector = "undoClose:";
  item.title = "Undo Close";
  EXPECT_FALSE(c.delegate->validateMenuItem(item));
  c.delegate->closeTerminal(*c.t2);
  EXPECT_TRUE(c.delegate->validateMenuItem(item));
  // validateMenuItem rewrites the title of the item it is given, so the title is read only after
  // validation.
  EXPECT_EQ(item.title, c.delegate->closedItems().undoTitle());
  EXPECT_NE(item.title, "Undo Close");
  EXPECT_TRUE(c.delegate->perform("undoClose:"));
  EXPECT_TRUE(c.delegate->closeHistory().isEmpty());
  EXPECT_EQ(c.canvas->paneCount(), 2);
}

TEST(AppDelegateUndoClose, WithoutItsOldCanvasAPaneBecomesANewLastColumnOrWindow) {
  Closing c;
  // A third terminal keeps the old canvas from running empty when the first two are closed.
  const auto three = c.append(*c.canvas);
  const std::string one = c.t1->terminalID().text(), two = c.t2->terminalID().text();
  auto other = c.window();
  const auto elsewhere = other->activeCanvasView();
  c.application->key = other;
  // Terminal 2 closes first and terminal 1 second, so the undos return 1 and then 2.
  c.delegate->closeTerminal(*c.t2);
  c.delegate->closeTerminal(*c.t1);
  c.delegate->registry().remove(*c.w);  // the old window is gone

  c.delegate->undoClose();
  ASSERT_EQ(elsewhere->paneCount(), 2);
  EXPECT_EQ(elsewhere->columnCount(), 2u);
  EXPECT_EQ(c.id(*elsewhere->paneFaces().back()), one) << "a new last column of the active window";

  const auto listed = c.delegate->terminalWindows();
  // With no window listed there is neither a neighbour nor an active window, which sends
  // restorePane to its last resort, a new window.
  for (const auto& w : listed) c.delegate->registry().remove(*w);
  c.delegate->undoClose();
  ASSERT_EQ(c.delegate->terminalWindows().size(), 1u) << "a new window";
  EXPECT_EQ(c.ids(*c.delegate->terminalWindows()[0]->activeCanvasView()), Calls{two});
  for (const auto& w : listed) c.delegate->registry().add(w);
  // This window was taken off the registry before the list was read, so it has to be added back
  // separately.
  c.delegate->registry().add(c.w);
}

TEST(AppDelegateUndoClose, ATakenIdentifierGivesANewEmptyTerminalAndKeepsTheFile) {
  Closing c;
  const std::string two = c.t2->terminalID().text();
  c.close(*c.t2);
  // A terminal of that identifier opened meanwhile.
  c.canvas->appendTerminal(
      c.delegate->terminalMaker().terminal({{0, 0}, {400, 300}}, "/", 1, std::nullopt, std::nullopt, two),
      400);
  c.delegate->undoClose();
  const auto now = c.ids(*c.canvas);
  // Terminal 1, the terminal opened meanwhile under the old identifier, and the reopened one under
  // a new identifier.
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(std::count(now.begin(), now.end(), two), 1) << "the reopened pane is a new terminal";
  EXPECT_TRUE(c.hasKept(two));
}

TEST(AppDelegateUndoClose, TheTwentyFirstCloseReleasesTheOldestOutput) {
  Closing c;
  std::vector<std::string> closed;
  // The bound is inclusive, so the loop closes one terminal more than the history holds. The last
  // close pushes out closed[0] and leaves closed[1] as the oldest.
  for (size_t n = 0; n <= CloseHistory::depth; ++n) {
    const auto t = c.append(*c.canvas);
    closed.push_back(t->terminalID().text());
    c.close(*t);
  }
  EXPECT_EQ(c.delegate->closeHistory().items.size(), CloseHistory::depth);
  EXPECT_FALSE(c.hasKept(closed[0]));
  EXPECT_TRUE(c.hasKept(closed[1]));
  // Held as the store's files name them.
  EXPECT_EQ(c.delegate->heldTerminals().count(SessionUUID::parse(closed[1])->lowercase()), 1u);
  EXPECT_EQ(c.delegate->heldTerminals().count(SessionUUID::parse(closed[0])->lowercase()), 0u);
}

TEST(AppDelegateUndoClose, NeverKeepingOutputRemovesTheFileAtTheClose) {
  Closing c;
  const std::string two = c.t2->terminalID().text();
  // The file is put there beforehand, so its absence after the close shows a removal and not
  // merely that nothing was written.
  c.keep(two, "earlier");
  KeptOutputSetting never;
  never.mode = KeptOutputSetting::Mode::never;
  c.delegate->keptOutput().apply(never, false);
  c.delegate->closeTerminal(*c.t2);
  EXPECT_FALSE(c.hasKept(two));
  // The setting affects the output alone; the pane itself can still be reopened.
  EXPECT_FALSE(c.delegate->closeHistory().isEmpty());
}

TEST(AppDelegateUndoClose, RefusedAndUnbuildableItems) {
  Closing c;
  // Empty history: a beep.
  c.delegate->undoClose();
  EXPECT_EQ(c.application->beeps, 1);

  const std::string two = c.t2->terminalID().text();
  c.delegate->closeTerminal(*c.t2);
  const auto preview = c.preview(*c.canvas, "ftp://example.com/");
  ASSERT_NE(preview, nullptr);
  c.delegate->closePreviewPane(*preview);
  ASSERT_EQ(c.closed(), (Calls{"pane", "pane"}));
  // The preview's address is refused now: it is dropped and the terminal
  // before it reopens.
  c.delegate->undoClose();
  EXPECT_EQ(c.ids(*c.canvas), (Calls{c.t1->terminalID().text(), two}));
  EXPECT_EQ(c.canvas->paneCount(), 2);
  EXPECT_TRUE(c.delegate->closeHistory().isEmpty());
  // Still one beep, from the empty history: skipping an item on the way to one that reopens is
  // silent.
  EXPECT_EQ(c.application->beeps, 1);

  // A full canvas takes nothing back.
  c.delegate->closeTerminal(*c.canvas->terminalFaces().at(1));
  while (!c.canvas->isFull()) c.preview(*c.canvas);
  c.delegate->undoClose();
  EXPECT_EQ(c.application->beeps, 2);
  // The item was popped, refused by the full canvas and pushed back, so the count is one again.
  EXPECT_EQ(c.delegate->closeHistory().items.size(), 1u);

  // Without an engine app, nothing at all.
  c.delegate->setPlinket(nullptr);
  c.delegate->undoClose();
  c.delegate->setPlinket(c.app);
  EXPECT_EQ(c.application->beeps, 2);
  // undoClose returns before it pops or beeps when there is no engine app, so both counts stand
  // still.
  EXPECT_EQ(c.delegate->closeHistory().items.size(), 1u);
}

TEST(AppDelegateUndoClose, AWorkspaceReturnsToTheActiveWindowAtItsOldPlace) {
  Closing c;
  ASSERT_TRUE(c.delegate->workspaceCommands().add(*c.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
  c.w->setSelectedTitle("Later");
  const std::string later = c.w->activeCanvasView()->terminalFaces().at(0)->terminalID().text();
  const std::vector<std::string> first = c.ids(*c.canvas);
  c.delegate->closeWorkspace(c.w->workspaceList().at(0), *c.w, false, true);
  ASSERT_EQ(c.w->workspaceList().size(), 1u);
  // A reference into the history, valid only until undoClose pops the item; it is not used after
  // that call.
  const auto& item = std::get<ClosedItem::Workspace>(c.delegate->closeHistory().newest()->item);
  EXPECT_EQ(item.index, 0);
  // Neighbours are named by the identifiers of their terminals, which is what the search for the
  // window goes by.
  EXPECT_EQ(item.neighbors, std::vector<SessionUUID>{*SessionUUID::parse(later)});

  c.delegate->undoClose();
  const auto facts = c.w->workspaces();
  ASSERT_EQ(facts->size(), 2u);
  // The old index 0 is below the last index 1, so the returned workspace was moved in front of
  // this one.
  EXPECT_EQ((*facts)[1].title, "Later");
  EXPECT_EQ(c.ids(*(*facts)[0].canvas), first) << "back first, with its terminals";
  EXPECT_EQ(c.lastEvent(), "close.undone workspace");
}

}  // namespace
}  // namespace orvane

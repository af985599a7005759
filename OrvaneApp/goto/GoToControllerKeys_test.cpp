// The switcher's keys, and what choosing each kind of row does through
// the host; rows of things that close while the switcher is open.
#include <gtest/gtest.h>

#include "OrvaneApp/goto/GoToController_test_util.h"
#include "platform/appkit/Application.h"

namespace orvane::goto_test {
namespace {

using Lines = std::vector<std::string>;

// Command alone is held. The default key code 0 is neither Return nor a digit key, so the
// character decides unless a test passes a code.
platform::KeyEvent commandKey(std::string key, uint16_t code = 0) {
  platform::KeyEvent event;
  event.keyCode = code;
  event.characters = key;
  event.charactersIgnoringModifiers = std::move(key);
  event.modifierFlags = platform::kModifierCommand;
  return event;
}

// Keys typed before the desktop hands the panel the keyboard still come to
// the window that had it.
TEST(GoToControllerKeys, KeysThatStillComeToTheOriginAreTheSwitchersNeverThePanes) {
  Switcher s;
  s.open();
  // The panel is already the key window, yet the keys below are sent to the origin window, as a
  // slow desktop would do.
  ASSERT_EQ(platform::Window::keyWindow(), &s.controller->panel());
  const auto key = [&](std::string typed, uint32_t modifiers = 0) {
    platform::KeyEvent event;
    event.characters = event.charactersIgnoringModifiers = std::move(typed);
    event.modifierFlags = modifiers;
    // Through the desktop's path, which the window's own shortcut hook hides.
    static_cast<platform::Window&>(*s.window).sendKeyDown(event);
  };
  key("p");
  key("a");
  // Sent between two letters to show that a chord the field cannot use neither breaks the typing
  // order nor leaks to the pane.
  key("k", platform::kModifierControl);
  key("n");
  EXPECT_EQ(s.controller->search().text(), "pan") << "in the order typed, once each";
  EXPECT_EQ(s.text("A").keys, Lines{}) << "the search cannot take Control-K, and the pane gets it neither";
}

TEST(GoToControllerKeys, ArrowsMoveOverEnabledRowsAndStopAtTheEnds) {
  Switcher s;
  s.entries[3].enabled = false;  // pane C
  s.open(GoToScope::panes);
  EXPECT_EQ(s.selectedID(), "pane-A");
  EXPECT_TRUE(s.controller->handle("moveUp:", nullptr));
  // Up on the first row is still used, though the selection has nowhere to go.
  EXPECT_EQ(s.selectedID(), "pane-A");
  s.controller->handle("moveDown:", nullptr);
  s.controller->handle("moveDown:", nullptr);
  EXPECT_EQ(s.selectedID(), "pane-P");
  s.controller->handle("moveDown:", nullptr);
  EXPECT_EQ(s.selectedID(), "pane-P") << "the disabled last row is skipped, and nothing wraps";
  // Row 3 is pane C: a panes list has no header above it, so rows and entries line up here.
  EXPECT_FALSE(s.controller->shouldSelectRow(3));
  // A command the switcher does not know is handed back to the caller.
  EXPECT_FALSE(s.controller->handle("selectAll:", nullptr));
}

TEST(GoToControllerKeys, RightArrowOpensDetailsOnlyWithTheCaretAtTheEnd) {
  Switcher s;
  s.open(GoToScope::all, "pane");
  GoToSearchField& field = s.controller->search();
  // Puts the caret after "pa", so the right arrow still has text to cross.
  field.setSelection({2, 0});
  EXPECT_FALSE(s.controller->control("moveRight:", field)) << "the editor moves the caret";
  EXPECT_FALSE(s.controller->detailsRequested());
  // Setting the text puts the caret back at the end, which leaves the marked text as the only
  // reason for the next refusal.
  field.setText("pane");
  field.markedTextDidChange(true);
  EXPECT_FALSE(s.controller->control("moveRight:", field)) << "an input method composing keeps the key";
  field.markedTextDidChange(false);
  // Taken before the details open, to check that the panel may grow to fit them but does not
  // shrink.
  const double before = s.controller->panel().frame.size.height;
  EXPECT_TRUE(s.controller->control("moveRight:", field));
  EXPECT_TRUE(s.controller->isPreviewShown());
  EXPECT_TRUE(s.controller->listEndsBesidePreview());
  EXPECT_GE(s.controller->panel().frame.size.height,
            GoToController::kPreviewListFloor + GoToController::chrome);
  EXPECT_GE(s.controller->panel().frame.size.height, before);
  EXPECT_FALSE(s.controller->control("moveRight:", field)) << "already shown";
  EXPECT_TRUE(s.controller->handle("moveLeft:", nullptr));
  EXPECT_FALSE(s.controller->isPreviewShown());
  EXPECT_FALSE(s.controller->handle("moveLeft:", nullptr));
}

TEST(GoToControllerKeys, BackspaceInAnEmptyFieldReturnsToAll) {
  Switcher s;
  s.open(GoToScope::panes);
  EXPECT_TRUE(s.controller->handle("deleteBackward:", nullptr));
  EXPECT_EQ(s.controller->scope(), GoToScope::all);
  EXPECT_FALSE(s.controller->handle("deleteBackward:", nullptr)) << "already in all";
  // Leaves the all scope again, so that the typed text is the only thing that can refuse the next
  // Backspace.
  s.controller->setScope(GoToScope::panes);
  s.type("a");
  EXPECT_FALSE(s.controller->handle("deleteBackward:", nullptr)) << "the editor deletes a character";
  EXPECT_EQ(s.controller->scope(), GoToScope::panes);
}

TEST(GoToControllerKeys, TabCyclesThroughTheAvailableScopes) {
  // The cycle runs from commands to text to all. The two cases without text search must step over
  // text, once in each direction.
  struct Case {
    bool textSearch;
    GoToScope from;
    const char* command;
    GoToScope to;
  } cases[] = {
      {true, GoToScope::commands, "insertTab:", GoToScope::text},
      {false, GoToScope::commands, "insertTab:", GoToScope::all},
      {true, GoToScope::all, "insertBacktab:", GoToScope::text},
      {false, GoToScope::all, "insertBacktab:", GoToScope::commands},
  };
  for (const Case& c : cases) {
    Switcher s(c.textSearch);
    s.open(c.from);
    EXPECT_TRUE(s.controller->handle(c.command, nullptr));
    EXPECT_EQ(s.controller->scope(), c.to) << c.command;
    // The scope bar has to follow the controller, or it would show a scope that is not being
    // searched.
    EXPECT_EQ(s.controller->scopeBar().selected(), c.to);
  }
}

TEST(GoToControllerKeys, TheSwitchersOwnShortcutsChangeScopeAndKeepTheQuery) {
  Switcher s;
  s.host->shortcuts = {{"p", GoToController::kCommandPaletteAction}, {"f", GoToController::kFindAllAction}};
  s.open(GoToScope::all, "zoom");
  EXPECT_TRUE(s.controller->panel().performKeyEquivalent(commandKey("p")));
  EXPECT_EQ(s.controller->scope(), GoToScope::commands);
  EXPECT_EQ(s.controller->search().text(), "zoom");
  // Both zoom commands match the kept query, so the rows prove that the list was filtered again
  // for the new scope.
  EXPECT_EQ(s.layout(), (Lines{"  zoom-in", "  zoom-out"}));
  EXPECT_TRUE(s.controller->panel().performKeyEquivalent(commandKey("f")));
  EXPECT_EQ(s.controller->scope(), GoToScope::text);

  // Without a text search the shortcut is recognised but sets no scope, and Command with "f" is no
  // fixed chord either, so the key is refused.
  Switcher none(false);
  none.host->shortcuts = {{"f", GoToController::kFindAllAction}};
  none.open();
  EXPECT_FALSE(none.controller->panel().performKeyEquivalent(commandKey("f")));
  EXPECT_EQ(none.controller->scope(), GoToScope::all);
}

TEST(GoToControllerKeys, CommandDigitsJumpToTheFirstRowOfASection) {
  Switcher s;
  s.open(GoToScope::all, "pane a");
  // The digits count headers, so the layout is pinned first: "# Top Hit" is row 0 and "# Panes" is
  // row 2.
  ASSERT_EQ(s.layout(), (Lines{"# Top Hit", "  pane-A", "# Panes", "  pane-B", "  pane-P", "  pane-C"}));
  // Moves to pane-B so that the jump to section 1 has a visible effect.
  s.controller->handle("moveDown:", nullptr);
  EXPECT_TRUE(s.controller->panelShortcut(commandKey("1")));
  EXPECT_EQ(s.selectedID(), "pane-A");
  EXPECT_TRUE(s.controller->panelShortcut(commandKey("2")));
  EXPECT_EQ(s.selectedID(), "pane-B");
  // There are only two sections, so the search for a seventh header runs out and the selection
  // stays.
  EXPECT_TRUE(s.controller->panelShortcut(commandKey("7"))) << "swallowed";
  EXPECT_EQ(s.selectedID(), "pane-B");
  // Command with Shift matches neither accepted chord exactly, so even a plain "2" is refused.
  platform::KeyEvent shifted = commandKey("2");
  shifted.modifierFlags |= platform::kModifierShift;
  EXPECT_FALSE(s.controller->panelShortcut(shifted));
  // Command is Ctrl+Shift here, and Shift makes "@" of the 2 key.
  platform::KeyEvent ctrlShift = commandKey("@", 11);
  // The character is no digit, so key code 11 has to name section 2.
  ctrlShift.modifierFlags = platform::kModifierControl | platform::kModifierShift;
  // Moves on to pane-P, so that coming back to pane-B shows the chord worked.
  s.controller->handle("moveDown:", nullptr);
  EXPECT_TRUE(s.controller->panelShortcut(ctrlShift));
  EXPECT_EQ(s.selectedID(), "pane-B");
  ctrlShift.modifierFlags = platform::kModifierControl;
  EXPECT_FALSE(s.controller->panelShortcut(ctrlShift)) << "Ctrl alone is the search field's";
}

TEST(GoToControllerKeys, ReturnOnADisabledRowDoesNothing) {
  Switcher s;
  for (GoToItem& item : s.entries) item.enabled = false;
  s.open(GoToScope::panes);
  // select takes a disabled row when given its index, so the refusal tested here is the one in
  // execute.
  s.controller->select(0);
  s.controller->execute(false);
  EXPECT_TRUE(s.controller->isPresented());
  EXPECT_EQ(s.host->calls, Lines{});
}

TEST(GoToControllerKeys, ChoosingAPaneGoesThereAndNotesIt) {
  Switcher s;
  s.open(GoToScope::panes, "pane b");
  // The event has no character: Return is known by its key code 36, and the held Command makes it
  // the alternate action, recorded as "beside".
  EXPECT_TRUE(s.controller->panelShortcut(commandKey("", 36)));
  EXPECT_FALSE(s.controller->isPresented());
  EXPECT_EQ(s.host->calls, Lines{"pane B beside"});
  ASSERT_EQ(s.host->recents.entries().size(), 1u);
  // The recent entry holds the pane weakly, so it is locked before the comparison.
  EXPECT_EQ(s.host->recents.entries()[0].object.lock(), std::shared_ptr<void>(s.panes["B"]));

  Switcher refused;
  // The host now refuses to go. The call is still recorded, but nothing is noted as recent.
  refused.host->answer = false;
  refused.open(GoToScope::workspaces, "two");
  refused.controller->execute(false);
  EXPECT_EQ(refused.host->calls, Lines{"workspace Two"});
  EXPECT_TRUE(refused.host->recents.entries().empty());
  EXPECT_EQ(platform::Window::keyWindow(), refused.window.get()) << "the origin takes the focus back";
}

TEST(GoToControllerKeys, MovingAWorkspaceToANewWindowIsNotNoted) {
  Switcher s;
  s.open(GoToScope::workspaces, "two");
  // The window has two workspaces, so one can leave it and the move is allowed.
  s.controller->execute(true);
  EXPECT_EQ(s.host->calls, Lines{"workspace Two new window"});
  EXPECT_TRUE(s.host->recents.entries().empty());

  Switcher single;
  // Leaves one workspace in the window, which must not be emptied by a move.
  single.workspaces->remove(single.workspaces->workspaces()[1]);
  single.open(GoToScope::workspaces, "one");
  EXPECT_FALSE(single.controller->canMoveToNewWindow(*single.controller->selectedEntry()));
  single.controller->execute(true);
  EXPECT_TRUE(single.controller->isPresented()) << "nothing happens and the switcher stays";
  EXPECT_EQ(single.host->calls, Lines{});
}

TEST(GoToControllerKeys, ACommandRunsOnlyWhereTheSwitcherWasOpened) {
  Switcher s;
  s.open(GoToScope::commands, "zoom out");
  s.controller->execute(false);
  EXPECT_EQ(s.host->calls, Lines{"perform zoom-out"});
  EXPECT_EQ(s.host->recents.entries()[0].value, "zoom-out");
  EXPECT_EQ(platform::Window::keyWindow(), s.window.get());
  // Focus must be back on pane A as well as on its window, since the command is meant for the
  // pane.
  EXPECT_EQ(s.window->firstResponder(), s.panes["A"].get());

  Switcher moved;
  moved.open(GoToScope::commands, "zoom in");
  // Pane A still exists but now sits in the other canvas, which is enough to make the origin
  // invalid.
  moved.one->movePane(*moved.panes["A"], *moved.two, nullptr);
  moved.controller->execute(false);
  EXPECT_FALSE(moved.controller->isPresented());
  EXPECT_EQ(moved.host->calls, Lines{}) << "the origin pane left its canvas: nothing runs";
  EXPECT_TRUE(moved.host->recents.entries().empty());

  Switcher alternate;
  alternate.open(GoToScope::commands, "zoom in");
  // Commands have no alternate action, so this returns before the switcher is dismissed.
  alternate.controller->execute(true);
  EXPECT_TRUE(alternate.controller->isPresented());
}

TEST(GoToControllerKeys, ARecentTextRowSearchesAgainAndATextMatchOpensInItsPane) {
  Switcher s;
  // The id carries the recent-search prefix, which sends Return down the search-again path instead
  // of opening a match.
  const GoToItem recent({.id = "recent-text:grep foo", .kind = GoToItem::Kind::text, .title = "grep foo"});
  s.text("C").page = "one\ngrep foo here\n";
  std::vector<std::string> opened;
  // Records the matched text in place of opening a real preview.
  s.textSearch->onOpenPreview = [&](SearchablePreview&, const TerminalTextSearch::Match& match,
                                    const std::string&) { opened.push_back(match.text); };
  s.open(GoToScope::all, "", {recent});
  EXPECT_EQ(s.controller->hints(), "\u21a9 Search again   \u2192 Details   \u21e5 Scope   esc Close");
  s.controller->execute(false);
  EXPECT_TRUE(s.controller->isPresented());
  EXPECT_EQ(s.controller->scope(), GoToScope::text);
  EXPECT_EQ(s.controller->search().text(), "grep foo");
  // The search finishes later, and Return on a match is ignored until the results are current.
  s.settle();
  ASSERT_EQ(s.controller->results().size(), 1u);
  EXPECT_EQ(s.controller->hints(), "\u21a9 Show in pane   \u2192 Details   \u21e5 Scope   esc Close");
  s.controller->execute(true);
  EXPECT_TRUE(s.controller->isPresented()) << "text rows have no alternate action";
  s.controller->execute(false);
  EXPECT_FALSE(s.controller->isPresented());
  // What opens is the match, "grep foo here", while the recent entry below keeps the query, "grep
  // foo", so that it can be searched again.
  EXPECT_EQ(opened, Lines{"grep foo here"});
  EXPECT_EQ(s.host->recents.entries()[0].value, "grep foo");
}

TEST(GoToControllerKeys, ClosingAListedPaneDropsItsRowsAndClosingTheOriginCloses) {
  Switcher s;
  // Pane B is passed as a recent item too, so it sits in both lists and has to leave both.
  s.open(GoToScope::all, "", {s.entries[1]});
  s.controller->sourceWillClose(s.panes["B"]);
  EXPECT_TRUE(s.controller->isPresented());
  // Neither pane-B nor a header for recent items is left, since the only recent item was that
  // pane.
  EXPECT_EQ(s.layout(), (Lines{"# Panes", "  pane-A", "  pane-P", "  pane-C", "# Workspaces", "  ws-One",
                               "  ws-Two", "# Commands", "  zoom-in", "  zoom-out"}));
  EXPECT_FALSE(s.controller->hasTarget("pane-B"));
  s.controller->sourceWillClose(s.workspaces->workspaces()[1]);
  EXPECT_FALSE(s.controller->hasTarget("ws-Two"));
  // Pane A is listed as well as being the origin, and the origin case wins: the whole switcher
  // closes instead of losing one row.
  s.controller->sourceWillClose(s.panes["A"]);
  EXPECT_FALSE(s.controller->isPresented());
  EXPECT_EQ(s.one->selections, 0) << "no focus goes back to a closing pane";
}

TEST(GoToControllerKeys, EscapeDismissesAndRestoresTheOrigin) {
  Switcher s;
  s.open(GoToScope::panes);
  EXPECT_EQ(platform::Window::keyWindow(), &s.controller->panel());
  EXPECT_TRUE(s.controller->handle("cancelOperation:", nullptr));
  EXPECT_FALSE(s.controller->isPresented());
  EXPECT_EQ(platform::Window::keyWindow(), s.window.get());
  // Exactly one selection: the origin pane is chosen again once, not once for each step of the
  // dismissal.
  EXPECT_EQ(s.one->selections, 1);
}

}  // namespace
}  // namespace orvane::goto_test

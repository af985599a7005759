// The switcher's list as it is rebuilt: typed prefixes, the text search's
// threshold and sections, the selection across updates, the status line
// and the key hints.
#include <gtest/gtest.h>

#include "OrvaneApp/goto/GoToController_test_util.h"

namespace orvane::goto_test {
namespace {

using Lines = std::vector<std::string>;

// Each line is the word and its index from zero, ending in a newline: "error" with 2 gives "error
// 0" and "error 1". The number of matches therefore equals count.
std::string lines(const std::string& word, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += word + " " + std::to_string(i) + "\n";
  return out;
}

TEST(GoToControllerRows, ABlankQueryListsRecentRowsThenEverySection) {
  Switcher s;
  const GoToItem recentText({.id = "recent-text:make", .kind = GoToItem::Kind::text, .title = "make"});
  s.open(GoToScope::all, "", {s.entries[1], recentText});
  EXPECT_EQ(s.layout(), (Lines{"# Recent", "  pane-B", "  recent-text:make", "# Panes", "  pane-A",
                               "  pane-B", "  pane-P", "  pane-C", "# Workspaces", "  ws-One", "  ws-Two",
                               "# Commands", "  zoom-in", "  zoom-out"}));
  EXPECT_EQ(s.selectedID(), "pane-B");
  EXPECT_EQ(s.controller->rowItems()[0].id, "row-0");
  EXPECT_FALSE(s.controller->rowItems()[0].enabled);
  EXPECT_EQ(s.controller->results().size(), 10u);
  EXPECT_EQ(s.controller->panel().title(), "Go to");

  Switcher without(false);
  without.open(GoToScope::all, "", {without.entries[1], recentText});
  EXPECT_EQ(without.layout()[2], "# Panes") << "no text search: recent text rows are left out";
}

TEST(GoToControllerRows, APrefixSwitchesToItsScopeWhenTheScopeIsAvailable) {
  Switcher s;
  s.open();
  s.type("#two");
  EXPECT_EQ(s.controller->scope(), GoToScope::workspaces);
  EXPECT_EQ(s.controller->search().text(), "two");
  EXPECT_EQ(s.layout(), (Lines{"  ws-Two"})) << "a single-kind scope has no headers";
  EXPECT_EQ(s.controller->panel().title(), "Go to \u00b7 Workspaces");
  EXPECT_EQ(s.controller->search().placeholder(), "Search workspaces");
  EXPECT_TRUE(s.controller->magnifierHidden());
  EXPECT_EQ(s.controller->scopeToken().text(), "# Workspaces");

  // Without a text search "/" names a scope that is not on offer, so it stays in the field as
  // ordinary text.
  Switcher none(false);
  none.open();
  none.type("/");
  EXPECT_EQ(none.controller->scope(), GoToScope::all);
  EXPECT_EQ(none.controller->search().text(), "/");
  none.type("/");
  EXPECT_EQ(none.controller->search().text(), "/") << "typing the prefix again changes nothing either";
  s.type("");
  // Back to the All scope first, so that the move to the text scope can only come from the typed
  // prefix.
  s.controller->setScope(GoToScope::all);
  s.type("/");
  EXPECT_EQ(s.controller->scope(), GoToScope::text);
  EXPECT_EQ(s.controller->search().text(), "");
  EXPECT_EQ(s.controller->panel().title(), "Find in All Panes");
}

// The length is judged without the outer blanks, but the query is sent with them. "  ab  " is six
// characters long yet counts as two, and " été " counts as three although its letters take five
// bytes.
TEST(GoToControllerRows, TheAllScopeSearchesTextFromThreeCharacters) {
  struct Case {
    const char* typed;
    const char* sent;
  } cases[] = {{"ab", ""}, {"abc", "abc"}, {"  ab  ", ""}, {" \u00e9t\u00e9 ", " \u00e9t\u00e9 "}};
  Switcher s;
  s.open();
  for (const Case& c : cases) {
    s.type(c.typed);
    EXPECT_EQ(s.textSearch->query(), c.sent) << c.typed;
  }
  // The panes scope sends an empty query however long the text is, and the text scope accepts a
  // single letter.
  s.controller->setScope(GoToScope::panes);
  s.type("abcdef");
  EXPECT_EQ(s.textSearch->query(), "");
  s.controller->setScope(GoToScope::text);
  s.type("a");
  EXPECT_EQ(s.textSearch->query(), "a");
}

// Eleven matches leave 11 - 6 = 5 for the closing note. Six is the edge: all fit, so neither the
// count in the header nor the note appears.
TEST(GoToControllerRows, TheAllScopeShowsSixTextRowsAndCountsTheRest) {
  struct Case {
    int matches;
    Lines tail;
  } cases[] = {
      {11,
       {"# Text 6 of 11", "  +", "  +", "  +", "  +", "  +", "  +",
        "~ 5 more lines \u00b7 type / first to see them all"}},
      {6, {"# Text", "  +", "  +", "  +", "  +", "  +", "  +"}},
  };
  for (const Case& c : cases) {
    Switcher s;
    s.text("B").page = lines("error", c.matches);
    s.open();
    s.type("error");
    s.settle();
    Lines layout = s.layout();
    // Item lines begin with two spaces. Their ids come from the text search, so they are masked
    // and only the number and order of rows are compared.
    for (std::string& line : layout) {
      if (line.starts_with("  ")) line = "  +";
    }
    EXPECT_EQ(layout, c.tail) << c.matches;
  }
  Switcher nothing;
  nothing.open();
  nothing.type("absent");
  nothing.settle();
  EXPECT_EQ(nothing.layout(), Lines{}) << "a finished search that found nothing shows no Text section";
  EXPECT_EQ(nothing.controller->status(), "No matching results");
}

// Pane A has one match over the limit of 200. Its header is row 0, its lines are rows 1 to 200 and
// the note is row 201; pane C adds a header and one line, which makes 204. Pane B has no match and
// so no group.
TEST(GoToControllerRows, TheTextScopeGroupsByPaneAndNotesTruncatedPanes) {
  Switcher s;
  s.open(GoToScope::text);
  EXPECT_EQ(s.layout(), Lines{});
  EXPECT_EQ(s.controller->status(),
            "Type to search the screen and scrollback of every terminal and the text of every page");
  s.text("A").page = lines("fail", 201);
  s.text("C").page = "ok\nfail here\n";
  s.type("fail");
  s.settle();
  const Lines layout = s.layout();
  ASSERT_EQ(layout.size(), 204u);
  EXPECT_EQ(layout[0], "# pane A");
  EXPECT_EQ(layout[201], "~ Only the first 200 lines");
  EXPECT_EQ(layout[202], "# pane C");
  const GoToItem& last = s.controller->results().back();
  EXPECT_EQ(last.title, "fail here");
  EXPECT_EQ(last.subtitle, "pane C \u00b7 line 2");
  EXPECT_EQ(last.place, "Two");
  EXPECT_EQ(last.window, "Window 1");
  EXPECT_EQ(s.controller->textPanes().at(last.id), "pane-C");
  EXPECT_EQ(s.controller->status(), s.textSearch->status() + "   " + s.controller->hints());
}

TEST(GoToControllerRows, ATextRowOfLineIndexFortyOneReadsLineFortyTwo) {
  Switcher s;
  // The 41 newlines are 41 empty lines, indexes 0 to 40, which puts the match at index 41.
  std::string page(41, '\n');
  s.text("B").page = page + "build failed\n";
  s.open(GoToScope::text);
  s.type("build");
  s.settle();
  ASSERT_EQ(s.controller->results().size(), 1u);
  EXPECT_EQ(s.controller->results()[0].subtitle, "pane B \u00b7 line 42");
}

// The ids of matches must stay the same from one query to the next, or the kept row could not be
// found again.
TEST(GoToControllerRows, UpdatesKeepTheSelectedRowWhileItExists) {
  Switcher s;
  s.text("A").page = "match one\nmatch two\nthree\n";
  s.open(GoToScope::text);
  s.type("match");
  s.settle();
  s.controller->handle("moveDown:", nullptr);
  const std::string second = s.selectedID();
  EXPECT_NE(second, s.controller->results()[0].id);
  // The query goes straight to the search and not through the field, because typing would call
  // filter(), which resets the selection. "w" matches only "match two", so a header and one row
  // remain.
  s.textSearch->setQuery("w");
  s.settle();
  EXPECT_EQ(s.layout().size(), 2u);
  EXPECT_EQ(s.selectedID(), second) << "the search's update keeps the row that is still there";
  // "e" matches "match one" and "three" but not "match two", so the selected row disappears and
  // the first one takes over.
  s.textSearch->setQuery("e");
  s.settle();
  EXPECT_EQ(s.layout().size(), 3u);
  EXPECT_EQ(s.selectedID(), s.controller->results()[0].id) << "a row that went gives way to the first";
}

// With the panes disabled, an empty query still lists them, which gives "No available"; a query
// that matches nothing gives "No matching". The two messages need different states of the list.
TEST(GoToControllerRows, TheStatusNamesWhatIsMissing) {
  Switcher s;
  for (GoToItem& item : s.entries) item.enabled = item.kind != GoToItem::Kind::pane;
  s.open(GoToScope::panes);
  EXPECT_EQ(s.controller->status(), "No available panes in this context");
  s.type("nothing like it");
  EXPECT_EQ(s.controller->status(), "No matching panes");
  s.controller->setScope(GoToScope::commands);
  s.type("zoom");
  // A command has no alternate action, so the chord is missing from the hints.
  EXPECT_EQ(s.controller->status(), "\u21a9 Run   \u2192 Details   \u21e5 Scope   esc Close");
  EXPECT_EQ(s.controller->tableAccessibilityLabel(), "Orvane commands");
}

// Besides the kind of the selected row, the hints depend on the details state, the panel's width
// and the number of workspaces in the window, and each is changed here in turn.
TEST(GoToControllerRows, HintsFollowTheSelectedRow) {
  Switcher s;
  s.open(GoToScope::panes);
  EXPECT_EQ(s.controller->hints(),
            "\u21a9 Go to pane   Ctrl+Shift+\u21a9 Open a terminal beside it   \u2192 Details   \u21e5 Scope   "
            "esc Close");
  s.controller->setScope(GoToScope::workspaces);
  s.type("");
  EXPECT_EQ(s.controller->hints(),
            "\u21a9 Switch to workspace   Ctrl+Shift+\u21a9 Move it to a new window   \u2192 Details   \u21e5 "
            "Scope   esc Close");
  s.controller->setDetailsShown(true);
  EXPECT_EQ(s.controller->hints(),
            "\u21a9 Switch to workspace   Ctrl+Shift+\u21a9 Move it to a new window   \u2190 Hide details   "
            "\u21e5 Scope   esc Close");
  // Details are still requested at this point, but at 600 the preview does not fit, so neither
  // arrow hint is offered.
  s.controller->panel().frame.size.width = 600;
  s.controller->windowDidResize();
  EXPECT_EQ(s.controller->hints(),
            "\u21a9 Switch to workspace   Ctrl+Shift+\u21a9 Move it to a new window   \u21e5 Scope   esc Close");
  // Removes the second workspace while the first stays selected. No reload is asked for: the hint
  // must change because hints() checks again on each call.
  s.workspaces->remove(s.workspaces->workspaces()[1]);
  EXPECT_EQ(s.controller->hints(), "\u21a9 Switch to workspace   \u21e5 Scope   esc Close")
      << "a window's only workspace cannot move out";
}

}  // namespace
}  // namespace orvane::goto_test

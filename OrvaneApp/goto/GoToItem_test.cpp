// Switcher rows, scopes and sections: the folded search fields, the typed
// scope prefixes, and the texts a row or section shows.
#include "OrvaneApp/goto/GoToItem.h"

#include <gtest/gtest.h>

#include "OrvaneApp/goto/GoToScope.h"
#include "OrvaneApp/goto/GoToSection.h"

namespace orvane {
namespace {

using ItemKind = GoToItem::Kind;

// The fold lowers case, strips the accent and squeezes the double space in the title to one. The
// blanks that the empty subtitle, path, place and window leave at the end are trimmed too.
TEST(GoToItem, RowsFoldTheirSearchableTextOnceAndTextRowsNever) {
  const GoToItem pane({.id = "p", .kind = ItemKind::pane, .title = "Caf\u00e9  Logs", .tag = "API"});
  EXPECT_EQ(pane.searchTitle, "cafe logs");
  EXPECT_EQ(pane.searchText, "cafe logs api");
  // Sets all the searched fields but the tag, to pin their order: title, subtitle, path, place,
  // window, then keywords. The missing tag leaves two blanks in a row, which fold into one.
  const GoToItem command({.id = "c",
                          .kind = ItemKind::command,
                          .title = "Zoom In",
                          .subtitle = "View",
                          .path = "~/src",
                          .place = "Main",
                          .window = "W\u00c4",
                          .keywords = {"Bigger", "larger"}});
  EXPECT_EQ(command.searchText, "zoom in view ~/src main wa bigger larger");
  // The keyword shows that a text row skips the fold altogether, not just for its title.
  const GoToItem text({.id = "t", .kind = ItemKind::text, .title = "error here", .keywords = {"x"}});
  EXPECT_EQ(text.searchTitle, "");
  EXPECT_EQ(text.searchText, "");
  EXPECT_TRUE(text.enabled);
  EXPECT_FALSE(text.isCurrent);
}

TEST(GoToItem, SummaryAndSpokenJoinTheFieldsThatHoldText) {
  // The cases go from a title alone to both flags set. The separator appears only when subtitle
  // and path both hold text; the last case has neither, so its summary is empty while its spoken
  // label still lists the rest, ending with the two states.
  struct Case {
    GoToItem::Fields fields;
    const char* summary;
    const char* spoken;
  } cases[] = {
      {{.title = "zsh"}, "", "zsh"},
      {{.title = "zsh", .path = "~/src"}, "~/src", "zsh, ~/src"},
      {{.title = "zsh", .subtitle = "vim", .path = "~/src"}, "vim \u00b7 ~/src", "zsh, vim, ~/src"},
      {{.title = "Build",
        .tag = "api",
        .place = "Work",
        .window = "Window 2",
        .accessory = "\u2318B",
        .isCurrent = true,
        .enabled = false},
       "",
       "Build, api, Work, Window 2, \u2318B, current, unavailable"},
  };
  for (const Case& c : cases) {
    const GoToItem item(c.fields);
    EXPECT_EQ(item.summary(), c.summary);
    EXPECT_EQ(item.spoken(), c.spoken);
  }
}

TEST(GoToScope, APrefixChoosesAScopeOnlyFromAll) {
  using Parsed = std::optional<std::pair<GoToScope, std::string>>;
  // An empty `parsed` means the query stays as typed. "#build" is split when the scope is all but
  // left whole within panes; "@ foo" keeps its blank after the prefix; in "a@b" the sign is not
  // the first character, so it counts as plain text.
  struct Case {
    const char* query;
    GoToScope scope;
    Parsed parsed;
  } cases[] = {
      {"#build", GoToScope::all, std::pair{GoToScope::workspaces, std::string("build")}},
      {"#build", GoToScope::panes, std::nullopt},
      {"", GoToScope::all, std::nullopt},
      {"@", GoToScope::all, std::pair{GoToScope::panes, std::string()}},
      {"@ foo", GoToScope::all, std::pair{GoToScope::panes, std::string(" foo")}},
      {">zoom", GoToScope::all, std::pair{GoToScope::commands, std::string("zoom")}},
      {"/error", GoToScope::all, std::pair{GoToScope::text, std::string("error")}},
      {"a@b", GoToScope::all, std::nullopt},
  };
  // The query is printed on failure to tell the rows apart; "#build" appears twice, with different
  // scopes.
  for (const Case& c : cases) EXPECT_EQ(goToScopeParse(c.query, c.scope), c.parsed) << c.query;
}

// `true` steps forward and `false` back. All and text are the two ends, so a step past either one
// lands on the other; all has neither a prefix nor a kind of its own.
TEST(GoToScope, CyclingWrapsAtBothEndsAndTheTableNamesEachScope) {
  EXPECT_EQ(goToScopeCycled(GoToScope::text, true), GoToScope::all);
  EXPECT_EQ(goToScopeCycled(GoToScope::all, false), GoToScope::text);
  EXPECT_EQ(goToScopeCycled(GoToScope::panes, true), GoToScope::workspaces);
  EXPECT_EQ(goToScopeCycled(GoToScope::panes, false), GoToScope::all);
  EXPECT_EQ(goToScopeTitle(GoToScope::commands), "Commands");
  EXPECT_EQ(goToScopePrefix(GoToScope::all), std::nullopt);
  EXPECT_EQ(goToScopePrefix(GoToScope::workspaces), '#');
  EXPECT_EQ(goToScopeKind(GoToScope::text), ItemKind::text);
  EXPECT_EQ(goToScopeKind(GoToScope::all), std::nullopt);
}

TEST(GoToSection, TitlesNameTheKindAndTheCountShowsOnlyWhatWasLeftOut) {
  // No kind is given, so the row is a pane by default.
  const GoToItem row({.id = "p", .title = "a"});
  const GoToSection four{ItemKind::pane, {row, row, row, row}, 0};
  EXPECT_EQ(four.count(), "");
  GoToSection more = four;
  // Four rows shown plus five hidden make the total of nine; with nothing hidden the count is
  // empty.
  more.hiddenCount = 5;
  EXPECT_EQ(more.count(), "4 of 9");
  // A section without a kind is the top hit.
  EXPECT_EQ((GoToSection{std::nullopt, {}, 0}.title()), "Top Hit");
  EXPECT_EQ((GoToSection{ItemKind::workspace, {}, 0}.title()), "Workspaces");
  EXPECT_EQ((GoToSection{ItemKind::text, {}, 0}.title()), "Text");
}

}  // namespace
}  // namespace orvane

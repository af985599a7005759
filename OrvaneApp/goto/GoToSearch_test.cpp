// Matching, ranking and grouping of switcher rows, the ranges of a title
// to mark, and movement over enabled rows.
#include "OrvaneApp/goto/GoToSearch.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using ItemKind = GoToItem::Kind;
using GoToSearch::Range;

// The tag and keywords take part in matching besides the title, so a test can let a row match by
// either while its title does not.
GoToItem searchRow(std::string id, ItemKind kind, std::string title, bool enabled = true,
             std::vector<std::string> keywords = {}, std::string tag = {}) {
  return GoToItem({.id = std::move(id),
                   .kind = kind,
                   .title = std::move(title),
                   .tag = std::move(tag),
                   .keywords = std::move(keywords),
                   .enabled = enabled});
}

// Comparing ids in sequence checks the ranking as well as which rows matched.
std::vector<std::string> itemIds(const std::vector<GoToItem>& items) {
  std::vector<std::string> out;
  for (const GoToItem& item : items) out.push_back(item.id);
  return out;
}

// Each section as its title, its count and its row ids.
std::vector<std::string> sectionLayout(const std::vector<GoToSection>& sections) {
  std::vector<std::string> out;
  for (const GoToSection& section : sections) {
    // The bracketed number is the count of rows left out, printed even when it is zero, so a
    // layout also shows that nothing was cut.
    std::string line = section.title() + " [" + std::to_string(section.hiddenCount) + "]:";
    for (const GoToItem& item : section.items) line += " " + item.id;
    out.push_back(line);
  }
  return out;
}

TEST(GoToSearch, NormalisingFoldsCaseAndDiacriticsAndCollapsesWhitespace) {
  struct Case {
    const char* text;
    const char* normalized;
  } cases[] = {
      {"  Logs ", "logs"},    {"   ", ""},
      {"Caf\u00e9", "cafe"},  {"\u00c4BC", "abc"},
      {"a\t\nb  c", "a b c"}, {"Cafe\u0301", "cafe"},
      {"STRASSE", "strasse"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GoToSearch::normalize(c.text), c.normalized) << c.text;
}

TEST(GoToSearch, RanksExactThenPrefixThenInsideThenAcrossFields) {
  // The four matching rows stand in the reverse of their expected order, so leaving the input
  // unsorted would fail. For "build" the ranks are an equal title, a title that starts with it, a
  // title that contains it ("rebuild"), and a match found only in a keyword ("make").
  const std::vector<GoToItem> items{searchRow("make", ItemKind::pane, "make", true, {"build"}),
                                    searchRow("rebuild", ItemKind::pane, "rebuild"),
                                    searchRow("logs", ItemKind::pane, "Build Logs"), searchRow("build", ItemKind::pane, "build"),
                                    searchRow("other", ItemKind::pane, "other")};
  EXPECT_EQ(itemIds(GoToSearch::results(items, "build")),
            (std::vector<std::string>{"build", "logs", "rebuild", "make"}));
  EXPECT_EQ(itemIds(GoToSearch::results(items, "   ")),
            (std::vector<std::string>{"make", "rebuild", "logs", "build", "other"}))
      << "a blank query keeps every row in input order";
}

TEST(GoToSearch, EveryWordMustMatchSomewhereInTheRow) {
  // Only the first row holds both words: "logs" in its title and "api" in its tag. The other two
  // rows hold one word each and drop out.
  const std::vector<GoToItem> items{searchRow("both", ItemKind::pane, "server logs", true, {}, "API"),
                                    searchRow("logs", ItemKind::pane, "logs"), searchRow("api", ItemKind::pane, "api")};
  EXPECT_EQ(itemIds(GoToSearch::results(items, "api logs")), (std::vector<std::string>{"both"}));
  // The row titled "logs" gains no exact rank here, so the two rows come out in input order.
  EXPECT_EQ(itemIds(GoToSearch::results(items, "LOGS logs")), (std::vector<std::string>{"both", "logs"}))
      << "repeated words match the same place; no title equals the doubled query";
  // Text rows are left out of the ranked results even when their title equals the query.
  EXPECT_EQ(itemIds(GoToSearch::results({searchRow("t", ItemKind::text, "logs")}, "logs")), (std::vector<std::string>{}));
}

TEST(GoToSearch, AllScopeMakesATopHitAndLimitedSectionsPerKind) {
  // In the first case both "web" rows are exact, and the pane wins although it comes second in the
  // input. In the second, "webs" and "webby" are both prefix matches, and the workspace wins over
  // the command listed before it. The disabled row cannot be the top hit but still appears in its
  // section. Sections follow the order panes, workspaces, commands, whatever the order of the
  // input.
  struct Case {
    const char* name;
    std::vector<GoToItem> items;
    const char* query;
    int limit;
    std::vector<std::string> layout;
  } cases[] = {
      {"a pane beats a workspace of equal rank and is not listed again",
       {searchRow("w", ItemKind::workspace, "web"), searchRow("p", ItemKind::pane, "web"), searchRow("p2", ItemKind::pane, "website")},
       "web",
       4,
       {"Top Hit [0]: p", "Panes [0]: p2", "Workspaces [0]: w"}},
      {"a disabled exact row gives way to the best enabled prefix row",
       {searchRow("off", ItemKind::pane, "web", false), searchRow("cmd", ItemKind::command, "webby"),
        searchRow("ws", ItemKind::workspace, "webs")},
       "web",
       4,
       {"Top Hit [0]: ws", "Panes [0]: off", "Commands [0]: cmd"}},
      {"inside and scattered matches make no top hit",
       {searchRow("a", ItemKind::pane, "the web"), searchRow("b", ItemKind::pane, "x", true, {"web"})},
       "web",
       4,
       {"Panes [0]: a b"}},
      {"no query: no top hit, every kind in input order, text rows left out",
       {searchRow("c", ItemKind::command, "c"), searchRow("p", ItemKind::pane, "p"), searchRow("t", ItemKind::text, "t"),
        searchRow("w", ItemKind::workspace, "w")},
       "",
       4,
       {"Panes [0]: p", "Workspaces [0]: w", "Commands [0]: c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sectionLayout(GoToSearch::sections(c.items, c.query, GoToScope::all, c.limit)), c.layout) << c.name;
  }
}

TEST(GoToSearch, TheSectionLimitCountsWhatItLeavesOut) {
  std::vector<GoToItem> panes;
  // The query lies inside each title, not at its start, so no row leaves the section to become a
  // top hit. With seven matches and a limit of 4, the section shows four and counts 7 - 4 = 3.
  for (int i = 0; i < 7; ++i) panes.push_back(searchRow("p" + std::to_string(i), ItemKind::pane, "the pane"));
  EXPECT_EQ(sectionLayout(GoToSearch::sections(panes, "pane", GoToScope::all, 4)),
            (std::vector<std::string>{"Panes [3]: p0 p1 p2 p3"}));
  // A limit of zero still yields the section, with no rows and the full count.
  EXPECT_EQ(sectionLayout(GoToSearch::sections(panes, "pane", GoToScope::all, 0)),
            (std::vector<std::string>{"Panes [7]:"}));
  // A negative limit acts as zero: the count is 7, not 7 + 2.
  EXPECT_EQ(sectionLayout(GoToSearch::sections(panes, "pane", GoToScope::all, -2)),
            (std::vector<std::string>{"Panes [7]:"}));
  EXPECT_EQ(sectionLayout(GoToSearch::sections(panes, "pane", GoToScope::panes, 4)),
            (std::vector<std::string>{"Panes [0]: p0 p1 p2 p3 p4 p5 p6"}))
      << "a single-kind scope lists everything and makes no top hit";
}

TEST(GoToSearch, SingleKindScopesKeepToTheirKind) {
  const std::vector<GoToItem> items{searchRow("p", ItemKind::pane, "zoom"), searchRow("c", ItemKind::command, "Zoom In"),
                                    searchRow("t1", ItemKind::text, "line one"), searchRow("t2", ItemKind::text, "line two")};
  // The pane "zoom" matches better, but the scope admits commands only. "Zoom In" starts with the
  // query and still makes no top hit.
  EXPECT_EQ(sectionLayout(GoToSearch::sections(items, "zoom", GoToScope::commands, 4)),
            (std::vector<std::string>{"Commands [0]: c"}));
  // A scope without matching rows gives no section at all, rather than an empty one.
  EXPECT_EQ(sectionLayout(GoToSearch::sections(items, "zoom", GoToScope::workspaces, 4)),
            (std::vector<std::string>{}));
  EXPECT_EQ(sectionLayout(GoToSearch::sections(items, "nothing like it", GoToScope::text, 4)),
            (std::vector<std::string>{"Text [0]: t1 t2"}))
      << "text rows arrive matched";
  // The only row passed in is a pane, so the text scope has nothing to list even for an empty
  // query.
  EXPECT_EQ(sectionLayout(GoToSearch::sections({items[0]}, "", GoToScope::text, 4)), (std::vector<std::string>{}));
}

TEST(GoToSearch, EmphasisMarksEveryWordInsensitivelyInUtf16Units) {
  // Each range is a start and a length. The emoji takes two UTF-16 units and the space one, so
  // "log" starts at 3. A combining accent belongs to the match, which makes the decomposed "cafe"
  // five units long. For "bc ab" the ranges of both words are merged by start, so 0 and 3 come
  // from "ab", and 1 and 4 from "bc". The repeated word in "aa aa" is marked once.
  struct Case {
    const char* text;
    const char* query;
    std::vector<Range> ranges;
  } cases[] = {
      {"Build build", "BUILD", {{0, 5}, {6, 5}}},
      {"Build build", "  ", {}},
      {"Caf\u00e9 cafe", "CAFE", {{0, 4}, {5, 4}}},
      {"Cafe\u0301!", "cafe", {{0, 5}}},
      {"\U0001F600 log", "log", {{3, 3}}},
      {"abcabc", "bc ab", {{0, 2}, {1, 2}, {3, 2}, {4, 2}}},
      {"aaa", "aa aa", {{0, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(GoToSearch::emphasis(c.text, c.query), c.ranges) << c.text;
}

TEST(GoToSearch, OccurrencesOfTheTrimmedNeedleNeverOverlap) {
  // After a match the search goes on behind it, so "aaaa" gives starts 0 and 2 but not 1. A needle
  // that is only whitespace trims to nothing and matches nothing. Inner whitespace is compared as
  // it stands: "a b" does not match "a  b" with two spaces, although normalize would make them
  // equal.
  struct Case {
    const char* needle;
    const char* text;
    std::vector<Range> ranges;
  } cases[] = {
      {" aa ", "aaaa", {{0, 2}, {2, 2}}},
      {"\n", "a\nb", {}},
      {"Error", "no ERROR, one \u00e9rror", {{3, 5}, {14, 5}}},
      {"a b", "a b a  b", {{0, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(GoToSearch::occurrences(c.needle, c.text), c.ranges) << c.needle;
}

TEST(GoToSearch, MovementSkipsDisabledRowsAndNeverWraps) {
  // Rows 0 and 2 can be chosen and row 1 cannot, so a step from either end has to jump over the
  // middle.
  const std::vector<GoToItem> mixed{searchRow("a", ItemKind::pane, "a"), searchRow("b", ItemKind::pane, "b", false),
                                    searchRow("c", ItemKind::pane, "c")};
  const std::vector<GoToItem> off{searchRow("a", ItemKind::pane, "a", false), searchRow("b", ItemKind::pane, "b", false)};
  // Without a starting row, a forward step lands on the first enabled row. Starting on the
  // disabled row 1 works too and leads to 2. Staying put applies only to enabled rows: with every
  // row off the answer is none, even from row 0. A start beyond the end, such as 9 in a list of
  // three, also gives none.
  struct Case {
    const std::vector<GoToItem>* items;
    std::optional<size_t> from;
    int direction;
    std::optional<size_t> to;
  } cases[] = {
      {&mixed, 0, 1, 2},
      {&mixed, 2, 1, 2},
      {&mixed, std::nullopt, 1, 0},
      {&mixed, 2, -1, 0},
      {&mixed, 0, -1, 0},
      {&mixed, 0, 0, 2},
      {&mixed, 1, 1, 2},
      {&off, 0, 1, std::nullopt},
      {&off, std::nullopt, -1, std::nullopt},
      {&mixed, 9, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GoToSearch::move(*c.items, c.from, c.direction), c.to)
        << (c.from ? std::to_string(*c.from) : "none") << " " << c.direction;
  }
  // Callers have to allow for no selection, both for an empty list and for one whose rows are all
  // disabled.
  EXPECT_EQ(GoToSearch::firstEnabled({}), std::nullopt);
  EXPECT_EQ(GoToSearch::firstEnabled(off), std::nullopt);
}

}  // namespace
}  // namespace orvane

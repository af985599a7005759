/*
 * Exercises the terminal search with small literal texts whose matching lines, rows and context
 * can be counted by hand. Many cases go through a helper that searches twice, by the general entry
 * and by the line-by-line path, and wants equal results before a test looks at one of them. Texts
 * with carriage returns and cancelled searches call the general entry directly. Other tests cover
 * display text, narrowing, character widths and the one-time handover of a search's input.
 */
#include "OrvaneApp/base/TerminalTextSearch.h"

#include <gtest/gtest.h>

#include <atomic>

namespace orvane {
namespace {

using namespace TerminalTextSearch;

const Cancelled kNever = [] { return false; };

std::vector<size_t> lineNumbers(const Result& r) {
  std::vector<size_t> out;
  for (const Match& m : r.matches) out.push_back(m.line);
  return out;
}

// Both paths must agree wherever the fast one runs.
Result both(std::string_view text, std::string_view query, int columns = 80, int limit = 100) {
  Result fast = matches(text, query, columns, limit, kNever);
  // The defaulted equality takes in rows, context, raw lines and the truncated flag as well as
  // line numbers, so a difference in any of them shows here.
  EXPECT_EQ(fast, matchesByLine(text, query, columns, limit, kNever)) << text;
  return fast;
}

TEST(TerminalTextSearch, QueriesMatchIgnoringCaseAndDiacritics) {
  struct Case {
    std::string_view text;
    std::string_view query;
    std::vector<size_t> lines;
  } cases[] = {
      {"Build FAILED\nok\nfailed again\n", "failed", {0, 2}},
      {"Build FAILED\nok", "  Failed \n", {0}},  // the query is trimmed
      {"E\n\xc3\x89t\xc3\xa9\nx", "\xc3\xa9", {0, 1}},
      {"\xe2\x94\x80\xe2\x94\x80 box \xe2\x94\x80\nnone", "BOX", {0}},  // box drawing keeps the byte path
      {"a\n\nb\n", "b", {2}},
      {"", "x", {}},
      {"abc", "   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(lineNumbers(both(c.text, c.query)), c.lines) << c.text;
  EXPECT_TRUE(matches("abc", "a", 80, 0, kNever).matches.empty()) << "a limit of 0";
}

TEST(TerminalTextSearch, TheLimitTruncatesOnlyWhenAnotherMatchExists) {
  EXPECT_TRUE(both("x\nx\nx", "x", 80, 2).truncated);
  EXPECT_EQ(both("x\nx\nx", "x", 80, 2).matches.size(), 2u);
  // The limit is filled here as well, but the one line left is y, so nothing was cut off and the
  // flag stays false.
  EXPECT_FALSE(both("x\nx\ny", "x", 80, 2).truncated);
}

TEST(TerminalTextSearch, MatchesCarryTwoLinesOfContextEitherSide) {
  const Result r = both("l0\nl1\nl2\nl3\nl4", "l");
  ASSERT_EQ(r.matches.size(), 5u);
  EXPECT_EQ(r.matches[0].before, std::vector<std::string>{});
  EXPECT_EQ(r.matches[0].after, (std::vector<std::string>{"l1", "l2"}));
  EXPECT_EQ(r.matches[2].before, (std::vector<std::string>{"l0", "l1"}));
  EXPECT_EQ(r.matches[2].after, (std::vector<std::string>{"l3", "l4"}));
  EXPECT_EQ(r.matches[4].after, std::vector<std::string>{});
  EXPECT_EQ(r.lines[3], "l3");
}

TEST(TerminalTextSearch, RowsCountWrappedLines) {
  const std::string longLine(200, 'a');
  // 200 letters in 80 columns take rows 0 to 2 (80, 80 and 40), so the next line starts on row 3.
  EXPECT_EQ(both(longLine + "\nhit", "hit").matches[0].row, 3u);
  // Ten two-cell characters in five columns: two to a row.
  std::string wide;
  for (int i = 0; i < 10; ++i) wide += "\xe4\xb8\xad";
  // A wide character is not split between rows, so the fifth column stays empty and ten characters
  // need five rows. Dividing 20 cells by 5 columns would wrongly give four.
  EXPECT_EQ(both(wide + "\nhit", "hit", 5).matches[0].row, 5u);
  EXPECT_EQ(both("\nhit", "hit", 0).matches[0].row, 1u) << "columns below 1 count as 1; an empty line is a row";
}

TEST(TerminalTextSearch, CarriageReturnsTakeTheLinePath) {
  // CR LF is one break, a lone CR another, as the platform enumerates lines.
  const Result r = matches("a\r\nhit\rb\nhit", "hit", 80, 10, kNever);
  EXPECT_EQ(lineNumbers(r), (std::vector<size_t>{1, 3}));
  EXPECT_EQ(lineNumbers(matches("a\xe2\x80\xa8hit", "hit", 80, 10, kNever)), std::vector<size_t>{1});
}

TEST(TerminalTextSearch, DisplayTextIsCleanedTrimmedAndCut) {
  EXPECT_EQ(displayText("  \ta\xe2\x80\x8d" "b\tc  "), "abc");
  EXPECT_EQ(displayText("bad \xff byte"), "bad \xef\xbf\xbd byte");
  const std::string shown = displayText(std::string(400, 'x'));
  // The ellipsis comes on top of the 300 kept characters, and a line of exactly 300 gets none.
  EXPECT_EQ(shown, std::string(300, 'x') + "\xe2\x80\xa6");
  EXPECT_EQ(displayText(std::string(300, 'x')), std::string(300, 'x'));
}

TEST(TerminalTextSearch, NarrowingKeepsTheLinesThatStillMatch) {
  const Result r = matches("error one\nerrors two\nerror\nerrors", "error", 80, 3, kNever);
  ASSERT_TRUE(r.truncated);
  const Result n = narrowed(r, "errors");
  // The limit of 3 left the last line out of the first result, so narrowing cannot find it
  // although it matches. That is why the truncated flag has to survive.
  EXPECT_EQ(lineNumbers(n), std::vector<size_t>{1});
  EXPECT_TRUE(n.truncated) << "kept as it was";
  EXPECT_TRUE(narrowed(r, "  ").matches.empty());
  EXPECT_TRUE(narrows("errors", "err"));
  EXPECT_TRUE(narrows("ERRORS", "err"));
  // A line holding the longer query also holds the shorter one, but not the other way round, so a
  // result for the longer query may lack lines.
  EXPECT_FALSE(narrows("err", "errors"));
  EXPECT_FALSE(narrows("errors", "   "));
}

TEST(TerminalTextSearch, CancellingGivesTheEmptyResult) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "match line\n";
  int calls = 0;
  const Cancelled soon = [&] { return ++calls > 3; };
  // The callback turns true on its fourth call, and the limit lies above the 2000 matching lines,
  // so only cancelling can end the search early. Matches gathered by then are thrown away.
  EXPECT_EQ(matches(text, "match", 80, 5000, soon), Result{});
  calls = 0;
  EXPECT_EQ(matches(text + "\r", "match", 80, 5000, soon), Result{}) << "the line path too";
}

TEST(TerminalTextMetrics, WidthsOfCharacters) {
  struct Case {
    std::string_view character;
    int width;
  } cases[] = {{"\r\n", 0},
               {"\t", 0},
               {"\x7f", 0},
               {"a", 1},
               {"\xc3\xa9", 1},
               {"e\xcc\x81", 1},
               {"\xe4\xb8\xad", 2},
               {"\xf0\x9f\x98\x80", 2},
               {"\xe2\x9d\xa4\xef\xb8\x8f", 2},
               {"\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", 2}};
  for (const Case& c : cases) EXPECT_EQ(TerminalTextMetrics::width(c.character), c.width) << c.character;
  // More code points than the stack holds.
  std::string marked = "e";
  for (int i = 0; i < 300; ++i) marked += "\xcc\x81";
  EXPECT_EQ(TerminalTextMetrics::width(marked), 1);
}

TEST(TerminalSearchWork, TheInputIsTakenOnceAndCancellingDropsIt) {
  TerminalSearchWork<std::string> work("text");
  EXPECT_FALSE(work.isCancelled());
  EXPECT_EQ(work.takeInput(), "text");
  EXPECT_EQ(work.takeInput(), std::nullopt);
  TerminalSearchWork<std::string> cancelled("text");
  cancelled.cancel();
  EXPECT_TRUE(cancelled.isCancelled());
  // A taken input and a cancelled one both read as nullopt; only the flag tells them apart.
  EXPECT_EQ(cancelled.takeInput(), std::nullopt);
}

}  // namespace
}  // namespace orvane

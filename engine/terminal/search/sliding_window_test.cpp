/*
 * Builds small pages from strings, feeds them to a window and compares the matches with the
 * expected nodes, row ranges and columns. The cases cover letter folding, overlapping matches,
 * soft wraps and page ends, text that wraps around the ring's storage, reverse windows and failed
 * allocations. Most tests go through a wrapper that appends pages with their own wrap flag and
 * checks on destruction that all memory was returned. Row ranges exclude their end, while both
 * columns of a match are inclusive.
 */
#include "engine/terminal/search/sliding_window.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/search/search_find.h"
#include "engine/terminal/search/search_test_util.h"

namespace plinket::terminal {
namespace sliding_window_test {

using Chunk = HighlightValue::Chunk;

// A window over the counting allocator, checked for leaks at the end.
struct TestWindow {
  // The window allocates from this member, so it has to outlive the window's buffers. The
  // destructor releases them by hand before it reads live_bytes.
  FailingAllocator memory;
  SlidingWindow window;

  explicit TestWindow(std::string_view needle,
                      SlidingWindowDirection direction = SlidingWindowDirection::forward) {
    window = sliding_window_init(memory.allocator(), direction, bytes_of(needle)).value();
  }
  ~TestWindow() {
    sliding_window_deinit(window);
    EXPECT_EQ(memory.live_bytes, 0u);
  }
  // Returns the bytes added, which include the newline of a page whose last row is not wrapped.
  uint64_t append(TestNode& node) {
    bool wrapped = sliding_window_last_row_wrapped(node.node.page);
    return sliding_window_append(window, &node.node, wrapped).value().bytes;
  }
};

TEST(SearchFindTest, FoldsOnlyAsciiLetters) {
  struct Case {
    std::string_view haystack;
    std::string_view needle;
    std::optional<size_t> at;
  };
  // Sixty filler bytes put the match at offset 60, far enough in for the search to skip ahead.
  const std::string long_text = std::string(60, '-') + "NeedleX";
  // This makes 62 letters a followed by b at offset 62, so the five-byte needle "aaaab" can start
  // only at 58. Everything before it is a near miss.
  const std::string run_of_a = std::string(60, 'a') + "aab";
  const Case cases[] = {
      {"xx abc", "ABC", 3},
      {"aBc", "abc", 0},
      {"\xc3\xa9", "\xc3\x89", std::nullopt},  // é is not É
      {"\xc3\x89", "\xc3\x89", 0},
      {"[{", "{[", std::nullopt},  // [ and { differ by the case bit but are not letters
      {long_text, "needlex", 60},  // the skip table
      {long_text, "needley", std::nullopt},
      {run_of_a, "aaaab", 58},
      {"ab", "abc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.needle);
    EXPECT_EQ(search_find(bytes_of(c.haystack), bytes_of(c.needle), search_skip_table(bytes_of(c.needle))),
              c.at);
  }
}

TEST(SlidingWindowTest, OverlappingMatchesInOneRow) {
  TestNode page;
  page.set_rows({"", "aaa"});
  TestWindow w("aa");
  w.append(page);
  const PageNode* n = &page.node;
  // The second match starts one column after the first, because a match moves the search offset on
  // by one byte and not by the needle's length. The row is 1 since row 0 is blank.
  std::vector<HighlightValue> expected = {{{Chunk{n, 1, 2}}, 0, 1}, {{Chunk{n, 1, 2}}, 1, 2}};
  EXPECT_EQ(window_matches(w.window), expected);
}

TEST(SlidingWindowTest, CaseOfAsciiLettersOnly) {
  TestNode page;
  page.set_rows({"abc aBc"});
  Cell* cells = row_cells(page.node.page, page_row(page.node.page, 0));
  // Columns 0 to 6 hold the text and column 7 stays blank, so the two accented letters stand apart
  // from it.
  cells[8] = cell_codepoint(0xE9);  // é
  cells[9] = cell_codepoint(0xC9);  // É
  {
    TestWindow w("ABC");
    w.append(page);
    EXPECT_EQ(window_matches(w.window).size(), 2u);
  }
  {
    TestWindow w("\xc3\x89");
    w.append(page);
    // The needle is two bytes long, yet both map to the same cell, so the match starts and ends in
    // column 9.
    std::vector<HighlightValue> expected = {{{Chunk{&page.node, 0, 1}}, 9, 9}};
    EXPECT_EQ(window_matches(w.window), expected);
  }
}

TEST(SlidingWindowTest, OneByteNeedleClearsAfterLastMatch) {
  TestNode page;
  page.set_rows({"x-x"});
  TestWindow w("x");
  w.append(page);
  EXPECT_EQ(window_matches(w.window).size(), 2u);
  // A one-byte needle has no partial match to carry over, so the failed search that ends the loop
  // empties the window.
  EXPECT_EQ(w.window.text.length(), 0u);
  EXPECT_EQ(w.window.pages.length(), 0u);
}

TEST(SlidingWindowTest, UnmatchedTextKeepsOnlyNeedleTail) {
  TestNode a, b, c;
  a.set_rows({"aaaaaaaa"});
  b.set_rows({"bbbbbbbb>"});  // wraps into c
  c.set_rows({"ed"});
  TestWindow w("bed");
  w.append(a);
  w.append(b);
  // A needle of 3 needs the last 2 bytes kept. Page b alone has 8, so a can go.
  EXPECT_FALSE(sliding_window_next(w.window));
  EXPECT_EQ(w.window.pages.length(), 1u);  // a is gone
  w.append(c);
  // The match takes the last b from column 7 of one page and "ed" from columns 0 and 1 of the
  // next, which works only if b's text was kept.
  std::vector<HighlightValue> expected = {{{Chunk{&b.node, 0, 1}, Chunk{&c.node, 0, 1}}, 7, 1}};
  EXPECT_EQ(window_matches(w.window), expected);
}

TEST(SlidingWindowTest, MatchAcrossEndOfStorageFoundOnce) {
  TestNode a, b, c;
  a.set_rows({"aaaaaaaaaa"});  // 11 bytes: the ring holds 22
  b.set_rows({"bbbb"});
  c.set_rows({"ccccxyzcccc"});
  TestWindow w("xyz");
  w.append(a);
  w.append(b);
  // The two pages take 11 + 5 = 16 of the 22 bytes. The miss keeps b for its last 2 bytes, so
  // reading starts at 11 and writing goes on at 16.
  EXPECT_FALSE(sliding_window_next(w.window));  // drops a: the text starts at 11
  ASSERT_EQ(w.window.text.read, 11u);
  w.append(c);  // "ccccxy" before the end of the storage, "zcccc\n" after
  // Confirms the setup: 12 more bytes fill 16 to 21 and then 0 to 5, so the write position is
  // behind the read position and the needle is split.
  ASSERT_LT(w.window.text.write, w.window.text.read);
  std::vector<HighlightValue> expected = {{{Chunk{&c.node, 0, 1}}, 4, 6}};
  EXPECT_EQ(window_matches(w.window), expected);
}

TEST(SlidingWindowTest, SoftWrapsAndPageEnds) {
  struct Case {
    std::string_view name;
    uint16_t cols;
    std::vector<std::vector<std::string_view>> pages;  // a '>' ends a soft-wrapped row
    std::string_view needle;
    std::vector<std::vector<std::tuple<size_t, uint16_t, uint16_t>>> chunks;  // {page, start, end}
  };
  const Case cases[] = {
      {"wrap inside a page", 8, {{"xxx  hel>", "lo"}}, "hello", {{{0, 0, 2}}}},
      {"wrap across pages", 8, {{"x", "     hel>"}, {"lo"}}, "hello", {{{0, 1, 2}, {1, 0, 1}}}},
      {"hard end between pages", 8, {{"x", "hel"}, {"lo"}}, "hello", {}},
      {"a newline between them", 8, {{"x", "hel"}, {"lo"}}, "hel\nlo", {{{0, 1, 2}, {1, 0, 1}}}},
      {"spans a middle page", 2, {{"ab>"}, {"cd>"}, {"ef"}}, "bcde", {{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}}},
      {"blanks before a wrap", 8, {{"he>", "llo"}}, "hello", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window and the expected chunks hold addresses of the nodes, so each node sits in its own
    // allocation and stays put when the vector grows.
    std::vector<std::unique_ptr<TestNode>> nodes;
    TestWindow w(c.needle);
    for (const auto& rows : c.pages) {
      nodes.push_back(std::make_unique<TestNode>(c.cols));
      nodes.back()->set_rows(rows);
      w.append(*nodes.back());
    }
    std::vector<HighlightValue> matches = window_matches(w.window);
    // Stops here on a mismatch, because the loop below indexes the expected chunks by match
    // number.
    ASSERT_EQ(matches.size(), c.chunks.size());
    for (size_t m = 0; m < matches.size(); ++m) {
      std::vector<Chunk> expected;
      for (auto [page, start, end] : c.chunks[m]) expected.push_back({&nodes[page]->node, start, end});
      EXPECT_EQ(matches[m].chunks, expected);
    }
  }
}

TEST(SlidingWindowTest, EmptyWrappedPageAddsNothing) {
  TestNode blank;
  blank.set_rows({"", ">"});
  TestWindow w("x");
  EXPECT_EQ(w.append(blank), 0u);
  EXPECT_EQ(w.window.pages.length(), 0u);
  TestNode unwrapped;
  unwrapped.set_rows({"", ""});
  // A hard row end counts as text even on a blank page, unlike the wrapped blank page above.
  EXPECT_EQ(w.append(unwrapped), 1u);  // the newline that ends its last row
  Result<std::optional<uint64_t>> skipped = sliding_window_append_if_wrapped(w.window, &unwrapped.node);
  ASSERT_TRUE(skipped);
  // The call succeeds but holds no byte count, which tells a refused page from one that added 0
  // bytes.
  EXPECT_FALSE(*skipped);
}

TEST(SlidingWindowTest, ReverseWindowReportsForwardCells) {
  struct Case {
    std::string_view name;
    uint16_t cols;
    std::vector<std::string_view> rows;
    std::string_view needle;
  };
  const Case cases[] = {
      {"one row", 8, {"", " abc"}, "abc"},
      {"wrapped rows", 4, {"  ab>", "cd  ", "x"}, "abcd"},
      {"two matches", 8, {"ab ab", "", "ab"}, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestNode node(c.cols);
    node.set_rows(c.rows);
    TestWindow forward(c.needle);
    TestWindow reverse(c.needle, SlidingWindowDirection::reverse);
    forward.append(node);
    reverse.append(node);
    std::vector<HighlightValue> expected = window_matches(forward.window);
    std::vector<HighlightValue> got = window_matches(reverse.window);
    // The reverse window finds the lowest match first, so its list is turned around. Cells and row
    // ranges must then be equal without further change.
    std::reverse(got.begin(), got.end());  // newest first
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got, expected);
  }
}

TEST(SlidingWindowTest, ReverseWindowAcrossPages) {
  TestNode top(5), bottom(5);
  top.set_rows({"", "  hel>"});
  bottom.set_rows({"lo", ""});
  TestWindow w("hello", SlidingWindowDirection::reverse);
  w.append(bottom);  // from the bottom up
  w.append(top);
  // Pages go in from the bottom up, yet the chunks read from the top: "hel" from column 2 of the
  // upper page, then "lo" up to column 1 of the lower one.
  std::vector<HighlightValue> expected = {{{Chunk{&top.node, 1, 2}, Chunk{&bottom.node, 0, 1}}, 2, 1}};
  EXPECT_EQ(window_matches(w.window), expected);
}

TEST(SlidingWindowTest, EmptyNeedleNeverMatches) {
  TestNode page;
  page.set_rows({"abc"});
  TestWindow w("");
  w.append(page);
  EXPECT_FALSE(sliding_window_next(w.window));
}

TEST(SlidingWindowTest, FailedAppendKeepsEarlierPages) {
  TestNode a, b;
  a.set_rows({"abc"});
  b.set_rows({"abc abc abc"});
  for (size_t fail = 0; fail < 12; ++fail) {
    SCOPED_TRACE(fail);
    TestWindow w("abc");
    w.append(a);
    // Each round lets one later allocation fail, counted from the state after the first page.
    // Rounds past the last allocation of the append succeed, so both outcomes are checked.
    w.memory.fail_index = w.memory.allocations + fail;
    Result<SlidingWindowAppend> appended = sliding_window_append(w.window, &b.node, false);
    // Lifted before matching, so that the check below sees only the effect of the failed append.
    w.memory.fail_index = SIZE_MAX;
    // Page a holds one match and b three, giving 4 when the append went through and 1 when it did
    // not.
    size_t expected = appended ? 4u : 1u;
    EXPECT_EQ(window_matches(w.window).size(), expected);
    if (!appended) {
      EXPECT_EQ(appended.error(), Error::OutOfMemory);
    }
  }
}

}  // namespace sliding_window_test
}  // namespace plinket::terminal

/*
 * Checks page_clone_row_from by copying single rows between small pages and reading back cells,
 * reference counts and containers. Most tests start from the row that fill_source builds, which
 * puts a style, a grapheme and a hyperlink on two cells, so a copy has to carry each kind of side
 * data. The destination may be the same page, where ids are shared, or another page, where each
 * item is stored anew. The last test starves one container at a time and expects the error to name
 * it.
 */
#include "engine/terminal/page/page_clone.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_test_util.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {
namespace page_clone_test {

// Only the grid differs from the standard capacity, so the side containers have room unless a test
// sets one of them to zero.
PageCapacity columns(uint16_t cols, uint16_t rows = 4) {
  PageCapacity cap = kStandardCapacity;
  cap.cols = cols;
  cap.rows = rows;
  return cap;
}

Style bold() { return Style{.flags = {.bold = 1}}; }

// Row 0 of the source: "ab" with a style, a hyperlink on 'b', and a grapheme
// on 'a' of `extra` codepoints.
void fill_source(Page& page, size_t extra) {
  Row& row = page_row(page, 0);
  Cell& a = page_cell(page, 0, 0);
  Cell& b = page_cell(page, 0, 1);
  a = cell_codepoint('a');
  b = cell_codepoint('b');
  // page_style_add hands back one reference and page_style_use adds a second, one for each of the
  // two styled cells. The reference counts in the tests below build on this 2.
  uint16_t style = page_style_add(page, bold()).value();
  page_style_use(page, style);
  a.style_id = style;
  b.style_id = style;
  row.styled = 1;
  std::vector<uint32_t> marks(extra, 0x301);
  ASSERT_TRUE(page_set_grapheme(page, row, a, marks));
  uint16_t link = page_insert_hyperlink(page, Hyperlink{.implicit_id = 3, .uri = "https://x"}).value();
  ASSERT_TRUE(page_set_hyperlink(page, row, b, link));
  page_hyperlink_release(page, link);  // the cell keeps the only reference
}

TEST(PageClone, TrailingSpacerHeadBecomesNarrowInAWiderRow) {
  TestPage narrow(columns(80));
  TestPage wide(columns(100));
  page_cell(narrow.page, 0, 0) = cell_codepoint('x');
  // Column 79 ends an 80-column row, but in the 100-column page 20 more cells follow it, so a
  // spacer head copied there would no longer stand at the row's end.
  page_cell(narrow.page, 0, 79).wide = Wide::spacer_head;
  ASSERT_TRUE(page_clone_row_from(wide.page, narrow.page, 0, 0, 0, 80));
  EXPECT_EQ(page_cell(wide.page, 0, 79).wide, Wide::narrow);
  EXPECT_EQ(page_cell(wide.page, 0, 0).codepoint(), 'x');
  // Into a row as wide, the spacer head stays.
  TestPage same(columns(80));
  ASSERT_TRUE(page_clone_row_from(same.page, narrow.page, 0, 0, 0, 80));
  EXPECT_EQ(page_cell(same.page, 0, 79).wide, Wide::spacer_head);
}

TEST(PageClone, WithinOnePageAddsReferencesToTheSameIds) {
  TestPage t(columns(10));
  Page& page = t.page;
  fill_source(page, 2);
  uint16_t style = static_cast<uint16_t>(page_cell(page, 0, 0).style_id);
  uint16_t link = page_lookup_hyperlink(page, page_cell(page, 0, 1)).value();
  ASSERT_TRUE(page_clone_row_from(page, page, 1, 0, 0, 10));
  EXPECT_EQ(page_cell(page, 1, 0).style_id, style);
  // Two references from the source cells and two from their copies make 4. The sets still hold one
  // style and one link, so nothing was stored twice.
  EXPECT_EQ(page_style_refs(page, style), 4);
  EXPECT_EQ(page_lookup_hyperlink(page, page_cell(page, 1, 1)), link);
  EXPECT_EQ(page_hyperlink_refs(page, link), 2);
  EXPECT_EQ(page.style_set.living, 1u);
  EXPECT_EQ(page.hyperlink_set.living, 1u);
  EXPECT_EQ(page_grapheme_lookup(page, page_cell(page, 1, 0))->size(), 2u);
}

TEST(PageClone, AcrossPagesReinternsAndCutsLongGraphemes) {
  // 64 codepoints arrive whole and 70 lose six, which pins the limit from both sides.
  for (size_t extra : {64u, 70u}) {
    TestPage source(columns(10));
    TestPage destination(columns(10));
    fill_source(source.page, extra);
    Page& page = destination.page;
    ASSERT_TRUE(page_clone_row_from(page, source.page, 2, 0, 0, 10));
    const Cell& a = page_cell(page, 2, 0);
    const Cell& b = page_cell(page, 2, 1);
    EXPECT_EQ(a.content_tag, ContentTag::codepoint_grapheme);
    EXPECT_EQ(page_grapheme_lookup(page, a)->size(), 64u) << extra;
    EXPECT_EQ(a.style_id, 1u);  // the source id, kept
    EXPECT_TRUE(style_equal(page_style(page, 1), bold()));
    EXPECT_EQ(page_style_refs(page, 1), 2);
    std::optional<uint16_t> link = page_lookup_hyperlink(page, b);
    ASSERT_TRUE(link);
    EXPECT_EQ(hyperlink_entry_uri(page_hyperlink_entry(page, *link), page_block(page)), "https://x");
    EXPECT_EQ(page_hyperlink_refs(page, *link), 1);
    const Row& row = page_row(page, 2);
    EXPECT_TRUE(row.styled && row.hyperlink && row.grapheme);
  }
}

TEST(PageClone, FailureNamesTheFullContainerAndARetryReleasesTheFirstCopy) {
  TestPage source(columns(10));
  fill_source(source.page, 2);
  PageCapacity small = columns(10);
  small.styles = 0;
  TestPage destination(small);
  EXPECT_EQ(page_clone_row_from(destination.page, source.page, 0, 0, 0, 10).error(), Error::StyleSetOutOfMemory);

  // Copying into the same row again releases what the failed copy stored.
  Page& page = destination.page;
  EXPECT_EQ(page_clone_row_from(page, source.page, 0, 0, 0, 10).error(), Error::StyleSetOutOfMemory);
  // The grapheme on 'a' is stored before its style is refused, so one entry is left after the
  // second attempt too. No link is left in the map or the set.
  EXPECT_EQ(offset_map_count(page.grapheme_map, page_block(page)), 1u);
  EXPECT_EQ(offset_map_count(page.hyperlink_map, page_block(page)), 0u);
  EXPECT_EQ(page.hyperlink_set.living, 0u);

  PageCapacity no_links = columns(10);
  // With room for styles the copy gets past 'a' and reaches the link on 'b', where the map from
  // cells to links has no slot.
  no_links.hyperlink_cells = 0;
  TestPage unlinked(no_links);
  EXPECT_EQ(page_clone_row_from(unlinked.page, source.page, 0, 0, 0, 10).error(), Error::HyperlinkMapOutOfMemory);
}

}  // namespace page_clone_test
}  // namespace plinket::terminal

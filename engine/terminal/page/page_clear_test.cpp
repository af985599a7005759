#include "engine/terminal/page/page_clear.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/terminal/containers/ref_counted_set.h"
#include "engine/terminal/page/page_test_util.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {
namespace page_clear_test {

// A row's runs: so many cells of style `style` (-1 for the default one).
struct StyleRun {
  uint32_t cells;
  int style;
};

constexpr int kStyles = 6;

// The counts the styles keep once `runs` over a row of `cols` cells are
// given back whole, by the walk that `avx2` chooses. Style 0 is saturated,
// 1 to 3 keep a reference of their own (a cursor's, say), 4 and 5 have
// only their cells' and die.
std::vector<uint16_t> counts_after_clear(uint16_t cols, const std::vector<StyleRun>& runs, bool avx2) {
  PageCapacity capacity = kStandardCapacity;
  capacity.cols = cols;
  capacity.rows = 2;
  TestPage t(capacity);
  Page& page = t.page;
  uint16_t ids[kStyles];
  for (int k = 0; k < kStyles; ++k) {
    ids[k] = page_style_add(page, Style{.fg_color = style_color_palette(uint8_t(k))}).value();
  }
  ref_counted_set_use_many<StyleItem>(page.style_set, page_block(page), ids[0], kSetRefSaturated);
  Row& row = page_row(page, 0);
  row.styled = 1;
  Cell* cells = row_cells(page, row);
  uint32_t x = 0;
  for (const StyleRun& run : runs) {
    for (uint32_t k = 0; k < run.cells && x < cols; ++k, ++x) {
      cells[x] = cell_codepoint('a' + x % 26);
      if (run.style < 0) continue;
      cells[x].style_id = ids[run.style];
      page_style_use(page, ids[run.style]);
    }
  }
  page_style_release(page, ids[4]);
  page_style_release(page, ids[5]);
  const bool chosen = page_clear_styles_avx2_chosen;
  page_clear_styles_avx2_chosen = avx2;
  page_clear_cells(page, row, 0, cols, true);
  page_clear_styles_avx2_chosen = chosen;
  EXPECT_EQ(row.styled, 0u);
  EXPECT_EQ(page.style_set.living, 4u);
  std::vector<uint16_t> counts;
  for (const uint16_t id : ids) counts.push_back(page_style_refs(page, id));
  return counts;
}

// Rows of styled text given back whole: each style keeps exactly the
// references held outside the row, by either walk of its styles. Runs that
// meet at and cross the walk's steps of four and of 64 cells, the default
// style between them, and random rows at widths around those steps.
TEST(PageClear, StylesOfAWholeRowAreGivenBackRunByRun) {
  struct Case {
    uint16_t cols;
    std::vector<StyleRun> runs;
  };
  std::vector<Case> cases = {
      {1, {{1, 1}}},
      {3, {{1, -1}, {2, 2}}},
      {80, {{64, 1}, {16, -1}}},
      {80, {{63, 2}, {1, -1}, {16, 3}}},
      {80, {{64, -1}, {16, 1}}},
      {130, {{60, 1}, {8, 2}, {60, -1}, {2, 3}}},
      {130, {{3, 4}, {125, 5}, {2, 1}}},
      {128, {{128, 0}}},
  };
  std::mt19937 rng(5);
  for (const uint16_t cols : {4, 5, 63, 64, 65, 80, 127, 128, 130, 215}) {
    for (int round = 0; round < 20; ++round) {
      Case random{cols, {}};
      const uint32_t longest = 1 + rng() % 70;
      for (uint32_t x = 0; x < cols;) {
        const uint32_t n = 1 + rng() % longest;
        random.runs.push_back({n, rng() % 4 == 0 ? -1 : int(rng() % kStyles)});
        x += n;
      }
      cases.push_back(random);
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cols << " columns, " << c.runs.size() << " runs");
    const std::vector<uint16_t> kept{kSetRefSaturated, 1, 1, 1, 0, 0};
    EXPECT_EQ(counts_after_clear(c.cols, c.runs, false), kept);
    if (page_clear_styles_avx2_chosen) {
      EXPECT_EQ(counts_after_clear(c.cols, c.runs, true), kept);
    }
  }
}

}  // namespace page_clear_test
}  // namespace plinket::terminal

#include "engine/terminal/containers/ref_counted_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "engine/terminal/page/page_test_util.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {
namespace ref_counted_set_test {

Style fg(uint8_t index) { return Style{.fg_color = style_color_palette(index)}; }
Style rgb(uint32_t n) {
  return Style{.bg_color = style_color_rgb(static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                           static_cast<uint8_t>(n >> 16))};
}

PageCapacity with_styles(uint16_t styles) {
  PageCapacity cap = kStandardCapacity;
  cap.styles = styles;
  return cap;
}

// Two styles with the same home slot in a table of `table` entries.
std::pair<Style, Style> colliding(uint64_t table) {
  for (uint32_t a = 1;; ++a) {
    for (uint32_t b = a + 1; b < a + 4000; ++b) {
      if ((style_hash(rgb(a)) & (table - 1)) == (style_hash(rgb(b)) & (table - 1))) return {rgb(a), rgb(b)};
    }
  }
}

TEST(StyleSet, SetsWithoutItemsRefuseEveryAdd) {
  for (uint16_t styles : {0, 1, 2}) {
    TestPage t(with_styles(styles));
    EXPECT_EQ(page_style_add(t.page, fg(1)).error(), Error::OutOfMemory) << styles;
    EXPECT_EQ(t.page.style_set.living, 0u);
  }
}

TEST(StyleSet, EqualStyleTwiceIsOneIdWithTwoReferences) {
  TestPage t(kStandardCapacity);
  uint16_t a = page_style_add(t.page, fg(1)).value();
  uint16_t b = page_style_add(t.page, fg(1)).value();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, a);
  EXPECT_EQ(page_style_refs(t.page, a), 2);
  EXPECT_EQ(t.page.style_set.living, 1u);
  EXPECT_TRUE(style_equal(page_style(t.page, a), fg(1)));
  EXPECT_EQ(page_style_add(t.page, Style{}).value(), 0);  // the default style is never stored
}

TEST(StyleSet, DeadItemIsEvictedAndItsLowerIdReused) {
  TestPage t(kStandardCapacity);
  auto [first, second] = colliding(t.page.style_set.layout.table_capacity);
  uint16_t a = page_style_add(t.page, first).value();
  uint16_t b = page_style_add(t.page, fg(9)).value();
  page_style_release(t.page, a);
  EXPECT_EQ(t.page.style_set.living, 1u);
  // `second` probes into the dead item's slot and takes id 1 over next id 3.
  EXPECT_EQ(page_style_add(t.page, second).value(), a);
  EXPECT_TRUE(style_equal(page_style(t.page, a), second));
  EXPECT_EQ(t.page.style_set.next_id, 3);
  EXPECT_EQ(page_style_refs(t.page, b), 1);
}

TEST(StyleSet, FullIdsRecycleDeadOnesUntilNinetyPercentLive) {
  TestPage t(with_styles(16));  // 13 items: ids 1-12
  ASSERT_EQ(t.page.style_set.layout.item_capacity, 13u);
  for (uint8_t i = 1; i <= 12; ++i) ASSERT_EQ(page_style_add(t.page, fg(i)).value(), i);
  page_style_release(t.page, 4);
  page_style_release(t.page, 7);
  uint16_t reused = page_style_add(t.page, fg(100)).value();
  EXPECT_TRUE(reused == 4 || reused == 7) << reused;
  // 11 living ≥ floor(13 × 0.9): the set is full.
  EXPECT_EQ(page_style_add(t.page, fg(101)).error(), Error::OutOfMemory);
  EXPECT_EQ(t.page.style_set.living, 11u);
}

TEST(StyleSet, PreferredIdIsKeptWhereItCanBe) {
  TestPage t(kStandardCapacity);
  // Beyond next id: a plain add.
  EXPECT_EQ(page_style_add_preferred(t.page, fg(1), 7).value(), 1);
  ASSERT_EQ(page_style_add(t.page, fg(2)).value(), 2);
  ASSERT_EQ(page_style_add(t.page, fg(3)).value(), 3);
  page_style_release(t.page, 2);
  // A dead preferred id takes the value.
  EXPECT_EQ(page_style_add_preferred(t.page, fg(5), 2).value(), 2);
  EXPECT_TRUE(style_equal(page_style(t.page, 2), fg(5)));
  // A live equal preferred id gains a reference.
  EXPECT_EQ(page_style_add_preferred(t.page, fg(3), 3).value(), 3);
  EXPECT_EQ(page_style_refs(t.page, 3), 2);
  // A live different one: the value goes elsewhere.
  EXPECT_NE(page_style_add_preferred(t.page, fg(6), 3).value(), 3);
}

// More cells than a 16-bit count holds can share a style on a large page:
// the count saturates and the style is never freed while cells use it.
TEST(StyleSet, SaturatedReferenceCountNeverFreesTheStyle) {
  TestPage t(kStandardCapacity);
  uint16_t id = page_style_add(t.page, fg(1)).value();
  for (uint32_t i = 0; i < 70000; ++i) page_style_use(t.page, id);
  EXPECT_EQ(page_style_refs(t.page, id), kSetRefSaturated);
  for (uint32_t i = 0; i < 70000; ++i) page_style_release(t.page, id);
  page_style_release(t.page, id, 1000000);
  EXPECT_EQ(page_style_refs(t.page, id), kSetRefSaturated);
  EXPECT_EQ(t.page.style_set.living, 1u);
  EXPECT_EQ(page_style_add(t.page, fg(1)).value(), id);
  EXPECT_TRUE(style_equal(page_style(t.page, id), fg(1)));
}

// Random adds and releases against a model: every live id keeps its value
// and is found again, and the table's bookkeeping stays exact.
TEST(StyleSet, RandomisedAddAndReleaseKeepsEveryLiveStyle) {
  TestPage t(with_styles(64));
  Page& page = t.page;
  std::map<uint16_t, std::pair<uint32_t, uint32_t>> live;  // id -> (value, references)
  std::mt19937 random(99);
  for (int step = 0; step < 50000; ++step) {
    if (random() % 3 != 0 || live.empty()) {
      uint32_t value = 1 + random() % 80;
      Result<uint16_t> id = page_style_add(page, rgb(value));
      if (!id) continue;
      auto& entry = live[*id];
      if (entry.second > 0) {
        ASSERT_EQ(entry.first, value) << step;
      }
      entry = {value, entry.second + 1};
    } else {
      auto it = std::next(live.begin(), random() % live.size());
      page_style_release(page, it->first);
      if (--it->second.second == 0) live.erase(it);
    }
    if (step % 101 != 0) continue;
    ASSERT_EQ(page.style_set.living, live.size());
    for (auto& [id, entry] : live) {
      ASSERT_EQ(page_style_refs(page, id), entry.second);
      uint16_t found = ref_counted_set_lookup<StyleItem>(page.style_set, page_block(page), rgb(entry.first),
                                                         style_hash(rgb(entry.first)), StyleSetContext{});
      ASSERT_EQ(found, id) << "step " << step;
    }
    uint64_t in_table = 0;
    const auto* table = reinterpret_cast<const uint16_t*>(page_block(page) + page.style_set.table_offset);
    for (uint64_t s = 0; s < page.style_set.layout.table_capacity; ++s) in_table += table[s] != 0;
    uint64_t counted = 0;
    for (uint16_t c : page.style_set.probe_counts) counted += c;
    ASSERT_EQ(counted, in_table);
  }
}

// page_style_add takes a recent id without the set's lookup when it can:
// every add and release must leave the page exactly as the set's own add
// does, ids and bytes alike, through collisions, evictions and recycling.
TEST(StyleSet, AddThroughRecentIdsEqualsTheSetsOwnAdd) {
  TestPage hinted(with_styles(64));
  TestPage plain(with_styles(64));
  std::vector<uint16_t> held;
  std::mt19937 random(5);
  for (int step = 0; step < 40000; ++step) {
    if (random() % 5 < 3 || held.empty()) {
      const Style style = random() % 2 ? rgb(1 + random() % 90) : fg(uint8_t(random() % 16));
      Result<uint16_t> a = page_style_add(hinted.page, style);
      StyleSetContext ctx;
      Result<uint16_t> b = ref_counted_set_add<StyleItem>(plain.page.style_set, page_block(plain.page), style, ctx);
      ASSERT_EQ(a.has_value(), b.has_value()) << step;
      if (!a) {
        ASSERT_EQ(a.error(), b.error()) << step;
        continue;
      }
      ASSERT_EQ(*a, *b) << step;
      held.push_back(*a);
    } else {
      const size_t i = random() % held.size();
      page_style_release(hinted.page, held[i]);
      page_style_release(plain.page, held[i]);
      held[i] = held.back();
      held.pop_back();
    }
    const RefCountedSetHeader& x = hinted.page.style_set;
    const RefCountedSetHeader& y = plain.page.style_set;
    ASSERT_EQ(x.living, y.living) << step;
    ASSERT_EQ(x.next_id, y.next_id) << step;
    ASSERT_EQ(x.recycle_hint, y.recycle_hint) << step;
    ASSERT_EQ(x.max_probe_length, y.max_probe_length) << step;
    const size_t table = x.table_offset;
    const size_t table_end = table + x.layout.table_capacity * sizeof(uint16_t);
    const size_t items = x.items_offset;
    const size_t items_end = items + x.layout.item_capacity * sizeof(StyleItem);
    ASSERT_TRUE(std::equal(hinted.block + table, hinted.block + table_end, plain.block + table)) << step;
    ASSERT_TRUE(std::equal(hinted.block + items, hinted.block + items_end, plain.block + items)) << step;
  }
}

}  // namespace ref_counted_set_test
}  // namespace plinket::terminal

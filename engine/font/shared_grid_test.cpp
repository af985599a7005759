/*
 * Checks how font grids are shared, filled and released. Equal settings and size must yield one
 * grid counted by references, and lookups in a grid must be cached, including those that find no
 * face. Two fixtures each own a set and deinitialise it before the base fixture's TearDown: one
 * lets a test take its own references, the other starts with one grid at 12 points. Two further
 * tests make allocations fail one after another, so that construction has to unwind from many
 * points.
 */
#include "engine/font/shared_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/font/font_test_util.h"
#include "engine/font/shared_grid_set.h"

namespace plinket::font {
namespace {

// Moves on one character after a hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t occurrences(const std::string& text, std::string_view needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

class SharedGridSetRefTest : public testing::FontLogTest {
 protected:
  void TearDown() override {
    shared_grid_set_deinit(set_);
    testing::FontLogTest::TearDown();
  }

  SharedGridRef ref(const DerivedFontConfig& config, DesiredSize size = {.points = 12}) {
    Result<SharedGridRef> got = shared_grid_set_ref(set_, config, size);
    // The ternary keeps error() from being called on a result that holds a value. A failure is
    // recorded without stopping the test, which goes on with a default SharedGridRef.
    EXPECT_TRUE(got.has_value()) << (got ? "" : error_name(got.error()));
    return got.value_or(SharedGridRef{});
  }

  SharedGridSet set_;
};

TEST_F(SharedGridSetRefTest, EqualSettingsShareOneGridUntilTheLastDeref) {
  const SharedGridRef a = ref({});
  const SharedGridRef b = ref({});
  EXPECT_EQ(a.grid, b.grid);
  EXPECT_EQ(set_.map.count, 1u);
  // The size is part of the key, so one point of difference makes a second entry.
  const SharedGridRef larger = ref({}, {.points = 13});
  EXPECT_NE(larger.grid, a.grid);
  EXPECT_EQ(set_.map.count, 2u);

  // a and b hold the same key with two references: the first deref leaves the entry in place, the
  // second removes it.
  shared_grid_set_deref(set_, a.key);
  EXPECT_EQ(set_.map.count, 2u);
  shared_grid_set_deref(set_, b.key);
  EXPECT_EQ(set_.map.count, 1u);
  // Removal closes the gap, so the surviving entry is now at index 0.
  EXPECT_EQ(set_.map[0].grid, larger.grid);
  // No entry has this hash, and a deref of an absent key must change nothing.
  GridKey unknown{.hash = larger.key.hash + 1};
  shared_grid_set_deref(set_, unknown);
  EXPECT_EQ(set_.map.count, 1u);
}

TEST_F(SharedGridSetRefTest, ADisabledBoldStyleAnswersAsRegularInAGridOfItsOwn) {
  DerivedFontConfig no_bold;
  no_bold.styles[1] = {.kind = config::FontStyleKind::disabled};
  const SharedGridRef plain = ref({});
  const SharedGridRef disabled = ref(no_bold);
  // Both configurations differ in the disabled style alone, so that alone must keep their keys
  // apart.
  EXPECT_NE(plain.grid, disabled.grid);
  auto style_of = [](SharedGrid* grid) {
    Result<std::optional<FontIndex>> index = shared_grid_index_for_codepoint(grid, c_allocator(), 'A', FaceStyle::bold, {});
    EXPECT_TRUE(index.has_value() && index->has_value());
    // The low three bits of a FontIndex hold the face style.
    return static_cast<FaceStyle>(**index & 7);
  };
  EXPECT_EQ(style_of(plain.grid), FaceStyle::bold);
  EXPECT_EQ(style_of(disabled.grid), FaceStyle::regular);
}

// A new grid that runs out of memory at any allocation leaves the set as it
// was, until one is given all it asks for.
TEST_F(SharedGridSetRefTest, AFailedGridLeavesTheSetAsItWas) {
  const SharedGridRef kept = ref({});
  const std::string_view family[] = {"DejaVu Sans Mono"};
  DerivedFontConfig other;
  other.families[0] = family;
  FailingAllocator failing;
  // The kept grid was made with this allocator, so it has to be back in place before TearDown
  // releases that grid.
  const Allocator before = set_.allocator;
  set_.allocator = failing.allocator();
  bool made = false;
  // Each round lets one more allocation through. The 2000 only bounds the loop; `made` tells
  // afterwards whether a round succeeded.
  for (size_t index = 0; index < 2000; ++index) {
    // The allocator counts across rounds, so the offset is added to what it has counted so far:
    // after 40 allocations, index 3 fails number 43, counting from 0.
    failing.fail_index = failing.allocations + index;
    std::string log = logged([&] { made = shared_grid_set_ref(set_, other, {.points = 12}).has_value(); });
    if (made) break;
    ASSERT_EQ(set_.map.count, 1u) << "failing allocation " << index;
    EXPECT_EQ(set_.map[0].grid, kept.grid);
    // A failed call for another key must not disturb the reference count of the kept grid.
    EXPECT_EQ(set_.map[0].refs, 1u);
  }
  EXPECT_TRUE(made);
  EXPECT_EQ(set_.map.count, 2u);
  // The second grid came from the failing allocator, which is local to this test, so it is
  // released while that allocator is still set. Its entry follows the kept one, at index 1.
  failing.fail_index = SIZE_MAX;
  shared_grid_set_deref(set_, set_.map[1].key);
  set_.allocator = before;
}

// The default key names no font for the regular style, and init has to report that as an error. No
// set owns this grid, so the test deletes it itself.
TEST(SharedGridInitTest, AnEmptyRegularStyleCannotLoadThePrimaryFont) {
  auto* grid = new SharedGrid;
  EXPECT_EQ(shared_grid_init(grid, c_allocator(), {}).error(), Error::CannotLoadPrimaryFont);
  delete grid;
}

// Keeps one reference for the whole test. grid_ is borrowed from set_ and must not be used after
// the deinit in TearDown.
class SharedGridTest : public testing::FontLogTest {
 protected:
  void SetUp() override {
    testing::FontLogTest::SetUp();
    Result<SharedGridRef> got = shared_grid_set_ref(set_, {}, {.points = 12});
    // A fatal failure here makes the test body be skipped, so tests can use grid_ without a null
    // check.
    ASSERT_TRUE(got.has_value());
    grid_ = got->grid;
  }
  void TearDown() override {
    shared_grid_set_deinit(set_);
    testing::FontLogTest::TearDown();
  }

  Result<std::optional<FontIndex>> lookup(uint32_t cp, std::optional<Presentation> presentation = {}) {
    return shared_grid_index_for_codepoint(grid_, c_allocator(), cp, FaceStyle::regular, presentation);
  }

  SharedGridSet set_;
  SharedGrid* grid_ = nullptr;
};

TEST_F(SharedGridTest, ANewGridHasEmptyAtlasesAndTheNextId) {
  struct Expected {
    const Atlas& atlas;
    uint32_t size;
    size_t bytes;
    AtlasFormat format;
  };
  // Both atlases take 65536 bytes: 256 × 256 at one byte a pixel, and 128 × 128 at four.
  for (const Expected& e : {Expected{grid_->atlas_grayscale, 256, 65536, AtlasFormat::grayscale},
                            Expected{grid_->atlas_color, 128, 65536, AtlasFormat::color}}) {
    ASSERT_EQ(e.atlas.data.size(), e.bytes);
    EXPECT_TRUE(std::all_of(e.atlas.data.begin(), e.atlas.data.end(), [](uint8_t b) { return b == 0; }));
    ASSERT_EQ(e.atlas.nodes().size(), 1u);
    // The one free node starts at (1, 1) and is two narrower than the atlas, which leaves a border
    // of one pixel: 254 of 256, or 126 of 128.
    EXPECT_EQ(e.atlas.nodes()[0].x, 1u);
    EXPECT_EQ(e.atlas.nodes()[0].y, 1u);
    EXPECT_EQ(e.atlas.nodes()[0].width, e.size - 2);
    EXPECT_EQ(e.atlas.nodes_storage.size(), 64u);
    EXPECT_EQ(e.atlas.modified.load(), 1u);
    EXPECT_EQ(e.atlas.resized.load(), 0u);
    EXPECT_EQ(e.atlas.size, e.size);
    EXPECT_EQ(e.atlas.format, e.format);
  }
  EXPECT_NE(grid_->id, 0u);
  Result<SharedGridRef> next = shared_grid_set_ref(set_, {}, {.points = 20});
  ASSERT_TRUE(next.has_value());
  // Ids are consecutive, so this holds only while no other grid is made in between.
  EXPECT_EQ(next->grid->id, grid_->id + 1);
  EXPECT_GT(grid_->metrics.cell_width, 1u);
}

TEST_F(SharedGridTest, LookupsAreCachedPerPresentationAndNoneIsAnAnswer) {
  const size_t before = grid_->codepoint_cache.count;
  ASSERT_TRUE(lookup('A').has_value());
  ASSERT_TRUE(lookup('A', Presentation::text).has_value());
  ASSERT_TRUE(lookup('A').has_value());
  // Three lookups add two entries: an unset presentation and an explicit text one are separate
  // keys, and the third call repeats the first.
  EXPECT_EQ(grid_->codepoint_cache.count, before + 2);

  Result<std::optional<FontIndex>> none = lookup(0xF0000);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  // The outer optional says that the key is cached, the inner one that no face was found.
  auto cached = codepoint_cache_get(grid_->codepoint_cache, codepoint_cache_key(0xF0000, FaceStyle::regular, {}));
  ASSERT_TRUE(cached.has_value());
  EXPECT_FALSE(cached->has_value());
}

TEST_F(SharedGridTest, HasCodepointAsksTheNamedFace) {
  Result<std::optional<FontIndex>> a = lookup('A');
  ASSERT_TRUE(a.has_value() && a->has_value());
  EXPECT_TRUE(shared_grid_has_codepoint(grid_, **a, 'A', std::nullopt));
  EXPECT_FALSE(shared_grid_has_codepoint(grid_, **a, 0xF0000, std::nullopt));
  // An index far beyond the loaded faces must answer false.
  EXPECT_FALSE(shared_grid_has_codepoint(grid_, font_index_make(FaceStyle::regular, 4000), 'A', std::nullopt));
}

TEST_F(SharedGridTest, ThreadsMissingTheSameCodepointsResolveEachOnce) {
  const uint32_t codepoints[] = {0x4E00, 0x0531, 0x05D0, 0x0E01};
  std::string log = logged([&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&] {
        for (uint32_t cp : codepoints) EXPECT_TRUE(lookup(cp).has_value());
      });
    }
    // Joining inside the logged call keeps every thread's output within the captured text.
    for (std::thread& thread : threads) thread.join();
  });
  // A second line would mean that two threads both missed the cache and resolved the codepoint.
  // The other codepoints may go without a hit, so for them only a repeat is wrong.
  EXPECT_EQ(occurrences(log, "found codepoint 0x4E00 in fallback"), 1u) << log;
  for (uint32_t cp : codepoints) {
    EXPECT_LE(occurrences(log, fmt::format("found codepoint 0x{:X} in", cp)), 1u) << log;
  }
}

}  // namespace
}  // namespace plinket::font

namespace plinket::font {
namespace {

// Every allocation of taking a reference fails in turn: the set is left
// empty and nothing leaks.
TEST(SharedGridSetFailureTest, EachFailedAllocationLeavesNothingBehind) {
  std::vector<Error> errors;
  // Has no upper bound: it ends when a reference is taken with no allocation failing, or when the
  // leak assertion stops it. Each round starts with a new allocator and set.
  for (size_t fail_at = 0;; ++fail_at) {
    FailingAllocator failing{.fail_index = fail_at};
    SharedGridSet set{.allocator = failing.allocator()};
    Result<SharedGridRef> ref = shared_grid_set_ref(set, {}, {.points = 12});
    if (ref) {
      shared_grid_set_deinit(set);
      EXPECT_EQ(failing.live_bytes, 0u);
      break;
    }
    errors.push_back(ref.error());
    EXPECT_EQ(set.map.count, 0u) << fail_at;
    // Deinit must also work on a set whose first reference failed, and it comes before the byte
    // count so that the set's own storage is gone.
    shared_grid_set_deinit(set);
    ASSERT_EQ(failing.live_bytes, 0u) << fail_at;
  }
  // At least six failing rounds show that the loop got well into construction. Their errors may
  // differ, as long as OutOfMemory is among them.
  EXPECT_GT(errors.size(), 5u);
  EXPECT_NE(std::find(errors.begin(), errors.end(), Error::OutOfMemory), errors.end());
}

}  // namespace
}  // namespace plinket::font

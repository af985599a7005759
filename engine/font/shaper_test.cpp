/*
 * Checks how rows split into runs, how those runs become placed glyphs, and how retired fonts
 * leave the shaper. The fixture keeps one grid set and one shaper; stepping a run iterator fills
 * the shaper's text buffers, and shaper_shape_run reads them, so a run must be shaped before the
 * iterator moves on. The later tests fill the release pool and flush it, once towards a thread
 * that is not running and once with an allocator that refuses.
 */
#include "engine/font/shaper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/font/font_feature.h"
#include "engine/font/font_test_util.h"
#include "engine/font/shaper_test_util.h"
#include "engine/font/shared_grid_set.h"
#include "engine/terminal/containers/wyhash.h"

namespace plinket::font {
namespace {

using testing::Row;
using Span = std::pair<uint16_t, uint16_t>;  // offset, cells

class ShaperTest : public testing::FontLogTest {
 protected:
  void SetUp() override {
    testing::FontLogTest::SetUp();
    Result<SharedGridRef> grid = shared_grid_set_ref(set_, {}, {.points = 12});
    ASSERT_TRUE(grid.has_value());
    grid_ = grid->grid;
    Result<Shaper> shaper = shaper_init(c_allocator(), {});
    ASSERT_TRUE(shaper.has_value());
    // From here the member owns the shaper's resources and TearDown releases them; the local
    // result is not deinitialised.
    shaper_ = *shaper;
  }
  void TearDown() override {
    // The shaper goes first, while the grids its cached fonts came from still exist.
    shaper_deinit(shaper_);
    shared_grid_set_deinit(set_);
    testing::FontLogTest::TearDown();
  }

  // Collects runs until the iterator yields none or fails. Some tests read shaper_.utf16 and
  // shaper_.codepoints afterwards, so they depend on the last, empty step leaving the final run's
  // text in place.
  std::vector<TextRun> runs(const Row& row, std::optional<uint64_t> cursor = {},
                            std::optional<RunSelection> selection = {}) {
    RunIterator it = row.iterator(shaper_, grid_);
    it.cursor_x = cursor;
    it.selection = selection;
    std::vector<TextRun> out;
    for (;;) {
      Result<std::optional<TextRun>> run = shaper_run_iterator_next(it, c_allocator());
      EXPECT_TRUE(run.has_value());
      if (!run || !*run) return out;
      out.push_back(**run);
    }
  }
  std::vector<Span> spans(const Row& row, std::optional<uint64_t> cursor = {},
                          std::optional<RunSelection> selection = {}) {
    std::vector<Span> out;
    for (const TextRun& run : runs(row, cursor, selection)) out.emplace_back(run.offset, run.cells);
    return out;
  }
  // The one run of the row, shaped.
  std::vector<ShapedCell> shaped(const Row& row, SharedGrid* grid = nullptr) {
    grid = grid != nullptr ? grid : grid_;
    RunIterator it = row.iterator(shaper_, grid);
    // Only the first run is taken, and it is shaped at once while its text is still in the shaper.
    Result<std::optional<TextRun>> run = shaper_run_iterator_next(it, c_allocator());
    EXPECT_TRUE(run.has_value() && run->has_value());
    Result<std::span<const ShapedCell>> cells = shaper_shape_run(shaper_, grid, (*run)->font_index);
    EXPECT_TRUE(cells.has_value());
    // Copied out because the span views shaper_.cells, which another shaping reuses.
    return {cells->begin(), cells->end()};
  }

  SharedGridSet set_;
  SharedGrid* grid_ = nullptr;
  Shaper shaper_;
};

terminal::Style with_flags(bool bold, bool invisible) {
  terminal::Style style;
  style.flags.bold = bold;
  style.flags.invisible = invisible;
  return style;
}

// A break falls between the two letters of a pair, not around it: "afl" gives {0, 2} for a and f,
// then {2, 1} for l. A mark joined to the i removes the break, so that row stays one run of two
// cells.
TEST_F(ShaperTest, RunsBreakAtLigaturePairsCursorAndSelection) {
  struct Case {
    const char* name;
    Row row;
    std::optional<uint64_t> cursor;
    std::optional<RunSelection> selection;
    std::vector<Span> expected;
  };
  // Selections include both ends: 2 to 4 covers three cells, leaving two before and three after in
  // a row of eight. A cursor at 5 isolates its own cell and splits the row into 5, 1 and 2.
  const Case cases[] = {
      {"f-i", Row().text(U"fi"), {}, {}, {{0, 1}, {1, 1}}},
      {"f-l", Row().text(U"afl"), {}, {}, {{0, 2}, {2, 1}}},
      {"s-t", Row().text(U"st"), {}, {}, {{0, 1}, {1, 1}}},
      {"f then i with a mark", Row().text(U"fi").join({0x0301}), {}, {}, {{0, 2}}},
      {"cursor at 5", Row().text(U"abcdefgh"), 5, {}, {{0, 5}, {5, 1}, {6, 2}}},
      {"selection 2 to 4", Row().text(U"abcdefgh"), {}, RunSelection{2, 4}, {{0, 2}, {2, 3}, {5, 3}}},
      {"selection from 0", Row().text(U"abcdefgh"), {}, RunSelection{0, 4}, {{0, 5}, {5, 3}}},
      {"all invisible", Row().text(U"abc", 1, with_flags(false, true)), {}, {}, {}},
      {"invisible lead", Row().text(U"ab", 1, with_flags(false, true)).text(U"cd"), {}, {}, {{2, 2}}},
      {"bold", Row().text(U"ab").text(U"cd", 1, with_flags(true, false)), {}, {}, {{0, 2}, {2, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(spans(c.row, c.cursor, c.selection), c.expected) << c.name;
}

// The three stretches have style ids 1, 2 and 0 yet form one run of six cells, so a differing id
// alone must not end a run.
TEST_F(ShaperTest, ABackgroundChangeAloneKeepsTheRun) {
  terminal::Style red;
  red.bg_color = terminal::style_color_palette(1);
  terminal::Style blue;
  blue.bg_color = terminal::style_color_palette(4);
  EXPECT_EQ(spans(Row().text(U"ab", 1, red).text(U"cd", 2, blue).text(U"ef")), (std::vector<Span>{{0, 6}}));
}

// The spacer tail adds to the run's cell count but puts nothing into the text, hence two cells and
// a single UTF-16 unit.
TEST_F(ShaperTest, AWideCellAndItsSpacerAreOneTextCellCountedTwice) {
  std::vector<TextRun> found = runs(Row().wide(0x4E00));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].cells, 2u);
  EXPECT_EQ(shaper_.utf16.count, 1u);
  EXPECT_EQ(shaper_.codepoints.items[0].codepoint, 0x4E00u);
}

// U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200,
// give 0xDE00. The second unit gets an entry with codepoint 0 and the same cluster, keeping both
// arrays parallel.
TEST_F(ShaperTest, AnAstralCodepointTakesTwoUnitsAndIsHashedOnce) {
  std::vector<TextRun> found = runs(Row().wide(0x1F600));
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(shaper_.utf16.count, 2u);
  EXPECT_EQ(shaper_.utf16.items[0], 0xD83D);
  EXPECT_EQ(shaper_.utf16.items[1], 0xDE00);
  ASSERT_EQ(shaper_.codepoints.count, 2u);
  EXPECT_EQ(shaper_.codepoints.items[1].codepoint, 0u);
  EXPECT_EQ(shaper_.codepoints.items[1].cluster, 0u);
  // The expected hash covers the codepoint with its cluster, then the cell count, then the font
  // index. The zero entry of the second unit is left out. Raw bytes are hashed, so the width of
  // each value matters as much as its order.
  const uint32_t entry[2] = {0x1F600, 0};
  const uint64_t cells = 2;
  const FontIndex index = found[0].font_index;
  terminal::Wyhash hasher;
  terminal::wyhash_update(hasher, entry, sizeof(entry));
  terminal::wyhash_update(hasher, &cells, sizeof(cells));
  terminal::wyhash_update(hasher, &index, sizeof(index));
  EXPECT_EQ(found[0].hash, terminal::wyhash_final(hasher));
}

TEST_F(ShaperTest, GlyphsLandInTheirCells) {
  std::vector<ShapedCell> abc = shaped(Row().text(U"abc"));
  ASSERT_EQ(abc.size(), 3u);
  for (uint16_t k = 0; k < 3; ++k) {
    EXPECT_EQ(abc[k].cell_x, k);
    EXPECT_EQ(abc[k].offset_x, 0);
    EXPECT_EQ(abc[k].offset_y, 0);
    // Glyph 0 is the font's missing-glyph slot, so this shows that the letters were really found.
    EXPECT_NE(abc[k].glyph, 0u);
  }
  // x with a dot below has no precomposed form: the mark stays in cell 0.
  std::vector<ShapedCell> marked = shaped(Row().text(U"x").join({0x0323}).text(U"y"));
  ASSERT_EQ(marked.size(), 3u);
  EXPECT_EQ(marked[0].cell_x, 0u);
  EXPECT_EQ(marked[1].cell_x, 0u);
  EXPECT_EQ(marked[2].cell_x, 1u);
  // Offsets count from the start of a glyph's own cell, so y is at 0 whatever pen position the
  // marked x left behind.
  EXPECT_EQ(marked[2].offset_x, 0);
}

TEST_F(ShaperTest, ASpriteRunIsOneCellPerCodepointUnshaped) {
  std::vector<TextRun> found = runs(Row().text(U"─│"));
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(found[0].font_index, kSpriteFontIndex);
  Result<std::span<const ShapedCell>> cells = shaper_shape_run(shaper_, grid_, found[0].font_index);
  ASSERT_TRUE(cells.has_value());
  ASSERT_EQ(cells->size(), 2u);
  EXPECT_EQ((*cells)[0].glyph, 0x2500u);
  EXPECT_EQ((*cells)[1].glyph, 0x2502u);
  EXPECT_EQ((*cells)[1].cell_x, 1u);
  EXPECT_EQ((*cells)[1].offset_x, 0);
  // Sprite runs return before a grid is adopted, so a fresh shaper still has identifier 0.
  EXPECT_EQ(shaper_.font_cache_grid_id, 0u);
}

// Regular and bold text use two font indices and thus two cached fonts, which is why switching
// from the 12-point grid to the 20-point one pools two objects.
TEST_F(ShaperTest, AnotherGridRetiresTheCachedFontsThroughThePool) {
  Result<SharedGridRef> other = shared_grid_set_ref(set_, {}, {.points = 20});
  ASSERT_TRUE(other.has_value());
  shaped(Row().text(U"ab"));
  shaped(Row().text(U"cd", 1, with_flags(true, false)));
  EXPECT_EQ(shaper_.font_cache_grid_id, grid_->id);
  EXPECT_EQ(shaper_.release_pool.count, 0u);
  shaped(Row().text(U"ab"), other->grid);
  EXPECT_EQ(shaper_.font_cache_grid_id, other->grid->id);
  EXPECT_EQ(shaper_.release_pool.count, 2u);
  shaper_release_pool_flush(shaper_);
  EXPECT_EQ(shaper_.release_pool.count, 0u);
  // Flushing an already empty pool has to be harmless.
  shaper_release_pool_flush(shaper_);
  // Still pooled at teardown: released on the spot, with a warning.
  shaped(Row().text(U"ab"));
  // Going back to the first grid retires the single font made for the 20-point grid.
  EXPECT_EQ(shaper_.release_pool.count, 1u);
  std::string log = logged([&] { shaper_deinit(shaper_); });
  EXPECT_NE(log.find("BUG: CFRelease pool was not empty, releasing remaining objects"), std::string::npos) << log;
  // TearDown deinitialises shaper_ again, so it needs a live shaper in place of the one just
  // released.
  Result<Shaper> fresh = shaper_init(c_allocator(), {});
  ASSERT_TRUE(fresh.has_value());
  shaper_ = *fresh;
}

TEST_F(ShaperTest, FeatureStringsAreParsedAfterTheDefault) {
  // Begins as an error, so a value can only come from the assignment inside the lambda.
  Result<Shaper> configured = fail(Error::Unknown);
  const std::string_view strings[] = {"", "ss01, ", "-calt"};
  std::string log = logged([&] { configured = shaper_init(c_allocator(), strings); });
  ASSERT_TRUE(configured.has_value());
  EXPECT_NE(log.find("failed to parse font feature setting: \" \""), std::string::npos) << log;
  // The accepted settings are ss01 and -calt; the lone space after the comma is refused and
  // logged. Two settings plus the default make three here, and two in the list without it.
  EXPECT_EQ(coretext::feature_list_count(configured->features), 3u);
  EXPECT_EQ(coretext::feature_list_count(configured->features_without_default), 2u);
  shaper_deinit(*configured);
}

// Against a release thread that is not running, so that nothing takes the
// batch or the wake-up before the test looks.
TEST_F(ShaperTest, OnlyAFilledPoolIsSentWithAWakeUp) {
  Result<CfReleaseThread*> idle = cf_release_thread_create(c_allocator());
  ASSERT_TRUE(idle.has_value());
  // The shaper's own thread is set aside in `idle` and must be swapped back before the fixture
  // tears down.
  std::swap(shaper_.release_thread, *idle);
  auto woken = [&] {
    uint64_t value = 0;
    return read(async_fd(&shaper_.release_thread->wakeup), &value, sizeof(value)) == sizeof(value);
  };
  // An empty pool must neither queue a message nor signal the thread.
  shaper_release_pool_flush(shaper_);
  EXPECT_EQ(shaper_.release_thread->mailbox->len, 0u);
  EXPECT_FALSE(woken());

  Result<coretext::FeatureList*> list = coretext_attributes_dictionary({});
  ASSERT_TRUE(list.has_value());
  // The pool takes over the list, which then travels in the message and is released at the end by
  // hand, since no thread is there to do it.
  ASSERT_TRUE(config::list_append(shaper_.release_pool, c_allocator(), coretext::object_of(*list)));
  shaper_release_pool_flush(shaper_);
  EXPECT_EQ(shaper_.release_pool.count, 0u);
  EXPECT_EQ(shaper_.release_thread->mailbox->len, 1u);
  EXPECT_TRUE(woken());
  std::optional<ReleaseMessage> message = cf_release_mailbox_pop(shaper_.release_thread->mailbox);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->count, 1u);
  release_message_release(*message);

  // Swapped back first, so that the destroy call hits the idle thread and not the one shaper_
  // still uses.
  std::swap(shaper_.release_thread, *idle);
  cf_release_thread_destroy(*idle);
}

// Refuses to resize and, once `refuse` is set, to allocate.
struct StubbornAllocator {
  // Off during setup, so that the shaper and its pool can be built.
  bool refuse = false;

  static void* alloc(void* ctx, size_t size, size_t align) {
    return static_cast<StubbornAllocator*>(ctx)->refuse ? nullptr : c_allocator().alloc(size, align);
  }
  // With growing and shrinking in place refused, a block can change size only through a new
  // allocation.
  static bool resize(void*, void*, size_t, size_t, size_t) { return false; }
  // Works even while `refuse` is set, because the memory came from c_allocator.
  static void free(void*, void* ptr, size_t size, size_t align) { c_allocator().free(ptr, size, align); }
  static constexpr AllocatorVTable kVTable{alloc, resize, free};

  // The handle points back at this object, which must therefore outlive everything allocated
  // through it.
  Allocator allocator() { return {this, &kVTable}; }
};

TEST_F(ShaperTest, APoolThatCannotBeHandedOverIsReleasedOnTheSpot) {
  StubbornAllocator stubborn;
  Result<Shaper> shaper = shaper_init(stubborn.allocator(), {});
  ASSERT_TRUE(shaper.has_value());
  Result<coretext::FeatureList*> list = coretext_attributes_dictionary({});
  ASSERT_TRUE(list.has_value());
  coretext::ShapingFont* font = nullptr;
  {
    std::shared_lock read(grid_->lock);
    Result<Face*> face = collection_get_face(grid_->resolver.collection, 0);
    ASSERT_TRUE(face.has_value());
    font = coretext::shaping_font_create((*face)->font, *list);
  }
  ASSERT_NE(font, nullptr);
  config::List<coretext::Object>& pool = shaper->release_pool;
  ASSERT_TRUE(config::list_append(pool, shaper->allocator, coretext::object_of(*list)));
  ASSERT_TRUE(config::list_append(pool, shaper->allocator, coretext::object_of(font)));
  const size_t capacity = pool.capacity;
  // Spare capacity is what makes the handover need a block of another size, which the allocator
  // then denies.
  ASSERT_GT(capacity, pool.count);
  stubborn.refuse = true;
  std::string log = logged([&] { shaper_release_pool_flush(*shaper); });
  stubborn.refuse = false;
  EXPECT_NE(log.find("error converting release pool to owned slice, slow release err=error.OutOfMemory"),
            std::string::npos)
      << log;
  EXPECT_EQ(pool.count, 0u);
  // The pool is emptied but keeps its storage, and nothing has reached the mailbox.
  EXPECT_EQ(pool.capacity, capacity);
  EXPECT_EQ(shaper->release_thread->mailbox->len, 0u);
  shaper_deinit(*shaper);
}

}  // namespace
}  // namespace plinket::font

/*
 * Checks how placeholder cells become runs, how a run finds its slice of an image, and which
 * placements are visible after an update. Most tests write cells, images and placements straight
 * into the terminal's page and image storage, run an update, then read the runs or the visible
 * pictures back from the render state. The storage has to be filled before the update whose result
 * is checked, because that pass does the collecting and resolving. In these expectations a run's
 * status is 2 when it has a slice to draw and 1 when it was resolved to nothing.
 */
#include "engine/terminal/render/render_state_images.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/terminal/render/render_state_placeholder.h"
#include "engine/terminal/render/render_state_test_util.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {
namespace render_state_images_test {

using ::testing::HasSubstr;

constexpr uint32_t kRow0 = 0x0305;  // diacritic numbers 0, 1, 2, 5
constexpr uint32_t kCol1 = 0x030D;
constexpr uint32_t kCol2 = 0x030E;
constexpr uint32_t kNumber5 = 0x033D;
constexpr uint32_t kNumber260 = 0xA8EA;

// The inverse of kitty_diacritic_number, found by a linear search that stops after 0x1D244, the
// last codepoint with a number. A number above 296 gives 0, which is not a diacritic.
uint32_t diacritic(uint32_t number) {
  for (uint32_t cp = 0x300; cp < 0x1D245; ++cp) {
    if (kitty_diacritic_number(cp) == number) return cp;
  }
  return 0;
}

// One cell for Images::put: the foreground encodes the image id, the underline colour the
// placement id, and the diacritics are row, column and high byte by position. An empty list leaves
// the cell a bare codepoint.
struct Placeholder {
  uint16_t x;
  StyleColor fg;
  StyleColor underline;
  std::vector<uint32_t> diacritics;
};

// 80 × 24 cells of 10 × 20 pixels.
struct Images {
  // Declared first because the members below are initialised from it, and members are initialised
  // in declaration order.
  TestRender f{80, 24};
  Terminal& terminal = f.terminal;
  KittyImageStorage& storage = f.screen().images;
  Allocator allocator = f.screen().allocator;

  // 800 / 80 gives cells 10 pixels wide and 480 / 24 gives cells 20 pixels high; the expected
  // pixel values in the tests below rest on these two numbers.
  Images() {
    terminal.width_px = 800;
    terminal.height_px = 480;
  }
  // With `held` false the image is known to the storage but has no pixel data. The buffer is 4
  // bytes whatever the width and height, so these tests depend on the stated size and not on
  // pixels. The content stamp is 1000 + id so that a test can recognise it in a run.
  void add_image(uint32_t id, uint32_t width, uint32_t height, bool held = true) {
    KittyImage image{.data = held ? allocator.alloc_array<uint8_t>(4) : std::span<uint8_t>(),
                     .data_not_owned = !held,
                     .content_stamp = 1000 + id,
                     .id = id,
                     .width = width,
                     .height = height};
    ASSERT_TRUE(indexed_map_put(storage.images, allocator, id, image));
    kitty_storage_take_stamp(storage);
  }
  void add(KittyPlacementKey key, KittyPlacement placement) {
    ASSERT_TRUE(indexed_map_put(storage.placements, allocator, key, placement));
    // The image's placement count shares the `flags` field, so one more placement adds one count
    // unit and leaves the lower bits alone. A placement may name an image that was not added; then
    // nothing is counted.
    if (KittyImage* image = indexed_map_get(storage.images, key.image_id)) image->flags += kKittyPlacementCountUnit;
    kitty_storage_take_stamp(storage);
  }
  void add_virtual(uint32_t image, uint32_t id, uint32_t columns = 0, uint32_t rows = 0,
                   KittyPlacementIdKind kind = KittyPlacementIdKind::external) {
    add({image, id, kind},
        {.location = {.kind = KittyPlacementLocationKind::virtual_}, .columns = columns, .rows = rows});
  }
  // The pin is tracked, so the placement moves with its row when the screen scrolls.
  void add_pinned(uint32_t image, uint32_t id, Pin at, uint32_t columns, uint32_t rows) {
    Pin* pin = page_list_track_pin(f.screen().pages, at).value();
    add({image, id, KittyPlacementIdKind::external},
        {.location = {.kind = KittyPlacementLocationKind::pin, .pin = pin}, .columns = columns, .rows = rows});
  }
  // The offset is in cells from the parent. The size is fixed at 2 × 1 cells, as the tests using
  // it look at positions.
  void add_relative(uint32_t image, uint32_t id, KittyPlacementKey parent, int32_t dx, int32_t dy) {
    add({image, id, KittyPlacementIdKind::external},
        {.location = {.kind = KittyPlacementLocationKind::parent, .parent = parent, .parent_x = dx, .parent_y = dy},
         .columns = 2,
         .rows = 1});
  }
  // Bypasses printing, so it must also set the row flags that go with the cells: `styled`, the
  // placeholder flag and `dirty`.
  void put(uint32_t y, const std::vector<Placeholder>& cells) {
    Pin at = f.active_row(y);
    Page& page = f.page_of(at);
    Row& row = page_row(page, at.y);
    for (const Placeholder& p : cells) {
      Cell& cell = page_cell(page, at.y, p.x);
      // Assigning the codepoint replaces the whole cell, so it has to come before the style id and
      // the grapheme are attached.
      cell = cell_codepoint(kKittyPlaceholder);
      Style style;
      style.fg_color = p.fg;
      style.underline_color = p.underline;
      // A default style keeps style id 0, which the placeholder reader takes as the default
      // without looking it up in the page.
      if (!style_is_default(style)) {
        cell.style_id = page_style_add(page, style).value();
        row.styled = 1;
      }
      if (!p.diacritics.empty()) {
        ASSERT_TRUE(page_set_grapheme(page, row, cell, p.diacritics));
      }
    }
    row.kitty_virtual_placeholder = 1;
    row.dirty = 1;
  }
  std::span<const VirtualPlacementRun> runs(uint32_t index) {
    return f.state.row_list.virtual_placements[index].span();
  }
  std::span<const RenderImage> visible() { return f.state.images.visible.span(); }
};

// As a 24-bit value, 0 << 16 | 0 << 8 | 42 is image id 42.
const StyleColor kImage42 = style_color_rgb(0, 0, 42);

TEST(KittyDiacritics, NumbersInTableOrder) {
  EXPECT_EQ(kitty_diacritic_number(0x0305), 0u);
  EXPECT_EQ(kitty_diacritic_number(0x030D), 1u);
  EXPECT_EQ(kitty_diacritic_number(0x2DFF), 244u);
  EXPECT_EQ(kitty_diacritic_number(0xA66F), 245u);
  EXPECT_EQ(kitty_diacritic_number(0x10A0F), 283u);
  EXPECT_EQ(kitty_diacritic_number(0x1D244), 296u);
  // In turn: just below the first entry, a hole between two low entries, just past the low table,
  // just past the last entry, the placeholder character itself, and zero.
  for (uint32_t cp : {0x0300u, 0x0306u, 0x2E00u, 0x1D245u, 0x10EEEEu, 0u}) {
    EXPECT_EQ(kitty_diacritic_number(cp), std::nullopt) << std::hex << cp;
  }
  // Counting over the whole range shows that no further codepoint is accepted: 245 low and 52 high
  // entries make 297.
  uint32_t count = 0;
  for (uint32_t cp = 0; cp < 0x20000; ++cp) count += kitty_diacritic_number(cp).has_value();
  EXPECT_EQ(count, 297u);
}

struct RunCase {
  const char* name;
  std::vector<Placeholder> cells;
  std::vector<std::array<uint32_t, 6>> runs;  // image, placement, image row, image column, start, width
};

TEST(PlaceholderRuns, CollectedPerRow) {
  const StyleColor none;
  // In the jump case the first cell has column 5, so its neighbour would need column 6 to join; it
  // says 0 and starts a new run. After a gap the image column starts again at 0, since it is not
  // carried over from the run before. In the high byte case the second cell has no diacritics and
  // still joins, and the id becomes 5 << 24 | 42.
  const RunCase cases[] = {
      {"row and column diacritics",
       {{0, kImage42, none, {kRow0, kRow0}}, {1, kImage42, none, {kRow0, kCol1}}, {2, kImage42, none, {kRow0, kCol2}}},
       {{42, 0, 0, 0, 0, 3}}},
      {"no diacritics",
       {{0, kImage42, none, {}}, {1, kImage42, none, {}}, {2, kImage42, none, {}}},
       {{42, 0, 0, 0, 0, 3}}},
      {"a gap ends a run",
       {{0, kImage42, none, {}}, {1, kImage42, none, {}}, {5, kImage42, none, {}}, {6, kImage42, none, {}}},
       {{42, 0, 0, 0, 0, 2}, {42, 0, 0, 0, 5, 2}}},
      {"another underline colour",
       {{0, kImage42, style_color_rgb(0, 0, 5), {}},
        {1, kImage42, style_color_rgb(0, 0, 5), {}},
        {2, kImage42, style_color_palette(6), {}}},
       {{42, 5, 0, 0, 0, 2}, {42, 6, 0, 0, 2, 1}}},
      {"a column that jumps",
       {{3, kImage42, none, {kNumber5, kNumber5}}, {4, kImage42, none, {kNumber5, kRow0}}},
       {{42, 0, 5, 5, 3, 1}, {42, 0, 5, 0, 4, 1}}},
      {"another image",
       {{0, style_color_palette(7), none, {}}, {1, kImage42, none, {}}},
       {{7, 0, 0, 0, 0, 1}, {42, 0, 0, 0, 1, 1}}},
      {"the high byte",
       {{0, kImage42, none, {kRow0, kRow0, kNumber5}}, {1, kImage42, none, {}}},
       {{5u << 24 | 42, 0, 0, 0, 0, 2}}},
  };
  for (const RunCase& c : cases) {
    // A new fixture per case keeps runs and cells of one case out of the next. No image is stored,
    // which is why the runs end with status 1.
    Images f;
    f.put(2, c.cells);
    f.f.update();
    std::vector<std::array<uint32_t, 6>> runs;
    for (const VirtualPlacementRun& run : f.runs(2)) {
      runs.push_back({run.image_id, run.placement_id, run.image_row, run.image_col, run.start, run.width});
      EXPECT_EQ(run.status, 1) << c.name << ": no placement to show";
    }
    EXPECT_EQ(runs, c.runs) << c.name;
  }
}

TEST(PlaceholderRuns, FromPrintedPlaceholders) {
  Images f;
  Screen& screen = f.f.screen();
  screen.cursor.style.fg_color = kImage42;
  // The cursor's style was changed in place, so the screen has to take it over before the
  // placeholders are printed.
  ASSERT_TRUE(screen_update_cursor_style(screen));
  f.f.run({op_cursor(0, 1), op_print(U"\U0010EEEE\u0305\u0305\U0010EEEE\u0305\u030D\U0010EEEE\u0305\u030E")});
  f.f.update();
  ASSERT_EQ(f.runs(1).size(), 1u);
  EXPECT_EQ(f.runs(1)[0].image_id, 42u);
  EXPECT_EQ(f.runs(1)[0].width, 3u);
}

TEST(PlaceholderRuns, InvalidDiacriticsAreLoggedAndIgnored) {
  Images f;
  // 'x' is 0x78 and has no number, so the row falls back to 0, while the column diacritic after it
  // still counts. Number 260 does not fit in a byte, so the high byte is dropped. The second cell
  // has no diacritics and extends the run to width 2.
  f.put(0, {{0, kImage42, {}, {'x', kCol1, kNumber260}}, {1, kImage42, {}, {}}});
  std::string log = capture_log([&] { f.f.update(); });
  EXPECT_THAT(log, HasSubstr("warning(kitty_gfx): virtual placement with invalid row diacritic cp=78\n"));
  EXPECT_THAT(log, HasSubstr("warning(kitty_gfx): virtual placement with invalid high diacritic cp=A8EA value=260\n"));
  ASSERT_EQ(f.runs(0).size(), 1u);
  EXPECT_EQ(f.runs(0)[0].image_id, 42u) << "the image id keeps its 24 bits";
  EXPECT_EQ(f.runs(0)[0].image_col, 1u);
  EXPECT_EQ(f.runs(0)[0].width, 2u);
}

TEST(PlaceholderRuns, ReplacedWhenTheRowIsCapturedAgain) {
  Images f;
  f.put(0, {{0, kImage42, {}, {}}});
  f.f.update();
  ASSERT_EQ(f.runs(0).size(), 1u);
  Pin row = f.f.active_row(0);
  // The placeholder flag of the row stays set, so the row is examined for placeholders again and
  // must end with no runs instead of keeping the old one.
  page_row(f.f.page_of(row), row.y).dirty = 1;
  page_cell(f.f.page_of(row), row.y, 0) = cell_codepoint('a');
  f.f.update();
  EXPECT_TRUE(f.runs(0).empty());
}

// A 100 × 50 image on cells of 10 × 20 pixels: 10 × 3 cells, the picture
// centred with 5 pixels above and below.
TEST(VirtualPlacement, ResolvesEachRunToItsSliceOfThePicture) {
  Images f;
  f.add_image(42, 100, 50);
  f.add_virtual(42, 1);
  for (uint32_t y = 0; y < 3; ++y) {
    std::vector<Placeholder> cells;
    // Image row y is put on screen row y + 4, so a mix-up of the two rows would show in the
    // slices.
    for (uint16_t x = 0; x < 10; ++x) cells.push_back({x, kImage42, {}, {diacritic(y), diacritic(x)}});
    f.put(y + 4, cells);
  }
  f.f.update();
  // dest x, y, width, height; src x, y, width, height
  const std::array<uint32_t, 8> expected[] = {
      {0, 5, 100, 15, 0, 0, 100, 15}, {0, 0, 100, 20, 0, 15, 100, 20}, {0, 0, 100, 15, 0, 35, 100, 15}};
  // The 3 rows are 60 pixels high and the picture 50, leaving 5 above and below. Row 0 draws 15
  // source pixels from y 5 down, row 1 a full 20 starting at source 15, row 2 the last 15 starting
  // at source 35; 15 + 20 + 15 is the whole height.
  for (uint32_t y = 0; y < 3; ++y) {
    ASSERT_EQ(f.runs(y + 4).size(), 1u);
    const VirtualPlacementRun& run = f.runs(y + 4)[0];
    EXPECT_EQ(run.status, 2) << y;
    EXPECT_TRUE(run.found);
    EXPECT_EQ(run.key, (KittyPlacementKey{42, 1, KittyPlacementIdKind::external}));
    EXPECT_EQ(run.image_generation, 1042u);
    EXPECT_EQ((std::array{run.dest_x, run.dest_y, run.dest_width, run.dest_height, run.src_x, run.src_y, run.src_width,
                          run.src_height}),
              expected[y])
        << y;
  }
}

TEST(VirtualPlacement, ASquareImageFillsASquareBox) {
  Images f;
  f.add_image(42, 40, 40);
  // 4 × 2 cells are 40 × 40 pixels, the image's own size, so there is neither scaling nor margin.
  // Just the first image row is put on the screen, hence 20 of the 40 pixels in height.
  f.add_virtual(42, 1, 4, 2);
  f.put(0, {{0, kImage42, {}, {}}, {1, kImage42, {}, {}}, {2, kImage42, {}, {}}, {3, kImage42, {}, {}}});
  f.f.update();
  const VirtualPlacementRun& run = f.runs(0)[0];
  ASSERT_EQ(run.status, 2);
  EXPECT_EQ((std::array{run.dest_x, run.dest_y, run.dest_width, run.dest_height, run.src_x, run.src_y, run.src_width,
                        run.src_height}),
            (std::array<uint32_t, 8>{0, 0, 40, 20, 0, 0, 40, 20}));
}

TEST(VirtualPlacement, ChoosesTheProgramsPlacementWithTheSmallestId) {
  Images f;
  f.add_image(42, 40, 40);
  // Internal id 1 is smaller than 4 but must lose to the external placements, and 9 is added
  // before 4 so that insertion order cannot give the right answer by chance.
  f.add_virtual(42, 1, 0, 0, KittyPlacementIdKind::internal);
  f.add_virtual(42, 9);
  f.add_virtual(42, 4);
  f.add_image(43, 40, 40);
  f.add_pinned(43, 2, f.f.active_row(20), 1, 1);
  // The first cell has no underline colour and leaves the choice of placement open; the second
  // names placement 2, which exists but is pinned.
  f.put(0, {{0, kImage42, {}, {}}, {2, style_color_rgb(0, 0, 43), style_color_rgb(0, 0, 2), {}}});
  f.f.update();
  ASSERT_EQ(f.runs(0).size(), 2u);
  EXPECT_EQ(f.runs(0)[0].key, (KittyPlacementKey{42, 4, KittyPlacementIdKind::external}));
  EXPECT_FALSE(f.runs(0)[1].found) << "placement 2 of image 43 is not virtual";
}

TEST(VirtualPlacement, RunsThatShowNothing) {
  Images f;
  f.add_image(42, 100, 50, false);
  f.add_virtual(42, 1);
  f.add_image(43, 100, 50);
  f.add_virtual(43, 1, 70000, 1);
  // Three reasons for showing nothing: image 41 is not stored, image 42 has no pixels, and the
  // grid of image 43 is 70000 columns wide. The last is logged as an error, yet the update goes on
  // and leaves the run at status 1.
  f.put(0, {{0, style_color_rgb(0, 0, 41), {}, {}}, {2, kImage42, {}, {}}, {4, style_color_rgb(0, 0, 43), {}, {}}});
  std::string log = capture_log([&] { f.f.update(); });
  ASSERT_EQ(f.runs(0).size(), 3u);
  for (const VirtualPlacementRun& run : f.runs(0)) EXPECT_EQ(run.status, 1) << run.image_id;
  EXPECT_FALSE(f.runs(0)[0].found) << "no image 41";
  EXPECT_TRUE(f.runs(0)[1].found) << "image 42's pixels are not held";
  EXPECT_THAT(log, HasSubstr("warning(render_state): error resolving virtual placement "
                             "err=error.PlacementGridOutOfBounds\n"));
  EXPECT_TRUE(f.visible().empty());
}

TEST(PinnedPlacement, VisibleWhileItReachesTheCapturedRows) {
  Images f;
  // Five line feeds at the bottom row scroll five rows out, so the active area starts at screen
  // row 5.
  f.f.run({op_cursor(0, 23), op_index(), op_index(), op_index(), op_index(), op_index()});
  f.add_image(1, 100, 50);
  PageList& list = f.f.screen().pages;
  // Screen row 3 is captured row -2, and 5 rows from there reach row 2. The next placement starts
  // at -5 and its 5 rows end at -1, just short of the captured rows.
  f.add_pinned(1, 1, page_list_pin(list, Point{3, 3, PointTag::screen}).value(), 2, 5);  // 2 rows above
  f.add_pinned(1, 2, page_list_pin(list, Point{0, 0, PointTag::screen}).value(), 2, 5);  // 5 rows above
  f.add_pinned(1, 3, f.f.active_row(10), 0, 0);
  f.f.update();
  ASSERT_EQ(f.visible().size(), 2u);
  const RenderImage& above = f.visible()[0];
  EXPECT_EQ(above.row, -2);
  EXPECT_EQ(above.column, 3);
  EXPECT_EQ((std::array{above.columns, above.rows, above.pixel_width, above.pixel_height}),
            (std::array<uint32_t, 4>{2, 5, 20, 100}));
  EXPECT_EQ(above.kind, kPlacementKindPinned);
  EXPECT_EQ(above.placement_id, 1u);
  EXPECT_EQ(f.visible()[1].row, 10);
  // Zero columns and rows take the size from the image: 100 / 10 is 10 columns, and 50 / 20 is
  // rounded up to 3 rows.
  EXPECT_EQ(f.visible()[1].columns, 10u);
  EXPECT_EQ(f.visible()[1].rows, 3u);
}

TEST(PinnedPlacement, FoundInAPageAboveTheCapturedRows) {
  Images f;
  PageList& list = f.f.screen().pages;
  f.f.run({op_cursor(0, 23)});
  while (page_list_get_top_left(list, PointTag::active).node == list.first) f.f.run({op_index()});
  // The active area now starts in a later page, `top` rows below that page's beginning.
  uint16_t top = page_list_get_top_left(list, PointTag::active).y;
  f.add_image(1, 100, 50);
  uint16_t last = static_cast<uint16_t>(page_node_rows(*list.first) - 1);
  // The last row of the first page is row -(top + 1), so top + 2 rows end on captured row 0.
  // Starting one row higher with the same height ends on row -1, and the second placement is not
  // visible.
  f.add_pinned(1, 1, Pin{list.first, last, 0}, 1, top + 2u);
  f.add_pinned(1, 2, Pin{list.first, static_cast<uint16_t>(last - 1), 0}, 1, top + 2u);
  f.f.update();
  ASSERT_EQ(f.visible().size(), 1u);
  EXPECT_EQ(f.visible()[0].row, -(top + 1));
}

TEST(RelativePlacement, FollowsAChainOfAtMostEightParents) {
  Images f;
  f.add_image(1, 100, 50);
  f.add_pinned(1, 100, Pin{f.f.active_row(2).node, f.f.active_row(2).y, 1}, 2, 1);
  KittyPlacementKey parent{1, 100, KittyPlacementIdKind::external};
  // The first placement is 1 right and 1 below the pinned one at column 1, row 2; each later one
  // is 1 further right. Placement n is therefore at column 1 + n, row 3, with n ancestors.
  for (uint32_t id = 1; id <= 9; ++id) {
    f.add_relative(1, id, parent, 1, id == 1 ? 1 : 0);
    parent = {1, id, KittyPlacementIdKind::external};
  }
  f.add_relative(1, 50, {1, 77, KittyPlacementIdKind::external}, 0, 0);
  f.f.update();
  std::vector<std::array<int32_t, 3>> shown;  // placement id, column, row
  for (const RenderImage& image : f.visible()) {
    shown.push_back({static_cast<int32_t>(image.placement_id), image.column, image.row});
    EXPECT_EQ(image.kind, image.placement_id == 100 ? kPlacementKindPinned : kPlacementKindRelative);
  }
  // Sorted because the order of the visible list is not what is tested here.
  std::sort(shown.begin(), shown.end());
  std::vector<std::array<int32_t, 3>> expected;
  for (int32_t id = 1; id <= 8; ++id) expected.push_back({id, 1 + id, 3});
  expected.push_back({100, 1, 2});
  EXPECT_EQ(shown, expected) << "placement 9 has nine ancestors, placement 50 a missing parent";
}

TEST(RelativePlacement, ToAVirtualPlacementHangsFromItsFirstRun) {
  Images f;
  f.add_image(42, 100, 50);
  f.add_virtual(42, 7);
  f.add_image(1, 100, 50);
  f.add_relative(1, 1, {42, 7, KittyPlacementIdKind::external}, 2, 1);
  // The two runs start at column 6 in row 3 and column 5 in row 4. The expected position is 5 + 2
  // and 3 + 1, so the leftmost column and the topmost row are taken, here from different runs.
  f.put(3, {{6, kImage42, style_color_rgb(0, 0, 7), {}}});
  f.put(4, {{5, kImage42, style_color_rgb(0, 0, 7), {}}});
  f.f.update();
  ASSERT_EQ(f.visible().size(), 1u);
  EXPECT_EQ(f.visible()[0].column, 7);
  EXPECT_EQ(f.visible()[0].row, 4);
  EXPECT_EQ(f.f.state.images.virtual_rooted_count, 1u);
}

TEST(VisibleImages, TheGenerationMovesOnlyWithThePictures) {
  Images f;
  f.add_image(1, 100, 50);
  f.add_pinned(1, 1, f.f.active_row(5), 2, 2);
  f.f.update();
  uint64_t generation = f.f.state.images.visible_generation;
  EXPECT_GT(generation, 0u);
  // Neither an update without changes nor one that captures a newly printed row may move the
  // generation, as the picture stays where it is.
  f.f.update();
  f.f.run({op_print(U"x")});
  f.f.update();
  EXPECT_EQ(f.f.state.images.visible_generation, generation);
  ++f.storage.revision;
  // Scrolling by one row moves the tracked pin from row 5 to row 4. The generation rises by
  // exactly one for the pass.
  f.f.run({op_cursor(0, 23), op_index()});
  f.f.update();
  EXPECT_EQ(f.visible()[0].row, 4);
  EXPECT_EQ(f.f.state.images.visible_generation, generation + 1);
}

}  // namespace render_state_images_test
}  // namespace plinket::terminal

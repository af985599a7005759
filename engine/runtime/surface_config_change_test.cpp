/*
 * Checks the decision on a configuration update by loading small configurations from one argument
 * each, taking snapshots of them and comparing the returned change with tables of expected values.
 * No surface is needed, since its state is passed in as a plain record. The font clamp and the
 * padding conversion are also tested directly, with NaN, infinite and overflowing input.
 */
#include "engine/runtime/surface_config_change.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "engine/configuration/load/load_test_util.h"

namespace plinket::runtime {
namespace {

// A snapshot of a record loaded from one argument (or none).
struct Snapshot {
  config::TestConfig record;
  SurfaceDerivedConfig derived;

  explicit Snapshot(std::string_view argument = {}) {
    // Without an argument nothing is parsed and the record keeps its defaults.
    if (!argument.empty()) config::test_parse_argv(record, {argument});
    // The result is dereferenced unchecked, so the argument must give a configuration whose
    // snapshot succeeds.
    derived = *surface_derived_config_init(c_allocator(), record.config);
  }
  // The derived record does not free itself, so each Snapshot owns its arena and must not be
  // copied.
  ~Snapshot() { surface_derived_config_deinit(derived); }
};

// Each snapshot comes from a fresh record, so a refused value leaves the default size, which these
// cases expect to be 13.
TEST(SurfaceConfigChangeTest, FontSize) {
  struct Case {
    std::string_view argument;
    bool adjusted;
    float current;
    float points;
    bool changed;
  };
  const Case cases[] = {
      {"--font-size=13", false, 13, 13, false},
      {"--font-size=14.5", false, 13, 14.5f, true},
      // Refused by the configuration: the size it had stays.
      {"--font-size=0", false, 13, 13, false},
      {"--font-size=-4", false, 13, 13, false},
      {"--font-size=300", false, 13, 13, false},
      {"--font-size=1", false, 1, 1, false},
      {"--font-size=255", false, 13, 255, true},
      // Set by hand: the current size stays, whatever the configuration says.
      {"--font-size=20", true, 17, 17, false},
      {"--font-size=0", true, 17, 17, false},
  };
  Snapshot old("--font-size=13");
  for (const Case& c : cases) {
    Snapshot next(c.argument);
    // The change is measured against the surface's current size, not the old snapshot's: with a
    // current size of 1, "--font-size=1" changes nothing although the old snapshot says 13.
    SurfaceConfigChange change = surface_config_change(
        old.derived, next.derived, {.font_size_adjusted = c.adjusted, .font_points = c.current});
    EXPECT_EQ(change.font_points, c.points) << c.argument;
    EXPECT_EQ(change.font_size_kept, c.adjusted) << c.argument;
    EXPECT_EQ(change.font_changed, c.changed) << c.argument;
  }
}

// Infinity meets the upper bound, while NaN fails both comparisons and ends at the lower one.
TEST(SurfaceConfigChangeTest, FontClampOfNaN) {
  EXPECT_EQ(surface_font_points_clamp(std::numeric_limits<float>::quiet_NaN()), 1.0f);
  EXPECT_EQ(surface_font_points_clamp(std::numeric_limits<float>::infinity()), 255.0f);
  EXPECT_EQ(surface_font_points_clamp(0), 1.0f);
  EXPECT_EQ(surface_font_points_clamp(300), 255.0f);
}

// A kept size still needs a new grid when another font key changed.
TEST(SurfaceConfigChangeTest, FontKeysChangeTheGridAtAnySize) {
  Snapshot old;
  Snapshot next("--font-family=Other");
  // The kept 17 equals the current size, so only the differing font family can ask for a new grid.
  SurfaceConfigChange change =
      surface_config_change(old.derived, next.derived, {.font_size_adjusted = true, .font_points = 17});
  EXPECT_EQ(change.font_points, 17);
  EXPECT_TRUE(change.font_changed);
}

TEST(SurfaceConfigChangeTest, PaddingPixels) {
  struct Case {
    PaddingSides points;
    float scale_x;
    float scale_y;
    PaddingSides pixels;
  };
  // The sides are in the order top, bottom, left, right, so scales 2 and 1 double only the last
  // two. At 1.5 the sides 1, 2, 3 and 5 become 1.5, 3, 4.5 and 7.5 before truncation; 4000000000
  // doubled passes 32 bits and is held at the maximum.
  const Case cases[] = {
      {{12, 12, 12, 12}, 1, 1, {12, 12, 12, 12}},      {{12, 12, 12, 12}, 2, 1, {12, 12, 24, 24}},
      {{1, 2, 3, 5}, 1.5f, 1.5f, {1, 3, 4, 7}},  // truncated
      {{10, 0, 7, 0}, 1.25f, 0.5f, {5, 0, 8, 0}},      {{4000000000u, 0, 0, 0}, 1, 2, {UINT32_MAX, 0, 0, 0}},
      {{5, 5, 5, 5}, -1, std::nanf(""), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(surface_padding_pixels(c.points, c.scale_x, c.scale_y), c.pixels)
        << c.points.top << " " << c.points.left << " at " << c.scale_x << "x" << c.scale_y;
  }
}

TEST(SurfaceConfigChangeTest, PaddingFromTheNewSnapshot) {
  Snapshot old;
  Snapshot next("--window-padding-x=2,6");
  SurfaceConfigChange change =
      surface_config_change(old.derived, next.derived, {.content_scale_x = 2, .content_scale_y = 1});
  // Left 2 and right 6 are doubled by the x scale; top and bottom show the default of 12 at scale
  // 1.
  EXPECT_EQ(change.padding_pixels, (PaddingSides{.top = 12, .bottom = 12, .left = 4, .right = 12}));
}

TEST(SurfaceConfigChangeTest, PointerAndKeyTables) {
  struct Case {
    std::string_view argument;
    bool hidden;
    bool tables;
    bool show_mouse;
  };
  const Case cases[] = {
      {"--mouse-hide-while-typing=false", true, false, true},
      {"--mouse-hide-while-typing=false", false, true, false},
      {"--mouse-hide-while-typing=true", true, true, false},
      {"--mouse-hide-while-typing=true", false, false, false},
  };
  // Hiding is on in the old snapshot throughout, so the results show that the new snapshot's
  // setting decides.
  Snapshot old("--mouse-hide-while-typing=true");
  for (const Case& c : cases) {
    Snapshot next(c.argument);
    SurfaceConfigChange change =
        surface_config_change(old.derived, next.derived,
                              {.mouse_hidden = c.hidden, .key_tables_active = c.tables, .font_points = 13});
    EXPECT_EQ(change.show_mouse, c.show_mouse) << c.argument << " hidden " << c.hidden;
    EXPECT_EQ(change.deactivate_key_tables, c.tables) << c.argument;
  }
}

TEST(SurfaceConfigChangeTest, TitleOnlyWhenSet) {
  Snapshot old("--title=old");
  Snapshot untitled;
  Snapshot titled("--title=new");
  // Dropping a title that was set yields no title at all, not an empty one.
  EXPECT_FALSE(surface_config_change(old.derived, untitled.derived, {}).title);
  EXPECT_EQ(surface_config_change(old.derived, titled.derived, {}).title, "new");
}

}  // namespace
}  // namespace plinket::runtime

/*
 * Checks the Lab conversion, the palette generation and the copying of io keys. The snapshot tests
 * load a TestConfig from key and value pairs, build a snapshot from it and compare fields.
 * Expected colours are either the configured bytes or those bytes sent through the Lab round trip.
 */
#include "engine/runtime/io_derived_config.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/configuration/record/config_test_util.h"
#include "engine/runtime/srgb_lab.h"

namespace plinket::runtime {
namespace {

using config::Rgb;
using config::TestConfig;

Rgb round_trip(Rgb rgb) { return srgb_lab_to_rgb(srgb_lab_from_rgb(rgb)); }

// Owns the change and frees it in the destructor. An implicit copy would share the same record, so
// Built values are returned straight from the expression that makes them, with no copy that would
// free it again.
struct Built {
  termio::ConfigChange change;
  ~Built() { termio::termio_config_free(change); }
  const IoDerivedConfig& operator*() const { return *change.config; }
  const IoDerivedConfig* operator->() const { return change.config; }
};

// Dereferences the result unchecked, so it suits configurations whose build must succeed; the
// failure test calls the init function directly.
Built build(const TestConfig& config) { return Built{*io_derived_config_init(c_allocator(), config.config)}; }

TEST(SrgbLabTest, KnownPointsAndRoundTrips) {
  Lab white = srgb_lab_from_rgb({255, 255, 255});
  EXPECT_NEAR(white.l, 100.0f, 0.01f);
  EXPECT_NEAR(white.a, 0.0f, 0.01f);
  EXPECT_NEAR(white.b, 0.0f, 0.01f);
  EXPECT_NEAR(srgb_lab_from_rgb({0, 0, 0}).l, 0.0f, 0.01f);
  for (Rgb rgb : {Rgb{0x28, 0x2c, 0x34}, Rgb{255, 0, 0}, Rgb{0, 0, 255}, Rgb{1, 2, 3}, Rgb{250, 250, 250}}) {
    EXPECT_EQ(round_trip(rgb), rgb);
  }
  // Out of gamut clamps rather than wrapping.
  EXPECT_EQ(srgb_lab_to_rgb(Lab{100, 200, -200}).g, 0);
}

TEST(IoDerivedConfigTest, PaletteIsTheConfiguredOneUnlessGeneratedFromExplicitEntries) {
  TestConfig config;
  // Generation is on but no entry is explicit, so the mask is empty and the configured palette
  // passes through.
  config.load({{"palette-generate", "true"}});
  EXPECT_EQ(build(config)->palette, config.config.palette.colors);

  // Now an entry is explicit but generation is off, the other half of the condition.
  config.load({{"palette-generate", "false"}, {"palette", "3=#123456"}});
  EXPECT_EQ(build(config)->palette, config.config.palette.colors);
}

TEST(IoDerivedConfigTest, GeneratedCubeRunsBetweenTheDarkAndLightEnds) {
  struct Case {
    std::string_view background;
    std::string_view foreground;
    std::string_view harmonious;
    bool background_first;
  };
  // The last row has the lighter background, yet harmonious still puts it at entry 16.
  const Case cases[] = {
      {"#101010", "#f0f0f0", "false", true},
      {"#f0f0f0", "#101010", "false", false},
      {"#f0f0f0", "#101010", "true", true},
  };
  for (const Case& c : cases) {
    TestConfig config;
    config.load({{"palette-generate", "true"},
                 {"palette", "1=#cc0000"},
                 {"background", c.background},
                 {"foreground", c.foreground},
                 {"palette-harmonious", c.harmonious}});
    Built built = build(config);
    // Generated ends pass through Lab and back, so the expected values take the same trip before
    // the comparison.
    Rgb bg = round_trip(config.config.background);
    Rgb fg = round_trip(config.config.foreground);
    EXPECT_EQ(built->palette[16], c.background_first ? bg : fg) << c.background;
    EXPECT_EQ(built->palette[231], c.background_first ? fg : bg) << c.background;
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(built->palette[i], config.config.palette.colors[i]) << i;
  }
}

TEST(IoDerivedConfigTest, ExplicitEntriesInTheCubeAndRampAreKept) {
  TestConfig config;
  // Entry 20 is 16 + 4, a cube cell with red and green at 0, and 240 is 231 + 9, the ninth grey.
  // Entry 21 is not explicit, so it must differ from its configured colour.
  config.load({{"palette-generate", "true"}, {"palette", "20=#010203"}, {"palette", "240=#040506"}});
  Built built = build(config);
  EXPECT_EQ(built->palette[20], (Rgb{1, 2, 3}));
  EXPECT_EQ(built->palette[240], (Rgb{4, 5, 6}));
  EXPECT_NE(built->palette[21], config.config.palette.colors[21]);
}

TEST(IoDerivedConfigTest, CopiesTheIoKeys) {
  // The snapshot outlives its source.
  Built built = [] {
    TestConfig config;
    config.load({{"enquiry-response", "hello"},
                 {"cursor-style", "underline"},
                 {"cursor-style-blink", "false"},
                 {"cursor-color", "cell-foreground"},
                 {"clipboard-write", "deny"},
                 {"osc-color-report-format", "8-bit"},
                 {"image-storage-limit", "1000"}});
    return build(config);
  }();
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(built->enquiry_response.data()),
                             built->enquiry_response.size()),
            "hello");
  EXPECT_EQ(built->cursor_style, config::test_enum(config::EnumKind::cursor_style, "underline"));
  EXPECT_EQ(built->cursor_blink, false);
  ASSERT_TRUE(built->cursor_color);
  EXPECT_TRUE(built->cursor_color->from_cell);
  EXPECT_EQ(built->clipboard_write, termio::ClipboardWritePolicy::deny);
  EXPECT_EQ(built->osc_color_report_format, termio::OscColorReportFormat::bits8);
  EXPECT_EQ(built->image_storage_limit, 1000u);
  // The checksum key's default arrives as no flags.
  EXPECT_EQ(built->terminal_option, 0);
}

TEST(IoDerivedConfigTest, OutOfMemoryLeavesNothingBehind) {
  TestConfig config;
  config.load({{"enquiry-response", "hello"}});
  // The two allocations made to fail in turn are the snapshot record and the storage for the
  // enquiry text; the second failure leaves a record that must be freed.
  for (size_t index = 0; index < 2; ++index) {
    FailingAllocator failing{.fail_index = index};
    EXPECT_EQ(io_derived_config_init(failing.allocator(), config.config).error(), Error::OutOfMemory);
    EXPECT_EQ(failing.live_bytes, 0u);
  }
}

}  // namespace
}  // namespace plinket::runtime

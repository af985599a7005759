/*
 * Builds snapshots from test configurations and checks the converted values, their independence
 * from the source, the link compilation and the release of memory on failure. Configurations are
 * loaded from key and value text, with some fields written directly. Where a build is expected to
 * succeed, its result goes straight into an owner that frees it.
 */
#include "engine/runtime/renderer_derived_config.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/configuration/record/config_test_util.h"

namespace plinket::runtime {
namespace {

using config::TestConfig;

// Sole owner of one snapshot, freed when the test leaves its scope, also after a failed ASSERT,
// which returns early.
struct Built {
  RendererDerivedConfig* config = nullptr;
  ~Built() { renderer_derived_config_deinit(config); }
  const RendererDerivedConfig* operator->() const { return config; }
};

TEST(RendererDerivedConfigTest, ClampsAndNarrowsNumbers) {
  TestConfig config;
  config.load({{"faint-opacity", "0.5"}, {"minimum-contrast", "3.5"}});
  // Out of range only in a record not read from text.
  config.config.cursor_opacity = 1.5;
  config.config.background_opacity = -0.25;
  Built built{*renderer_derived_config_init(c_allocator(), config.config)};
  EXPECT_EQ(built->cursor_opacity, 1.0);
  EXPECT_EQ(built->background_opacity, 0.0);
  // 0.5 * 255 is 127.5, and the fraction is dropped.
  EXPECT_EQ(built->faint_opacity, 127);
  EXPECT_EQ(built->minimum_contrast, 3.5f);
}

TEST(RendererDerivedConfigTest, DisablingOneFontStyleRemovesOnlyThatStyle) {
  TestConfig config;
  config.load({{"font-style-italic", "false"}, {"font-style-bold", "Heavy"}});
  Built built{*renderer_derived_config_init(c_allocator(), config.config)};
  // The order is regular, bold, italic, bold italic. A named style such as Heavy leaves bold on,
  // and turning italic off does not touch bold italic.
  EXPECT_EQ(built->font_styles, (FontStylesEnabled{true, true, false, true}));
}

TEST(RendererDerivedConfigTest, CopiesOutliveTheConfiguration) {
  // The configuration lives only inside the lambda and is destroyed when it returns, so every text
  // checked below has to come from the snapshot's own arena.
  Built built{[] {
    TestConfig config;
    config.load({{"custom-shader", "/a/one.glsl"},
                 {"custom-shader", "?/b/two.glsl"},
                 {"background-image", "/c/bg.png"},
                 {"font-feature", "-calt"},
                 {"custom-shader-animation", "always"},
                 {"scroll-to-bottom", "output"},
                 {"alpha-blending", "linear-corrected"},
                 {"background-blur", "macos-glass-clear"}});
    return *renderer_derived_config_init(c_allocator(), config.config);
  }()};
  ASSERT_EQ(built->custom_shaders.count, 2u);
  EXPECT_EQ(built->custom_shaders[0].text, "/a/one.glsl");
  EXPECT_EQ(built->custom_shaders[1].text, "/b/two.glsl");
  EXPECT_EQ(built->custom_shaders[1].kind, config::PathKind::optional);
  // Reads the byte just past the view: the copy is null-terminated, although the view's size
  // leaves the terminator out.
  EXPECT_EQ(built->custom_shaders[0].text.data()[built->custom_shaders[0].text.size()], '\0');
  ASSERT_TRUE(built->background_image);
  EXPECT_EQ(built->background_image->text, "/c/bg.png");
  ASSERT_EQ(built->font_features.count, 1u);
  EXPECT_EQ(built->font_features[0], "-calt");
  EXPECT_EQ(built->custom_shader_animation, ShaderAnimation::always);
  EXPECT_TRUE(built->scroll_to_bottom_output);
  EXPECT_EQ(built->alpha_blending, AlphaBlending::linear_corrected);
  EXPECT_EQ(built->background_blur.kind, config::BackgroundBlurKind::macos_glass_clear);
}

TEST(RendererDerivedConfigTest, CompilesTheLinkRules) {
  TestConfig config;
  Built built{*renderer_derived_config_init(c_allocator(), config.config)};
  ASSERT_EQ(built->links.count, config.config.link.count);
  ASSERT_GT(built->links.count, 0u);
  EXPECT_NE(built->links[0].regex, nullptr);
  EXPECT_EQ(built->links[0].highlight, config.config.link[0].highlight);
  EXPECT_FALSE(built->scroll_to_bottom_output);
}

TEST(RendererDerivedConfigTest, FailuresReleaseEverything) {
  TestConfig config;
  config.load(
      {{"custom-shader", "/a/one.glsl"}, {"font-feature", "-calt"}, {"background-image", "/c/bg.png"}});
  // Each round makes a different allocation fail. A round whose index lies past the last
  // allocation succeeds, so both outcomes are accepted, and either way no bytes may stay live.
  for (size_t index = 0; index < 8; ++index) {
    FailingAllocator failing{.fail_index = index};
    Result<RendererDerivedConfig*> made = renderer_derived_config_init(failing.allocator(), config.config);
    if (made) {
      renderer_derived_config_deinit(*made);
    } else {
      EXPECT_EQ(made.error(), Error::OutOfMemory);
    }
    EXPECT_EQ(failing.live_bytes, 0u) << index;
  }
  config::LinkRule bad{.regex = "(unclosed"};
  // Added behind the existing rules, so those have compiled by the time this one is refused.
  ASSERT_TRUE(config::list_append(config.config.link, config.arena(), bad));
  FailingAllocator counting;
  Result<RendererDerivedConfig*> made = renderer_derived_config_init(counting.allocator(), config.config);
  ASSERT_FALSE(made);
  EXPECT_NE(made.error(), Error::OutOfMemory);
  EXPECT_EQ(counting.live_bytes, 0u);
}

}  // namespace
}  // namespace plinket::runtime

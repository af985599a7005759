/*
 * Checks that a renderer built from configuration text ends up with the matching shader uniforms,
 * and that the layer display callback draws only while the renderer is visible. Draws are counted
 * by a recording hook, so no GPU output is examined.
 */
#include "engine/renderer/renderer.h"

#include <gtest/gtest.h>

#include "engine/renderer/renderer_test_util.h"

namespace plinket::renderer {
namespace {

TEST(RendererTest, TakesItsUniformsFromTheConfiguration) {
  struct Case {
    std::string_view blending;
    std::string_view padding;
    bool linear;
    bool corrected;
    uint8_t extend;
  };
  // The three rows cover every blending mode, and both extend settings must lead to the same
  // padding edges.
  const Case cases[] = {
      {"native", "background", false, false, kPadExtendNone},
      {"linear", "extend", true, false, kPadExtendAll},
      {"linear-corrected", "extend-always", true, true, kPadExtendAll},
  };
  for (const Case& c : cases) {
    TestRenderer r(10, 3,
                   {{"alpha-blending", c.blending},
                    {"window-padding-color", c.padding},
                    {"window-colorspace", "display-p3"}});
    EXPECT_EQ(r.renderer.uniforms.use_linear_blending, c.linear) << c.blending;
    EXPECT_EQ(r.renderer.uniforms.use_linear_correction, c.corrected) << c.blending;
    EXPECT_EQ(r.renderer.uniforms.padding_extend, c.extend) << c.padding;
    EXPECT_TRUE(r.renderer.uniforms.use_display_p3);
    EXPECT_TRUE(r.renderer.active.load());
  }
}

TEST(RendererTest, TheLayerDisplayCallbackDrawsSynchronouslyOnlyWhileVisible) {
  TestRenderer r(10, 3);
  renderer_layer_display(r.renderer);
  EXPECT_EQ(r.record.synchronous_draws, 1u);
  r.renderer.visible = false;
  renderer_layer_display(r.renderer);
  // The count stays at one because the hidden renderer returns before it reaches the hook.
  EXPECT_EQ(r.record.synchronous_draws, 1u);
  EXPECT_EQ(r.record.draws, 0u);
}

}  // namespace
}  // namespace plinket::renderer

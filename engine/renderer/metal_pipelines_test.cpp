/*
 * Renders tiny frames through the real pipelines, reads the pixels back and compares them with
 * expected colours, so shaders, instance layouts and uniforms are tested together. The fixture
 * links its own record in SetUp; a drawing test adjusts setup_, the atlases or the placement,
 * calls draw, and looks up the result with pixel. Tests of linking, custom shaders and logging
 * make further records and release them themselves. Changes to setup_ must come before draw,
 * because the target's size and the row length used by pixel both come from it.
 */
#include "engine/renderer/metal_pipelines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/renderer/cell_contents.h"
#include "engine/renderer/metal_buffer.h"
#include "engine/renderer/metal_custom_shader_state.h"
#include "engine/renderer/metal_image_texture.h"
#include "engine/renderer/metal_render_target.h"
#include "engine/renderer/metal_test_util.h"
#include "engine/renderer/metal_uniforms.h"
#include "platform/metal/render_pass.h"

namespace plinket::renderer {
namespace {

namespace gl = orvane::metal;

using Bgra = std::array<int, 4>;
// Bytes in read-back order, blue first. Cell and glyph colours are given red first, so {255, 0, 0,
// 255} is blue here but red in kRedCell.
constexpr Bgra kBlue{255, 0, 0, 255};
constexpr Bgra kRed{0, 0, 255, 255};
constexpr Bgra kWhite{255, 255, 255, 255};
constexpr Bgra kBlack{0, 0, 0, 255};

// Two 4 x 4 cells on a blue background, native blending, drawn pass by pass
// as the frame draw does; the grayscale atlas holds one 4 x 4 glyph of full
// coverage at (1, 1).
class MetalPipelinesTest : public MetalTest {
 protected:
  void SetUp() override {
    MetalTest::SetUp();
    // Without a device nothing below is made. Googletest still runs TearDown then, which is why it
    // tests the same pointer.
    if (device_ == nullptr) return;
    auto pipelines = metal_pipelines_init(c_allocator(), {}, PixelFormat::bgra8_unorm);
    ASSERT_TRUE(pipelines);
    pipelines_ = *pipelines;
    // Links everything up front, because draw binds the programs directly and does not call
    // pipelines_build.
    ASSERT_TRUE(pipelines_build_all(pipelines_));
    setup_.width = 8;
    setup_.height = 4;
    setup_.cell_width = 4;
    setup_.cell_height = 4;
    setup_.columns = 2;
    setup_.rows = 1;
    setup_.background[2] = 255;
    // 6 x 6 texels, one byte each. The glyph runs from index 1 * 6 + 1 = 7 to 4 * 6 + 4 = 28,
    // leaving a rim of zero coverage one texel wide, so sampling outside the glyph would show as
    // missing ink.
    std::vector<uint8_t> atlas(36, 0);
    for (int y = 1; y < 5; ++y) {
      for (int x = 1; x < 5; ++x) atlas[size_t(y) * 6 + size_t(x)] = 255;
    }
    auto gray = texture_init(gpu_, PixelFormat::r8_unorm, 6, 6, atlas);
    // Made without pixels: draw binds both atlases for every text pass, but only the colour glyph
    // test fills this one.
    auto color = texture_init(gpu_, PixelFormat::bgra8_unorm_srgb, 1, 1, std::nullopt);
    ASSERT_TRUE(gray && color);
    grayscale_ = *gray;
    color_ = *color;
  }
  void TearDown() override {
    // The GPU objects go before the base class tears down what they were made from.
    if (device_ != nullptr) {
      texture_deinit(grayscale_);
      texture_deinit(color_);
      pipelines_deinit(pipelines_);
    }
    MetalTest::TearDown();
  }

  // A glyph that fills its whole cell: it is 4 x 4 like the cell, and a vertical bearing of 4 in a
  // cell 4 high puts its top edge on the cell's top. Any pixel of the cell therefore shows the
  // glyph's colour.
  static CellText glyph(uint16_t column, std::array<uint8_t, 4> rgba, uint8_t bools = 0) {
    CellText text;
    text.glyph_pos[0] = text.glyph_pos[1] = 1;
    text.glyph_size[0] = text.glyph_size[1] = 4;
    text.bearings[1] = 4;
    text.grid_pos[0] = column;
    std::copy(rgba.begin(), rgba.end(), text.color);
    text.bools = bools;
    return text;
  }

  // Draws background colour, cell backgrounds and text (or the background
  // image in place of the colour) and reads the frame back.
  void draw(const Uniforms& uniforms, std::array<CellBg, 2> cells, std::vector<CellText> text,
            const GpuTexture* bg_image = nullptr, BgImageInstance bg_instance = {}) {
    // The target takes its format from the same blending mode that uniforms_init reads from
    // setup_, so the shaders' output and the target's encoding agree.
    auto target = render_target_init(gpu_, setup_.blending, setup_.width, setup_.height);
    auto uniform_buffer = gpu_buffer_init(gpu_, kUniformsBufferSize);
    auto cell_buffer = gpu_buffer_init(gpu_, kCellBgBufferSize);
    auto text_buffer = gpu_buffer_init(gpu_, kCellTextBufferSize);
    auto bg_buffer = gpu_buffer_init(gpu_, kBgImageBufferSize);
    ASSERT_TRUE(target && uniform_buffer && cell_buffer && text_buffer && bg_buffer);
    ASSERT_TRUE(gpu_buffer_sync_items<Uniforms>(*uniform_buffer, std::span(&uniforms, 1)));
    ASSERT_TRUE(gpu_buffer_sync_items<CellBg>(*cell_buffer, cells));
    ASSERT_TRUE(gpu_buffer_sync_items<CellText>(*text_buffer, text));
    ASSERT_TRUE(gpu_buffer_sync_items<BgImageInstance>(*bg_buffer, std::span(&bg_instance, 1)));

    auto pass = gl::render_pass_begin(target->texture.texture, gl::ClearColor{});
    ASSERT_TRUE(pass);
    // Either pipeline paints the bottom layer with a single triangle of three vertices. Only the
    // image variant needs an instance buffer and a texture.
    if (bg_image != nullptr) {
      gl::render_pass_set_pipeline(*pass, pipelines_.bg_image);
      gl::render_pass_set_vertex_buffer(*pass, bg_buffer->buffer, 0);
      gl::render_pass_set_texture(*pass, 0, bg_image->texture);
    } else {
      gl::render_pass_set_pipeline(*pass, pipelines_.bg_color);
    }
    // Bound once for the whole pass: the cell background and text draws below rely on these
    // bindings staying in force when the pipeline changes.
    gl::render_pass_set_uniform_buffer(*pass, 1, uniform_buffer->buffer, sizeof(Uniforms));
    gl::render_pass_set_storage_buffer(*pass, 2, cell_buffer->buffer, sizeof cells);
    gl::render_pass_draw(*pass, gl::Primitive::triangle, 3, 1);
    gl::render_pass_set_pipeline(*pass, pipelines_.cell_bg);
    gl::render_pass_draw(*pass, gl::Primitive::triangle, 3, 1);
    gl::render_pass_set_pipeline(*pass, pipelines_.cell_text);
    // Replaces the background image's instance buffer and texture, which may still occupy the same
    // slots.
    gl::render_pass_set_vertex_buffer(*pass, text_buffer->buffer, 0);
    gl::render_pass_set_texture(*pass, 0, grayscale_.texture);
    gl::render_pass_set_texture(*pass, 1, color_.texture);
    // One instance per glyph, each a strip of four vertices. An empty `text` gives zero instances,
    // so the layers below stay visible.
    gl::render_pass_draw(*pass, gl::Primitive::triangle_strip, 4, static_cast<uint32_t>(text.size()));
    if (placement_image_ != nullptr) {
      auto instance = gpu_buffer_init(gpu_, {kImageInstanceSize, kImageInstanceSize});
      ASSERT_TRUE(instance);
      ASSERT_TRUE(gpu_buffer_sync_items<ImageInstance>(*instance, std::span(&placement_, 1)));
      gl::render_pass_set_pipeline(*pass, pipelines_.image);
      gl::render_pass_set_vertex_buffer(*pass, instance->buffer, 0);
      gl::render_pass_set_texture(*pass, 0, placement_image_->texture);
      gl::render_pass_draw(*pass, gl::Primitive::triangle_strip, 4, 1);
      // The pass ends before the instance buffer it draws from is released; this is why each
      // branch ends the pass itself.
      gl::render_pass_end(*pass);
      gpu_buffer_deinit(*instance);
    } else {
      gl::render_pass_end(*pass);
    }

    ASSERT_TRUE(render_target_read_back(*target));
    std::span<const uint8_t> bytes = orvane::iosurface::frame_pixels(target->surface);
    // Copied, because the bytes belong to the target's surface and the target is released below.
    pixels_.assign(bytes.begin(), bytes.end());
    gpu_buffer_deinit(*uniform_buffer);
    gpu_buffer_deinit(*cell_buffer);
    gpu_buffer_deinit(*text_buffer);
    gpu_buffer_deinit(*bg_buffer);
    render_target_deinit(*target);
  }

  // Four bytes per pixel with no gap between rows: at width 8, pixel (5, 1) starts at byte (1 * 8
  // + 5) * 4 = 52.
  Bgra pixel(uint32_t x, uint32_t y) const {
    const uint8_t* p = &pixels_[(size_t(y) * setup_.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  Pipelines pipelines_;
  UniformsSetup setup_;
  const GpuTexture* placement_image_ = nullptr;  // drawn above the text when set
  // Read by draw only while placement_image_ is set.
  ImageInstance placement_;
  GpuTexture grayscale_;
  GpuTexture color_;
  std::vector<uint8_t> pixels_;
};

constexpr CellBg kRedCell{255, 0, 0, 255};
// All zero, so alpha is 0 and the background shows through.
constexpr CellBg kNoCell{};

TEST_F(MetalPipelinesTest, BuiltInsLinkAtFirstUseForEitherColourFormatAndReleaseOnce) {
  for (PixelFormat format : {PixelFormat::bgra8_unorm, PixelFormat::bgra8_unorm_srgb}) {
    auto pipelines = metal_pipelines_init(c_allocator(), {}, format);
    ASSERT_TRUE(pipelines);
    EXPECT_EQ(pipelines->color_format, format);
    // A program of 0 marks a built-in that has not been linked yet.
    EXPECT_EQ(pipelines->cell_text.program, 0u);
    EXPECT_FALSE(pipelines->linked);
    EXPECT_TRUE(pipelines->custom.empty());
    ASSERT_TRUE(pipelines_build(*pipelines, BuiltInPipeline::cell_text));
    const auto text = pipelines->cell_text.program;
    EXPECT_NE(text, 0u);
    EXPECT_TRUE(pipelines->linked);
    // Linking one built-in leaves the others alone.
    EXPECT_EQ(pipelines->image.program, 0u);
    // The second call must find the linked program and keep it; a changed number would mean the
    // shaders were compiled again.
    ASSERT_TRUE(pipelines_build(*pipelines, BuiltInPipeline::cell_text));
    EXPECT_EQ(pipelines->cell_text.program, text);
    ASSERT_TRUE(pipelines_build_all(*pipelines));
    for (const gl::Pipeline* built : {&pipelines->bg_color, &pipelines->cell_bg, &pipelines->image,
                                      &pipelines->bg_image}) {
      EXPECT_NE(built->program, 0u);
    }
    pipelines_deinit(*pipelines);
    EXPECT_TRUE(pipelines->released);
    // The repeated call must return early on `released` and not delete the programs twice.
    pipelines_deinit(*pipelines);
  }
}

// In linear mode colours are decoded for blending and the sRGB target
// encodes them again: opaque colours come out as they went in, while a half
// covered glyph blends in linear light (brighter than the native midpoint).
TEST_F(MetalPipelinesTest, LinearBlendingKeepsOpaqueColoursAndBlendsInLinearLightWithOptionalCorrection) {
  // Coverage is 128 / 255, about 0.502, for red over blue. Native blends the stored values: red
  // 255 * 0.502 = 128, blue 255 * 0.498 = 127. Linear blends light and then encodes it, and sRGB
  // encoding turns 0.502 into about 188. With correction, red 174 decodes to about 0.42 of full
  // light and blue 200 to about 0.58, so the coverage was lowered to about 0.42.
  struct Case {
    BlendingMode mode;
    int half_covered_red;
    int half_covered_blue;
  };
  // The correction moves coverage back toward what the eye expects of
  // blending in gamma space.
  for (Case c : {Case{BlendingMode::native, 128, 127}, Case{BlendingMode::linear, 188, 188},
                 Case{BlendingMode::linear_corrected, 174, 200}}) {
    setup_.blending = c.mode;
    // Every texel is half covered, so the sampled position within the glyph does not matter.
    std::vector<uint8_t> atlas(36, 128);
    ASSERT_TRUE(texture_replace(grayscale_, 6, 6, atlas));
    draw(uniforms_init(setup_), {CellBg{128, 128, 128, 255}, kNoCell}, {glyph(1, {255, 0, 0, 255})});
    // Mid grey shows a missing or doubled sRGB conversion, which 0 and 255 would hide since both
    // encode to themselves.
    EXPECT_EQ(pixel(1, 1), (Bgra{128, 128, 128, 255}));
    EXPECT_NEAR(pixel(5, 1)[2], c.half_covered_red, 1) << int(c.mode);
    EXPECT_NEAR(pixel(5, 1)[0], c.half_covered_blue, 1) << int(c.mode);
  }
}

TEST_F(MetalPipelinesTest, BackgroundCellsAndAGlyph) {
  draw(uniforms_init(setup_), {kRedCell, kNoCell}, {glyph(1, {255, 255, 255, 255})});
  // Opposite corners of each cell are checked, so a shift or a wrong size by one pixel fails.
  EXPECT_EQ(pixel(0, 0), kRed);
  EXPECT_EQ(pixel(3, 3), kRed);
  EXPECT_EQ(pixel(4, 0), kWhite);  // the glyph covers cell 1 from its top-left
  EXPECT_EQ(pixel(7, 3), kWhite);
}

// Cell 1 (transparent) shows the background; padding outside the grid is
// transparent unless the edge cell extends into it.
TEST_F(MetalPipelinesTest, PaddingExtendsEdgeCellsOnlyOnRequest) {
  // With 4 pixels of padding on the left, cell 0 covers x 4 to 7 and cell 1 covers x 8 to 11; x 1
  // lies in the padding. The value 1 extends the left edge.
  setup_.width = 12;
  setup_.padding.left = 4;
  for (uint8_t extend : {uint8_t{0}, uint8_t{1}}) {
    Uniforms uniforms = uniforms_init(setup_);
    uniforms.padding_extend = extend;
    draw(uniforms, {kRedCell, kNoCell}, {});
    EXPECT_EQ(pixel(1, 1), extend ? kRed : kBlue) << int{extend};
    EXPECT_EQ(pixel(5, 1), kRed);
    EXPECT_EQ(pixel(9, 1), kBlue);
  }
}

TEST_F(MetalPipelinesTest, MinimumContrastAndTheCursorColour) {
  struct Case {
    const char* what;
    float min_contrast;
    uint8_t bools;
    bool cursor_here;
    bool wide_cursor_before;
    Bgra expected;
  };
  // 21 is the highest contrast ratio there is, that of black on white, so no colour reaches it on
  // blue and the shader falls back to the better extreme: white has about 8.6 to 1 there, black
  // about 2.4 to 1. The fourth case keeps contrast at 21 to show that the cursor text colour wins
  // over that white. A `bools` of 1 exempts a glyph from contrast, and 2 marks the cursor's own
  // glyph.
  const Case kCases[] = {
      {"contrast off keeps the colour", 1.0f, 0, false, false, Bgra{0, 0, 16, 255}},
      {"contrast 21 turns dark red on blue black or white", 21.0f, 0, false, false, kWhite},
      {"exempt glyph keeps its colour", 21.0f, 1, false, false, Bgra{0, 0, 16, 255}},
      {"cursor cell takes the cursor text colour", 21.0f, 0, true, false, kBlack},
      {"second column of a wide cursor too", 1.0f, 0, false, true, kBlack},
      {"the cursor's own glyph keeps its colour", 1.0f, 2, true, false, Bgra{0, 0, 16, 255}},
  };
  for (const Case& c : kCases) {
    Uniforms uniforms = uniforms_init(setup_);
    uniforms.min_contrast = c.min_contrast;
    uniforms.cursor_color[3] = 255;  // opaque black
    if (c.cursor_here) uniforms.cursor_pos[0] = 1, uniforms.cursor_pos[1] = 0;
    // The cursor sits in column 0 and the glyph in column 1, so only the wide flag can make the
    // glyph take the cursor text colour.
    if (c.wide_cursor_before)
      uniforms.cursor_pos[0] = 0, uniforms.cursor_pos[1] = 0, uniforms.cursor_wide = true;
    draw(uniforms, {kNoCell, kNoCell}, {glyph(1, {16, 0, 0, 255}, c.bools)});
    EXPECT_EQ(pixel(5, 1), c.expected) << c.what;
  }
}

TEST_F(MetalPipelinesTest, BackgroundImageFitNoneCentredAndRepeated) {
  const std::vector<uint8_t> red(2 * 2 * 4, 0);
  std::vector<uint8_t> rgba = red;
  // The upload is red first, so offsets 0 and 3 of each pixel make it opaque red.
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 255, rgba[i + 3] = 255;
  auto image = image_texture_init(gpu_, rgba, 2, 2);
  ASSERT_TRUE(image);
  // Fit 3 in bits 4-5 and position 4 in bits 0-3 give 0x34; repeat adds bit 6, giving 0x74.
  const uint8_t fit_none_centre = (3 << 4) | 4;
  for (bool repeat : {false, true}) {
    const BgImageInstance instance{1.0f, static_cast<uint8_t>(fit_none_centre | (repeat ? 0x40 : 0)), {}};
    draw(uniforms_init(setup_), {kNoCell, kNoCell}, {}, &*image, instance);
    // Unscaled and centred in 8 x 4, the 2 x 2 image covers x 3 to 4 and y 1 to 2. These are its
    // opposite corners; the frame's corners below turn red only when it repeats.
    EXPECT_EQ(pixel(3, 1), kRed) << repeat;
    EXPECT_EQ(pixel(4, 2), kRed) << repeat;
    EXPECT_EQ(pixel(0, 0), repeat ? kRed : kBlue) << repeat;
    EXPECT_EQ(pixel(7, 3), repeat ? kRed : kBlue) << repeat;
  }
  texture_deinit(*image);
}

// A 2 x 2 image, red on top and green below, drawn 4 x 4 into cell 1 from
// a source rectangle of the whole image, above a glyph it hides.
TEST_F(MetalPipelinesTest, ImagePlacementScalesItsSourceIntoTheCell) {
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
  auto image = image_texture_init(gpu_, rgba, 2, 2);
  ASSERT_TRUE(image);
  placement_image_ = &*image;
  // Cell (1, 0), no offset, the whole 2 x 2 source, 4 x 4 on screen. Screen rows 0 and 3 sample
  // the source at heights 0.25 and 1.75, outside the range between texel centres 0.5 and 1.5 where
  // filtering could mix red and green, so the expected colours are exact.
  placement_ = ImageInstance{{1, 0}, {0, 0}, {0, 0, 2, 2}, {4, 4}};
  draw(uniforms_init(setup_), {kNoCell, kNoCell}, {glyph(1, {255, 255, 255, 255})});
  EXPECT_EQ(pixel(4, 0), kRed);
  EXPECT_EQ(pixel(7, 0), kRed);
  EXPECT_EQ(pixel(4, 3), (Bgra{0, 255, 0, 255}));
  EXPECT_EQ(pixel(3, 0), kBlue);  // cell 0 untouched
  // The pointer borrows this test's local image, so it is cleared before the image is released.
  placement_image_ = nullptr;
  texture_deinit(*image);
}

TEST_F(MetalPipelinesTest, ColourGlyphsComeFromTheColourAtlas) {
  // Blue first, as the colour atlas stores it. Components of 0 and 255 survive the atlas's sRGB
  // decoding unchanged.
  const std::array<uint8_t, 4> green_bgra = {0, 255, 0, 255};
  ASSERT_TRUE(texture_replace(color_, 1, 1, green_bgra));
  // The white text colour must have no effect: the pixel comes out green, as the atlas has it. At
  // 1 x 1 the glyph covers only the cell's top-left pixel, and its neighbour stays blue.
  CellText emoji = glyph(0, {255, 255, 255, 255});
  emoji.atlas = CellTextAtlas::color;
  emoji.glyph_pos[0] = 0;
  emoji.glyph_pos[1] = 0;
  emoji.glyph_size[0] = 1;
  emoji.glyph_size[1] = 1;
  draw(uniforms_init(setup_), {kNoCell, kNoCell}, {emoji});
  EXPECT_EQ(pixel(0, 0), (Bgra{0, 255, 0, 255}));
  EXPECT_EQ(pixel(1, 0), kBlue);
}

// The terminal drawn into the custom state's front texture, then a custom
// shader that reads it through the state's sampler, sized by its globals,
// writing the target.
TEST_F(MetalPipelinesTest, ACustomShaderReadsTheTerminalImageAndWritesTheTarget) {
  constexpr std::string_view kInvert = R"(#version 430 core
layout(binding = 1, std140) uniform Globals { vec3 iResolution; };
layout(binding = 0) uniform sampler2D iChannel0;
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0 - texture(iChannel0, gl_FragCoord.xy / iResolution.xy).rgb, 1.0); }
)";
  const std::array<std::string_view, 1> sources = {kInvert};
  auto pipelines = metal_pipelines_init(c_allocator(), sources, PixelFormat::bgra8_unorm);
  ASSERT_TRUE(pipelines);
  ASSERT_EQ(pipelines->custom.size(), 1u);
  ASSERT_TRUE(pipelines_build(*pipelines, BuiltInPipeline::bg_color));
  auto state = custom_shader_state_init(gpu_, BlendingMode::native);
  ASSERT_TRUE(state);
  ASSERT_TRUE(custom_shader_state_resize(*state, gpu_, BlendingMode::native, 8, 4));
  auto target = render_target_init(gpu_, BlendingMode::native, 8, 4);
  auto uniforms = gpu_buffer_init(gpu_, kUniformsBufferSize);
  ASSERT_TRUE(target && uniforms);
  const Uniforms terminal = uniforms_init(setup_);
  ASSERT_TRUE(gpu_buffer_sync_items<Uniforms>(*uniforms, std::span(&terminal, 1)));
  std::array<uint8_t, 4496> globals{};
  const float resolution[3] = {8, 4, 1};
  // iResolution is the block's first member, so std140 puts it at offset 0, and its three floats
  // are all this shader reads.
  std::memcpy(globals.data(), resolution, sizeof resolution);
  ASSERT_TRUE(gpu_buffer_sync(state->uniforms, globals));

  // The first pass fills the front texture with the blue background. It has to end before the
  // second pass samples that texture.
  auto pass = gl::render_pass_begin(state->front.texture, gl::ClearColor{});
  ASSERT_TRUE(pass);
  gl::render_pass_set_pipeline(*pass, pipelines->bg_color);
  gl::render_pass_set_uniform_buffer(*pass, 1, uniforms->buffer, sizeof(Uniforms));
  gl::render_pass_draw(*pass, gl::Primitive::triangle, 3, 1);
  gl::render_pass_end(*pass);
  pass = gl::render_pass_begin(target->texture.texture, gl::ClearColor{});
  ASSERT_TRUE(pass);
  gl::render_pass_set_pipeline(*pass, pipelines->custom[0]);
  gl::render_pass_set_uniform_buffer(*pass, 1, state->uniforms.buffer, globals.size());
  gl::render_pass_set_texture(*pass, 0, state->front.texture);
  // Texture and sampler share unit 0, the binding of iChannel0.
  gl::render_pass_set_sampler(*pass, 0, state->sampler);
  gl::render_pass_draw(*pass, gl::Primitive::triangle, 3, 1);
  gl::render_pass_end(*pass);

  ASSERT_TRUE(render_target_read_back(*target));
  std::span<const uint8_t> pixels = orvane::iosurface::frame_pixels(target->surface);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // Blue inverted is red plus green, which reads back as {0, 255, 255, 255}.
    ASSERT_EQ((Bgra{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}), (Bgra{0, 255, 255, 255}))
        << i / 4;
  }
  render_target_deinit(*target);
  gpu_buffer_deinit(*uniforms);
  custom_shader_state_deinit(*state);
  pipelines_deinit(*pipelines);
}

TEST_F(MetalPipelinesTest, AFailingCustomShaderLeavesTheBuiltInsWithOneWarning) {
  constexpr std::string_view kInvert = R"(#version 430 core
layout(binding = 0) uniform sampler2D iChannel0;
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0) - texelFetch(iChannel0, ivec2(gl_FragCoord.xy), 0); }
)";
  constexpr std::string_view kBroken = "#version 430 core\nvoid main() { this is not glsl }\n";
  // Made after SetUp has run, so linking the fixture's pipelines adds no lines to the counts
  // below.
  LogCapture log;
  const auto& lines = log.lines;

  const std::array<std::string_view, 1> good = {kInvert};
  auto one = metal_pipelines_init(c_allocator(), good, PixelFormat::bgra8_unorm);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->custom.size(), 1u);
  pipelines_deinit(*one);
  // The good shader logs nothing by itself, so the lines counted later come from the broken one.
  EXPECT_TRUE(lines.empty());

  const std::array<std::string_view, 2> sources = {kInvert, kBroken};
  auto pipelines = metal_pipelines_init(c_allocator(), sources, PixelFormat::bgra8_unorm);
  ASSERT_TRUE(pipelines);
  // One broken source drops the good one before it too: custom pipelines are kept all together or
  // not at all.
  EXPECT_TRUE(pipelines->custom.empty());
  EXPECT_TRUE(pipelines_build(*pipelines, BuiltInPipeline::bg_color));
  EXPECT_NE(pipelines->bg_color.program, 0u);
  // One line from the failed pipeline, then one from the record's set-up. Linking the background
  // colour in between must add none.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].message.starts_with("opengl: opengl error=full_screen_vertex + main0: "))
      << lines[0].message;
  EXPECT_EQ(lines[1].message, "opengl: error initializing postprocess shaders err=error.OpenGLFailed");
  EXPECT_EQ(lines[0].type, macos::kLogTypeFault);  // error level
  EXPECT_EQ(lines[1].type, macos::kLogTypeError);  // warning level
  pipelines_deinit(*pipelines);
}

}  // namespace
}  // namespace plinket::renderer

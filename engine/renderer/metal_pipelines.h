// The renderer's render pipelines: five built from the embedded shader
// library (background colour, cell backgrounds, text, images, background
// image) and one per custom shader, each writing the renderer's colour
// format. The record is made by the first draw and again whenever the
// shaders go stale; each built-in is linked when a frame first needs it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/renderer/metal_pixel_format.h"
#include "platform/metal/pipeline.h"

namespace plinket::renderer {

// Record layouts of the instance streams, as the shaders read them.
inline constexpr uint32_t kCellTextInstanceSize = 32;
inline constexpr uint32_t kImageInstanceSize = 40;
inline constexpr uint32_t kBgImageInstanceSize = 8;

// The 40-byte image instance of one placement.
struct ImageInstance {
  float grid_pos[2] = {0, 0};
  float cell_offset[2] = {0, 0};
  float source_rect[4] = {0, 0, 0, 0};
  float dest_size[2] = {0, 0};
};
static_assert(sizeof(ImageInstance) == kImageInstanceSize);

// The 8-byte background-image instance: info bits 0-3 position, 4-5 fit,
// 6 repeat.
struct BgImageInstance {
  float opacity = 1;
  uint8_t info = 0;
  uint8_t padding[3] = {};
};
static_assert(sizeof(BgImageInstance) == kBgImageInstanceSize);

enum class BuiltInPipeline : uint8_t { bg_color, cell_bg, cell_text, image, bg_image };
inline constexpr size_t kBuiltInPipelines = 5;

struct Pipelines {
  PixelFormat color_format = PixelFormat::bgra8_unorm;
  // Built-ins that failed to link, not tried again; a linked one has its
  // program.
  std::array<bool, kBuiltInPipelines> failed{};
  // A built-in was linked since the caller last cleared this.
  bool linked = false;
  orvane::metal::Pipeline bg_color;
  orvane::metal::Pipeline cell_bg;
  orvane::metal::Pipeline cell_text;
  orvane::metal::Pipeline image;
  orvane::metal::Pipeline bg_image;
  std::span<orvane::metal::Pipeline> custom;  // from `allocator`
  Allocator allocator;
  bool released = false;
};

struct PipelineAttachment {
  PixelFormat pixel_format = PixelFormat::bgra8_unorm;
  bool blending = false;
};

// One pipeline from two functions of a library (the built-in one when
// `fragment_source` is empty). OpenGLFailed, with "opengl error=" and the
// driver's messages logged, when a stage does not compile or link or a name
// is not in the library.
Result<orvane::metal::Pipeline> render_pipeline_init(std::string_view vertex_function,
                                                     std::string_view fragment_function,
                                                     std::string_view fragment_source,
                                                     const orvane::metal::VertexLayout* layout,
                                                     PipelineAttachment attachment);

// The record with one pipeline per custom fragment source (GLSL whose entry
// point is main) and no built-in linked yet. A custom failure is logged
// ("error initializing postprocess shaders err=") and leaves the record
// with no custom pipelines. Runs with the device's context current.
Result<Pipelines> metal_pipelines_init(const Allocator& allocator,
                                       std::span<const std::string_view> custom_sources,
                                       PixelFormat pixel_format);
// Links built-in `which` unless it is: the driver compiles the shaders of
// a pass (the images', the background image's) only once a frame draws
// it. OpenGLFailed, logged once, when it does not link. With the device's
// context current.
Result<void> pipelines_build(Pipelines& pipelines, BuiltInPipeline which);
// Every built-in now, in order; the first failure is returned.
Result<void> pipelines_build_all(Pipelines& pipelines);
// Releases everything once; a second call does nothing.
void pipelines_deinit(Pipelines& pipelines);

}  // namespace plinket::renderer

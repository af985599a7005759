/*
 * Builds the renderer's pipelines from shader sources and keeps them in one Pipelines record.
 * metal_pipelines_init builds the custom ones at once, while the built-in ones are rows of a
 * table, built on request by pipelines_build or together by pipelines_build_all. Both kinds go
 * through render_pipeline_init, which finds library sources by function name. A built-in that
 * fails is remembered and not tried again.
 */
#include "engine/renderer/metal_pipelines.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/renderer/cell_contents.h"
#include "engine/renderer/metal_log.h"
#include "engine/renderer/metal_shader_library.h"

namespace plinket::renderer {
namespace {

namespace gl = orvane::metal;

// The layouts below describe this struct to the GPU by byte offsets and a stride, so a change of
// its size has to stop the build.
static_assert(sizeof(CellText) == kCellTextInstanceSize);
static_assert(sizeof(CellBg) == 4);

// Each row holds an attribute's location, format and byte offset. offsetof follows a field that
// moves, but the format must be kept in step with the field's type by hand, and the location with
// the shader's input.
constexpr std::array<gl::VertexAttribute, 7> kCellTextAttributes = {{
    {0, gl::VertexFormat::uint2, offsetof(CellText, glyph_pos)},
    {1, gl::VertexFormat::uint2, offsetof(CellText, glyph_size)},
    {2, gl::VertexFormat::short2, offsetof(CellText, bearings)},
    {3, gl::VertexFormat::ushort2, offsetof(CellText, grid_pos)},
    {4, gl::VertexFormat::uchar4, offsetof(CellText, color)},
    {5, gl::VertexFormat::uchar, offsetof(CellText, atlas)},
    {6, gl::VertexFormat::uchar, offsetof(CellText, bools)},
}};

constexpr std::array<gl::VertexAttribute, 4> kImageAttributes = {{
    {0, gl::VertexFormat::float2, offsetof(ImageInstance, grid_pos)},
    {1, gl::VertexFormat::float2, offsetof(ImageInstance, cell_offset)},
    {2, gl::VertexFormat::float4, offsetof(ImageInstance, source_rect)},
    {3, gl::VertexFormat::float2, offsetof(ImageInstance, dest_size)},
}};

constexpr std::array<gl::VertexAttribute, 2> kBgImageAttributes = {{
    {0, gl::VertexFormat::float1, offsetof(BgImageInstance, opacity)},
    {1, gl::VertexFormat::uchar, offsetof(BgImageInstance, info)},
}};

// A layout joins an attribute table with the stride, the bytes from one instance to the next. The
// built-in table points at these constants.
constexpr gl::VertexLayout kCellTextLayout{kCellTextAttributes, kCellTextInstanceSize};
constexpr gl::VertexLayout kImageLayout{kImageAttributes, kImageInstanceSize};
constexpr gl::VertexLayout kBgImageLayout{kBgImageAttributes, kBgImageInstanceSize};

// One row of the built-in table. `field` is a pointer to member, so the same code can reach any
// built-in pipeline of a record. A null `layout` means that the vertex function takes no
// attributes.
struct BuiltIn {
  BuiltInPipeline which;
  gl::Pipeline Pipelines::*field;
  std::string_view vertex;
  std::string_view fragment;
  const gl::VertexLayout* layout;
  bool blending;
};

// In the order of BuiltInPipeline.
constexpr std::array<BuiltIn, kBuiltInPipelines> kBuiltIns = {{
    {BuiltInPipeline::bg_color, &Pipelines::bg_color, "full_screen_vertex", "bg_color_fragment", nullptr, false},
    {BuiltInPipeline::cell_bg, &Pipelines::cell_bg, "full_screen_vertex", "cell_bg_fragment", nullptr, true},
    {BuiltInPipeline::cell_text, &Pipelines::cell_text, "cell_text_vertex", "cell_text_fragment", &kCellTextLayout,
     true},
    {BuiltInPipeline::image, &Pipelines::image, "image_vertex", "image_fragment", &kImageLayout, true},
    {BuiltInPipeline::bg_image, &Pipelines::bg_image, "bg_image_vertex", "bg_image_fragment", &kBgImageLayout,
     true},
}};
// pipelines_build uses the enum value as an index into the table, so a row out of order would
// build the wrong pipeline. The check turns that into a compile error.
static_assert([] {
  for (size_t i = 0; i < kBuiltIns.size(); ++i) {
    if (size_t(kBuiltIns[i].which) != i) return false;
  }
  return true;
}());

// Logs a name the library lacks, so callers only pass the error on.
Result<std::string_view> library_source(std::string_view function) {
  std::optional<std::string_view> source = metal_shader_source(function);
  if (!source) {
    log_error(kMetalScope, "opengl error=no function {} in the shader library", function);
    return fail(Error::OpenGLFailed);
  }
  return *source;
}

void release_built_ins(Pipelines& pipelines) {
  for (const BuiltIn& built_in : kBuiltIns) gl::pipeline_release(pipelines.*built_in.field);
}

// `count` is the number of leading entries that hold a built pipeline, which can be less than the
// array's length; the array is freed whole. Emptying the span means a later pipelines_deinit finds
// no custom pipelines to release again.
void release_custom(Pipelines& pipelines, size_t count) {
  for (size_t i = 0; i < count; ++i) gl::pipeline_release(pipelines.custom[i]);
  pipelines.allocator.free_array(pipelines.custom);
  pipelines.custom = {};
}

Result<void> build_custom(Pipelines& pipelines, std::span<const std::string_view> sources) {
  // Leaving early for no shaders also means that an empty span after the allocation can only be a
  // failure.
  if (sources.empty()) return {};
  pipelines.custom = pipelines.allocator.alloc_array<gl::Pipeline>(sources.size());
  if (pipelines.custom.empty()) return fail(Error::OutOfMemory);
  for (size_t i = 0; i < sources.size(); ++i) {
    // The pass covers the screen without vertex attributes and replaces what is there, hence no
    // layout and no blending.
    auto pipeline = render_pipeline_init("full_screen_vertex", "main0", sources[i], nullptr,
                                         {pipelines.color_format, false});
    if (!pipeline) {
      // All or nothing: if the third shader fails, i is 2, so pipelines 0 and 1 are released and
      // the array is freed.
      release_custom(pipelines, i);
      return fail(pipeline.error());
    }
    pipelines.custom[i] = *pipeline;
  }
  return {};
}

}  // namespace

Result<gl::Pipeline> render_pipeline_init(std::string_view vertex_function,
                                          std::string_view fragment_function,
                                          std::string_view fragment_source, const gl::VertexLayout* layout,
                                          PipelineAttachment attachment) {
  auto vertex = library_source(vertex_function);
  if (!vertex) return fail(vertex.error());
  // An empty source asks for the library's fragment function of that name. With a source given, as
  // for custom shaders, the name serves only the log line below.
  if (fragment_source.empty()) {
    auto fragment = library_source(fragment_function);
    if (!fragment) return fail(fragment.error());
    fragment_source = *fragment;
  }
  gl::PipelineDescriptor descriptor{*vertex, fragment_source, std::nullopt, attachment.blending};
  if (layout != nullptr) descriptor.layout = *layout;
  std::string log;
  std::optional<gl::Pipeline> pipeline = gl::pipeline_create(descriptor, &log);
  if (!pipeline) {
    log_error(kMetalScope, "opengl error={} + {}: {}", vertex_function, fragment_function, log);
    return fail(Error::OpenGLFailed);
  }
  return *pipeline;
}

Result<Pipelines> metal_pipelines_init(const Allocator& allocator,
                                       std::span<const std::string_view> custom_sources,
                                       PixelFormat pixel_format) {
  Pipelines pipelines{.color_format = pixel_format, .allocator = allocator};
  // A failure is logged and not returned. By then `custom` is empty again, so the caller gets a
  // record that can still build its built-in pipelines.
  if (auto custom = build_custom(pipelines, custom_sources); !custom) {
    log_warn(kMetalScope, "error initializing postprocess shaders err={}", custom.error());
  }
  return pipelines;
}

Result<void> pipelines_build(Pipelines& pipelines, BuiltInPipeline which) {
  const auto index = size_t(which);
  const BuiltIn& built_in = kBuiltIns[index];
  // OpenGL never names a program 0, so any other value marks a pipeline that is already built, and
  // asking again costs only this test.
  if ((pipelines.*built_in.field).program != 0) return {};
  // Later requests fail at once, without compiling the same sources and logging the same error
  // again.
  if (pipelines.failed[index]) return fail(Error::OpenGLFailed);
  auto pipeline = render_pipeline_init(built_in.vertex, built_in.fragment, {}, built_in.layout,
                                       {pipelines.color_format, built_in.blending});
  if (!pipeline) {
    pipelines.failed[index] = true;
    return fail(pipeline.error());
  }
  pipelines.*built_in.field = *pipeline;
  pipelines.linked = true;
  return {};
}

Result<void> pipelines_build_all(Pipelines& pipelines) {
  for (const BuiltIn& built_in : kBuiltIns) {
    // Stops at the first failure and keeps the pipelines built before it. A repeated call passes
    // over those and ends at the remembered failure.
    if (auto built = pipelines_build(pipelines, built_in.which); !built) return built;
  }
  return {};
}

void pipelines_deinit(Pipelines& pipelines) {
  // A second call does nothing, so the pipelines are released only once.
  if (pipelines.released) return;
  release_built_ins(pipelines);
  release_custom(pipelines, pipelines.custom.size());
  pipelines.released = true;
}

}  // namespace plinket::renderer

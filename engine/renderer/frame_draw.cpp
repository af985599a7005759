// renderer_draw_frame in its steps. On the OpenGL layer a commit is a fence
// after the frame's commands; a frame completes when its fence has
// signalled, and the completion runs on the drawing thread, which has the
// context current for the read-back into the frame. The wait for the fence
// comes before, outside the drawing scope, where the fence allows it.
#include "engine/renderer/frame_draw.h"


#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "engine/base/log.h"
#include "engine/renderer/custom_shader_load.h"
#include "engine/renderer/metal_atlas.h"
#include "engine/renderer/metal_uniforms.h"
#include "engine/renderer/renderer_trim.h"
#include "engine/runtime/surface_message.h"
#include "platform/metal/device.h"

namespace plinket::renderer {

namespace gl = orvane::metal;
namespace iosurface = orvane::iosurface;

namespace {

constexpr std::string_view kScope = "generic_renderer";
// How long one frame's GPU work may take before it counts as failed.
constexpr uint64_t kFrameWaitNs = 2'000'000'000;

BlendingMode blending_of(const Renderer& renderer) {
  return static_cast<BlendingMode>(renderer.config->alpha_blending);
}

void post_surface_report(Renderer& renderer) {
  if (!renderer.marks.scrollbar_pending || renderer.app.mailbox == nullptr) return;
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::scrollbar;
  message.scrollbar = {renderer.scrollbar.total, renderer.scrollbar.offset, renderer.scrollbar.len};
  if (runtime::app_mailbox_push_surface_message(renderer.app, message, kPushInstant) != 0) {
    renderer.marks.scrollbar_pending = false;
  }
}

void post_health(Renderer& renderer, bool unhealthy) {
  if (renderer.app.mailbox == nullptr) return;
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::renderer_health;
  message.health = unhealthy ? 1 : 0;
  runtime::app_mailbox_push_surface_message(renderer.app, message, kPushForever);
}

void release_pipelines(FrameDraw& draw) {
  if (draw.pipelines) pipelines_deinit(*draw.pipelines);
  draw.pipelines.reset();
}

// Step 8. A failed load draws without custom shaders.
Result<void> build_pipelines(FrameDraw& draw, Renderer& renderer) {
  renderer.marks.shaders_stale = false;
  release_pipelines(draw);
  CustomShaders shaders{.allocator = draw.allocator};
  if (auto loaded = custom_shaders_load(draw.allocator, renderer.config->custom_shaders.span()); loaded) {
    shaders = *loaded;
  } else {
    log_warn(kScope, "error loading custom shaders err={}", loaded.error());
  }
  std::span<std::string_view> views = custom_shaders_views(shaders, draw.allocator);
  draw.blending = blending_of(renderer);
  auto pipelines = metal_pipelines_init(draw.allocator, views, blending_color_pixel_format(draw.blending));
  draw.allocator.free_array(views);
  custom_shaders_deinit(shaders);
  if (!pipelines) {
    renderer.marks.custom_shaders_present = false;
    return fail(pipelines.error());
  }
  draw.pipelines = *pipelines;
  draw.built_since_frame = true;
  renderer.marks.blocks_freed = true;
  renderer.marks.custom_shaders_present = !draw.pipelines->custom.empty();
  return {};
}

// By the first frame after a build the driver has made its shader variants
// too: the compiler's own memory is no longer needed.
void release_compiler(FrameDraw& draw) {
  draw.built_since_frame = false;
  if (draw.pipelines) draw.pipelines->linked = false;
  gl::pipeline_compiler_release();
}

// Steps 9 and 10, and a target the view still holds is replaced rather than
// drawn over.
Result<void> prepare_slot(FrameDraw& draw, Renderer& renderer, FrameState& slot, uint32_t width,
                          uint32_t height) {
  if (renderer.marks.custom_shaders_present && !slot.custom) {
    auto custom = custom_shader_state_init(draw.device, draw.blending);
    if (!custom) return fail(custom.error());
    slot.custom = std::move(*custom);
    if (auto sized = custom_shader_state_resize(*slot.custom, draw.device, draw.blending, width, height);
        !sized) {
      return sized;
    }
  } else if (!renderer.marks.custom_shaders_present && slot.custom) {
    custom_shader_state_deinit(*slot.custom);
    slot.custom.reset();
  }
  draw.width = width;
  draw.height = height;
  const bool held = slot.target.surface != nullptr && iosurface::frame_retain_count(slot.target.surface) > 1;
  if (slot.target.width == width && slot.target.height == height &&
      slot.target_generation == renderer.pipeline_generation && !held) {
    return {};
  }
  CustomShaderState* custom = slot.custom ? &*slot.custom : nullptr;
  if (auto resized = render_target_resize(slot.target, custom, draw.device, draw.blending, width, height);
      !resized) {
    return resized;
  }
  renderer.marks.blocks_freed = true;
  slot.target_generation = renderer.pipeline_generation;
  return {};
}

Uniforms frame_uniforms(const FrameDraw& draw, const Renderer& renderer) {
  const RendererUniforms& from = renderer.uniforms;
  const runtime::SurfaceSize& size = renderer.size;
  UniformsSetup setup{.width = draw.width,
                      .height = draw.height,
                      .cell_width = from.cell_size[0],
                      .cell_height = from.cell_size[1],
                      .padding = {size.padding_top, size.padding_right, size.padding_bottom, size.padding_left},
                      .min_contrast = from.min_contrast,
                      .use_display_p3 = from.use_display_p3,
                      .blending = draw.blending};
  if (draw.cells != nullptr) {
    setup.columns = draw.cells->contents.columns;
    setup.rows = draw.cells->contents.rows;
  }
  Uniforms uniforms = uniforms_init(setup);
  std::copy(from.bg_color.begin(), from.bg_color.end(), uniforms.bg_color);
  uniforms.padding_extend = from.padding_extend;
  uniforms.use_linear_blending = from.use_linear_blending;
  uniforms.use_linear_correction = from.use_linear_correction;
  if (draw.cells != nullptr) {
    const CellUniforms& cells = draw.cells->uniforms;
    uniforms.cursor_pos[0] = cells.cursor_pos[0];
    uniforms.cursor_pos[1] = cells.cursor_pos[1];
    std::copy(std::begin(cells.cursor_color), std::end(cells.cursor_color), uniforms.cursor_color);
    uniforms.cursor_wide = cells.cursor_wide;
  }
  return uniforms;
}

// Every text list in drawing order, one after the other, through a scratch
// array kept across frames so that a steady screen allocates nothing.
Result<uint32_t> sync_text(FrameDraw& draw, FrameState& slot, const CellContents& contents) {
  const size_t count = cell_contents_text_count(contents);
  if (count == 0) return 0u;
  if (draw.text_scratch.size() < count) {
    std::span<CellText> bigger = draw.allocator.alloc_array<CellText>(count * 2);
    if (bigger.empty()) return fail(Error::OutOfMemory);
    draw.allocator.free_array(draw.text_scratch);
    draw.text_scratch = bigger;
  }
  size_t at = 0;
  for (size_t i = 0; i < cell_contents_list_count(contents); ++i) {
    std::span<const CellText> list = contents.text[i].span();
    std::copy(list.begin(), list.end(), draw.text_scratch.begin() + static_cast<ptrdiff_t>(at));
    at += list.size();
  }
  std::span<const CellText> all = draw.text_scratch.first(count);
  if (auto synced = gpu_buffer_sync_items<CellText>(slot.text, all); !synced) return fail(synced.error());
  return static_cast<uint32_t>(count);
}

Result<void> sync_atlas(FrameDraw& draw, const font::Atlas& atlas, GpuTexture& texture, uint64_t& uploaded) {
  const uint64_t modified = atlas.modified.load(std::memory_order_acquire);
  // An atlas still all zero (the colour atlas of a screen without emoji)
  // samples as the chain's 1 x 1 texture does; copied, it would hold a
  // texture of the atlas's size (1 MiB for colour).
  if (modified <= uploaded || modified == font::kAtlasUnwritten) return {};
  uploaded = modified;
  return atlas_texture_sync(draw.device, atlas, texture);
}

// Steps 13 to 16; the number of text instances.
Result<uint32_t> sync_slot(FrameDraw& draw, Renderer& renderer, FrameState& slot) {
  if (renderer.marks.custom_shaders_present) {
    globals_update(draw.globals, draw.clock, renderer,
                   GlobalsFrame{draw.width, draw.height, renderer_uptime_ns(),
                                draw.cells != nullptr ? &draw.cells->contents : nullptr});
  }
  const Uniforms uniforms = frame_uniforms(draw, renderer);
  if (auto synced = gpu_buffer_sync_items<Uniforms>(slot.uniforms, std::span(&uniforms, 1)); !synced) {
    return fail(synced.error());
  }
  uint32_t text_count = 0;
  if (draw.cells != nullptr && draw.cells->contents.bg != nullptr) {
    const CellContents& contents = draw.cells->contents;
    std::span<const CellBg> bg(contents.bg, cell_contents_bg_count(contents));
    if (auto synced = gpu_buffer_sync_items<CellBg>(slot.cell_bg, bg); !synced) return fail(synced.error());
    auto text = sync_text(draw, slot, contents);
    if (!text) return fail(text.error());
    text_count = *text;
  }
  if (slot.bg_image_version != renderer.background_image.version) {
    BgImageInstance instance{.opacity = renderer.background_image.opacity,
                             .info = renderer.background_image.packed};
    if (auto synced = gpu_buffer_sync_items<BgImageInstance>(slot.bg_image, std::span(&instance, 1)); !synced) {
      return fail(synced.error());
    }
    slot.bg_image_version = renderer.background_image.version;
  }
  if (renderer.font_grid != nullptr) {
    font::SharedGrid& grid = *renderer.font_grid;
    std::shared_lock lock(grid.lock);
    SwapChain& chain = draw.chain;
    if (auto synced = sync_atlas(draw, grid.atlas_grayscale, chain.grayscale, chain.grayscale_modified); !synced)
      return fail(synced.error());
    if (auto synced = sync_atlas(draw, grid.atlas_color, chain.color, chain.color_modified); !synced)
      return fail(synced.error());
  }
  return text_count;
}

void draw_placements(FrameDraw& draw, Renderer& renderer, gl::RenderPass& pass, uint8_t layer) {
  if (draw.images.draw_placements == nullptr) return;
  draw.images.draw_placements(draw.images.ctx, renderer, *draw.pipelines, pass, layer);
}

void bind_cells(gl::RenderPass& pass, const FrameState& slot) {
  gl::render_pass_set_uniform_buffer(pass, 1, slot.uniforms.buffer, sizeof(Uniforms));
  gl::render_pass_set_storage_buffer(pass, 2, slot.cell_bg.buffer, slot.cell_bg.buffer.length);
}

// Where the background is a colour painted without blending in the
// target's own encoding, clearing to it writes the same pixels at a
// fraction of a full-screen pass's cost on a software rasterizer.
std::optional<gl::ClearColor> background_clear(const Renderer& renderer, BackgroundState background) {
  if (background != BackgroundState::none || renderer.uniforms.use_linear_blending) return std::nullopt;
  const std::array<uint8_t, 4>& bg = renderer.uniforms.bg_color;
  // In single precision, as the pass computes it.
  const float alpha = float(bg[3]) / 255.0f;
  return gl::ClearColor{float(bg[0]) / 255.0f * alpha, float(bg[1]) / 255.0f * alpha,
                        float(bg[2]) / 255.0f * alpha, alpha};
}

// A pass over cells whose backgrounds are all transparent blends nothing.
bool draws_cell_backgrounds(const FrameDraw& draw) {
  if (draw.cells == nullptr || draw.cells->contents.bg == nullptr) return true;
  const CellContents& contents = draw.cells->contents;
  std::span<const CellBg> bg(contents.bg, cell_contents_bg_count(contents));
  return std::any_of(bg.begin(), bg.end(), [](const CellBg& cell) { return cell.a != 0; });
}

void draw_background(FrameDraw& draw, gl::RenderPass& pass, const FrameState& slot, BackgroundState background,
                     const gl::Texture* image) {
  if (background == BackgroundState::none) {
    gl::render_pass_set_pipeline(pass, draw.pipelines->bg_color);
    bind_cells(pass, slot);
    gl::render_pass_draw(pass, gl::Primitive::triangle, 3, 1);
  } else if (background == BackgroundState::ready && image != nullptr) {
    gl::render_pass_set_pipeline(pass, draw.pipelines->bg_image);
    gl::render_pass_set_vertex_buffer(pass, slot.bg_image.buffer, 0);
    bind_cells(pass, slot);
    gl::render_pass_set_texture(pass, 0, *image);
    gl::render_pass_draw(pass, gl::Primitive::triangle, 3, 1);
  }
}

// The text records to draw, as ranges of the lists end to end: all of them,
// or over pixel rows alone, the cursor's lists and the screen rows whose
// quads reach those rows (in drawing order, which the ranges keep).
struct TextRange {
  uint32_t first = 0;
  uint32_t count = 0;
};
struct TextRanges {
  TextRange ranges[3];
  size_t size = 0;
};

TextRanges text_ranges(const FrameDraw& draw, uint32_t text_count, std::optional<gl::TargetRows> rows) {
  const FrameRows& next = draw.next_rows;
  const CellContents& contents = draw.cells->contents;
  if (!rows || !next.known || next.rows.size() != contents.rows) return {{{0, text_count}}, 1};
  const auto list_size = [&](size_t list) { return uint32_t(contents.text[list].count); };
  size_t first = contents.rows, last = 0;
  for (size_t y = 0; y < next.rows.size(); ++y) {
    if (next.rows[y].bottom <= rows->top || next.rows[y].top >= rows->bottom) continue;
    first = std::min(first, y);
    last = y;
  }
  TextRanges out;
  const uint32_t behind = list_size(kCellListCursorBehind);
  out.ranges[out.size++] = {0, behind};
  uint32_t at = behind;
  for (size_t y = 0; y < first && y < contents.rows; ++y) at += list_size(cell_contents_row_list(uint16_t(y)));
  uint32_t count = 0;
  for (size_t y = first; y <= last && first < contents.rows; ++y) count += list_size(cell_contents_row_list(uint16_t(y)));
  out.ranges[out.size++] = {at, count};
  const uint32_t front = list_size(cell_contents_cursor_front_list(contents));
  out.ranges[out.size++] = {text_count - front, front};
  return out;
}

// The built-ins the main pass is about to draw with, before it begins.
Result<void> build_for_pass(Pipelines& pipelines, bool cleared, BackgroundState background, bool image,
                            bool cell_backgrounds, bool text) {
  const bool bg_color = !cleared && background == BackgroundState::none;
  const bool bg_image = !cleared && background == BackgroundState::ready && image;
  const std::pair<bool, BuiltInPipeline> needed[] = {{bg_color, BuiltInPipeline::bg_color},
                                                     {bg_image, BuiltInPipeline::bg_image},
                                                     {cell_backgrounds, BuiltInPipeline::cell_bg},
                                                     {text, BuiltInPipeline::cell_text}};
  for (const auto& [wanted, which] : needed) {
    if (!wanted) continue;
    if (auto built = pipelines_build(pipelines, which); !built) return built;
  }
  return {};
}

// Steps 18 and 19, over every row or those alone.
Result<void> encode_main_pass(FrameDraw& draw, Renderer& renderer, FrameState& slot, uint32_t text_count,
                              std::optional<gl::TargetRows> rows) {
  gl::Texture& attachment = slot.custom ? slot.custom->front.texture : slot.target.texture.texture;
  const gl::Texture* image = nullptr;
  BackgroundState background = BackgroundState::none;
  if (draw.images.background != nullptr) background = draw.images.background(draw.images.ctx, renderer, &image);
  const std::optional<gl::ClearColor> clear = background_clear(renderer, background);
  const bool cell_backgrounds = draws_cell_backgrounds(draw);
  if (auto built = build_for_pass(*draw.pipelines, clear.has_value(), background, image != nullptr,
                                  cell_backgrounds, text_count > 0);
      !built) {
    return built;
  }
  // The plain background pass writes every pixel without blending, so
  // nothing is cleared under it: a clear limited to the changed rows costs
  // a software rasterizer a drawn quad of its own.
  std::optional<gl::ClearColor> cleared = clear.value_or(gl::ClearColor{});
  if (!clear && background == BackgroundState::none) cleared.reset();
  auto pass = gl::render_pass_begin(attachment, cleared, rows);
  if (!pass) return fail(Error::OpenGLFailed);
  // Bound before anything is drawn: image placements below the cell
  // backgrounds read the uniforms too, also when no background is drawn.
  bind_cells(*pass, slot);
  if (!clear) draw_background(draw, *pass, slot, background, image);
  draw_placements(draw, renderer, *pass, 0);
  if (cell_backgrounds) {
    gl::render_pass_set_pipeline(*pass, draw.pipelines->cell_bg);
    bind_cells(*pass, slot);
    gl::render_pass_draw(*pass, gl::Primitive::triangle, 3, 1);
  }
  draw_placements(draw, renderer, *pass, 1);
  if (text_count > 0) {
    gl::render_pass_set_pipeline(*pass, draw.pipelines->cell_text);
    gl::render_pass_set_vertex_buffer(*pass, slot.text.buffer, 0);
    bind_cells(*pass, slot);
    gl::render_pass_set_texture(*pass, 0, draw.chain.grayscale.texture);
    gl::render_pass_set_texture(*pass, 1, draw.chain.color.texture);
    const TextRanges ranges = text_ranges(draw, text_count, rows);
    for (size_t i = 0; i < ranges.size; ++i) {
      gl::render_pass_draw(*pass, gl::Primitive::triangle_strip, 4, ranges.ranges[i].count, ranges.ranges[i].first);
    }
  }
  draw_placements(draw, renderer, *pass, 2);
  if (draw.images.overlay != nullptr && draw.images.overlay(draw.images.ctx, renderer)) {
    draw_placements(draw, renderer, *pass, 3);
  }
  gl::render_pass_end(*pass);
  return {};
}

// Step 20: each shader reads its predecessor's output; the last writes the
// target.
Result<void> encode_custom_passes(FrameDraw& draw, FrameState& slot) {
  CustomShaderState& custom = *slot.custom;
  if (auto synced = gpu_buffer_sync_items<Globals>(custom.uniforms, std::span(&draw.globals, 1)); !synced) {
    return synced;
  }
  std::span<const gl::Pipeline> shaders = draw.pipelines->custom;
  for (size_t i = 0; i < shaders.size(); ++i) {
    const bool last = i + 1 == shaders.size();
    gl::Texture& attachment = last ? slot.target.texture.texture : custom.back.texture;
    auto pass = gl::render_pass_begin(attachment, gl::ClearColor{});
    if (!pass) return fail(Error::OpenGLFailed);
    gl::render_pass_set_pipeline(*pass, shaders[i]);
    gl::render_pass_set_uniform_buffer(*pass, 1, custom.uniforms.buffer, sizeof(Globals));
    gl::render_pass_set_texture(*pass, 0, custom.front.texture);
    gl::render_pass_set_sampler(*pass, 0, custom.sampler);
    gl::render_pass_draw(*pass, gl::Primitive::triangle, 3, 1);
    gl::render_pass_end(*pass);
    std::swap(custom.front, custom.back);
  }
  return {};
}

FrameRows& rows_of(FrameDraw& draw, const FrameState& slot) { return draw.slot_rows[&slot - draw.chain.slots]; }

// The pixel rows where a frame whose rows are `next` differs from one whose
// rows are `held`: none where all of them (rows not known, a new target).
std::optional<gl::TargetRows> rows_to_draw(const FrameRows& held, const FrameRows& next, uint32_t height) {
  const std::optional<PixelRows> band = frame_rows_damage(held, next);
  if (!band) return std::nullopt;
  return gl::TargetRows{std::min(band->top, height), std::min(std::max(band->bottom, band->top), height)};
}

// The size the renderer's frames are made for, in pixels.
LayerGeometry geometry_of(const Renderer& renderer) {
  return {static_cast<double>(renderer.size.screen_width), static_cast<double>(renderer.size.screen_height), 1};
}

// Hands the slot's frame to the layer, saying where it differs from the
// frame shown before when the rows of both are known.
void show(FrameDraw& draw, Renderer& renderer, FrameState& slot, bool synchronous) {
  iosurface::Frame* frame = slot.target.surface;
  const FrameRows& rows = rows_of(draw, slot);
  iosurface::FrameDamage damage;
  if (draw.presented_serial != 0) {
    if (const auto band = rows_to_draw(draw.presented_rows, rows, slot.target.height)) {
      damage = {draw.presented_serial, band->top, band->bottom};
    }
  }
  iosurface::frame_set_damage(frame, damage);
  if (synchronous) {
    frame_layer_set_contents(draw.layer, frame);
  } else if (!frame_layer_present(draw.layer, frame, geometry_of(renderer))) {
    return;
  }
  const uint64_t serial = iosurface::frame_serial(frame);
  if (serial != draw.presented_serial) draw.presented_before_serial = draw.presented_serial;
  draw.presented_serial = serial;
  (void)frame_rows_copy(draw.presented_rows, draw.allocator, rows);
}

void forget_frames_rows(FrameDraw& draw) {
  for (FrameRows& rows : draw.slot_rows) rows.known = false;
  draw.spare_rows.known = false;
  draw.presented_rows.known = false;
  draw.presented_serial = 0;
  draw.presented_before_serial = 0;
}

// With no drawing scope held: a frame's GPU work (a full screen of a
// flooding terminal, milliseconds on a software rasterizer) then leaves
// the one context free for every other renderer until it is read back.
void wait_unlocked(FrameState& slot) {
  if (!slot.in_flight || slot.in_flight->waited || !gl::fence_waits_anywhere(slot.in_flight->fence)) return;
  slot.in_flight->waited = gl::fence_wait(slot.in_flight->fence, kFrameWaitNs);
}

void complete_slot(FrameDraw& draw, Renderer& renderer, FrameState& slot, bool synchronous, bool gl_failed) {
  const gl::FenceStatus status =
      slot.in_flight->waited ? *slot.in_flight->waited : gl::fence_wait(slot.in_flight->fence, kFrameWaitNs);
  frame_completed(draw, renderer, slot, synchronous, gl_failed || status != gl::FenceStatus::completed);
}

void complete_one(FrameDraw& draw, Renderer& renderer, FrameState& slot) {
  complete_slot(draw, renderer, slot, false, false);
}

// Step 7: a slot whose frame has completed; the oldest frame in flight is
// completed first when none is free.
FrameState& take_slot(FrameDraw& draw, Renderer& renderer) {
  while (!frame_semaphore_try_wait(draw.chain)) {
    FrameState* oldest = swap_chain_oldest_in_flight(draw.chain);
    if (oldest == nullptr) {
      frame_semaphore_wait(draw.chain);
      break;
    }
    complete_one(draw, renderer, *oldest);
  }
  return swap_chain_take_slot(draw.chain);
}

// Steps 8 to 21 on a slot already taken, up to the commit; whether the GL
// raised an error.
Result<bool> draw_slot(FrameDraw& draw, Renderer& renderer, FrameState& slot) {
  if (renderer.marks.shaders_stale || !draw.pipelines) {
    if (auto built = build_pipelines(draw, renderer); !built) return fail(built.error());
  }
  const uint32_t max = draw.device.max_texture_size;
  const uint32_t width = std::min(renderer.size.screen_width, max);
  const uint32_t height = std::min(renderer.size.screen_height, max);
  FrameRows& held = rows_of(draw, slot);
  const iosurface::Frame* before = slot.target.surface;
  if (auto prepared = prepare_slot(draw, renderer, slot, width, height); !prepared)
    return fail(prepared.error());
  if (auto claimed = render_target_claim(slot.target, draw.device, draw.blending); !claimed)
    return fail(claimed.error());
  // A new target holds nothing drawn.
  if (slot.target.surface != before) held.known = false;
  auto lent = render_target_reclaim_texture(slot.target, draw.device, draw.blending, draw.chain.spare);
  if (!lent) return fail(lent.error());
  // The texture holds the frame where the two are one, the frame drawn last
  // where it is the texture lent from slot to slot, nothing where it is new;
  // the frame read back holds the slot's own last frame.
  const FrameRows* texture = slot.target.shared ? &held : *lent ? &draw.spare_rows : nullptr;
  slot.drawn_rows = texture != nullptr ? rows_to_draw(*texture, draw.next_rows, height) : std::nullopt;
  slot.read_rows = rows_to_draw(held, draw.next_rows, height);
  held.known = false;
  if (*lent) draw.spare_rows.known = false;
  if (draw.images.upload != nullptr) draw.images.upload(draw.images.ctx, renderer, draw.device);
  if (draw.images.upload_background != nullptr) {
    if (auto uploaded = draw.images.upload_background(draw.images.ctx, renderer, draw.device); !uploaded)
      return fail(uploaded.error());
  }
  auto text_count = sync_slot(draw, renderer, slot);
  if (!text_count) return fail(text_count.error());
  if (auto encoded = encode_main_pass(draw, renderer, slot, *text_count, slot.drawn_rows); !encoded)
    return fail(encoded.error());
  if (slot.custom) {
    if (auto encoded = encode_custom_passes(draw, slot); !encoded) return fail(encoded.error());
  }
  (void)frame_rows_copy(held, draw.allocator, draw.next_rows);
  const bool gl_failed = gl::device_take_error(draw.device.device) != 0;
  slot.in_flight = FrameInFlight{gl::fence_insert(), ++draw.chain.submitted};
  return gl_failed;
}

void complete_all(FrameDraw& draw, Renderer& renderer) {
  while (FrameState* oldest = swap_chain_oldest_in_flight(draw.chain)) complete_one(draw, renderer, *oldest);
}

bool deadline_pending(const Renderer& renderer) { return renderer.animation_deadline.has_value(); }

template <typename T>
uint64_t bytes_key(uint64_t seed, std::span<const T> items) {
  const std::string_view bytes(reinterpret_cast<const char*>(items.data()), items.size_bytes());
  return (seed ^ std::hash<std::string_view>{}(bytes)) * 0x9e3779b97f4a7c15ull + items.size();
}

// What every row of a frame drawn from cells depends on beside the uniforms.
uint64_t rows_seed(const Renderer& renderer) {
  const uint64_t background[] = {renderer.background_image.version, renderer.images.background_present,
                                 renderer.images.storage_generation, renderer.pipeline_generation};
  return bytes_key(0, std::span<const uint64_t>(background));
}

// Whether a frame of the drawable's recorded size is drawn only from cells
// and uniforms: not one that also shows images, custom shaders or an
// animation, whose output the cells do not decide.
bool drawn_from_cells(const FrameDraw& draw, const Renderer& renderer, uint32_t width, uint32_t height) {
  return width == draw.width && height == draw.height && draw.pipelines && !renderer.marks.shaders_stale &&
         !renderer.marks.custom_shaders_present && !deadline_pending(renderer) &&
         renderer.images.placements.count == 0 && renderer.images.overlay_placements.count == 0 &&
         draw.cells != nullptr && draw.cells->contents.bg != nullptr;
}

// The rows of the frame the cells make now, where the cells alone tell its
// pixels.
void compute_next_rows(FrameDraw& draw, Renderer& renderer, uint32_t width, uint32_t height) {
  draw.next_rows.known = false;
  if (!drawn_from_cells(draw, renderer, width, height)) return;
  (void)frame_rows_compute(draw.next_rows, draw.allocator, draw.cells->contents, frame_uniforms(draw, renderer),
                           width, height, rows_seed(renderer));
}

// A key of everything the next frame is drawn from, where its rows are
// known (a synchronous draw always draws).
std::optional<uint64_t> content_key(const FrameDraw& draw, bool synchronous) {
  if (synchronous || !draw.next_rows.known) return std::nullopt;
  return frame_rows_key(draw.next_rows);
}

// A slot that holds a finished frame drawn from the same inputs.
FrameState* slot_holding(FrameDraw& draw, Renderer& renderer, uint64_t key, uint32_t width, uint32_t height) {
  for (FrameState& slot : draw.chain.slots) {
    if (slot.content_key == key && !slot.in_flight && slot.target.surface != nullptr &&
        slot.target.width == width && slot.target.height == height &&
        slot.target_generation == renderer.pipeline_generation) {
      return &slot;
    }
  }
  return nullptr;
}

}  // namespace

bool frame_custom_animation_active(const Renderer& renderer) {
  if (!renderer.marks.custom_shaders_present) return false;
  switch (renderer.config->custom_shader_animation) {
    case runtime::ShaderAnimation::always:
      return true;
    case runtime::ShaderAnimation::true_:
      return renderer.focused.load(std::memory_order_relaxed);
    case runtime::ShaderAnimation::false_:
      return false;
  }
  return false;
}

void frame_draw_init(FrameDraw& draw, const Allocator& allocator, gl::Device* device) {
  draw.allocator = allocator;
  if (device != nullptr) {
    draw.device = gpu_device_init(device);
    draw.device_chosen = true;
  }
}

void frame_draw_deinit(FrameDraw& draw) {
  if (draw.device.device != nullptr) {
    gl::DrawingScope scope(draw.device.device);
    swap_chain_release(draw.chain);
    release_pipelines(draw);
  }
  frame_layer_deinit(draw.layer);
  for (FrameRows& rows : draw.slot_rows) frame_rows_forget(rows, draw.allocator);
  frame_rows_forget(draw.next_rows, draw.allocator);
  frame_rows_forget(draw.presented_rows, draw.allocator);
  frame_rows_forget(draw.spare_rows, draw.allocator);
  draw.allocator.free_array(draw.text_scratch);
  draw.text_scratch = {};
  if (draw.device.device != nullptr) gpu_device_deinit(draw.device);
}

void frame_completed(FrameDraw& draw, Renderer& renderer, FrameState& slot, bool synchronous, bool failed) {
  if (slot.in_flight) {
    gl::fence_release(slot.in_flight->fence);
    slot.in_flight.reset();
  }
  if (failed) {
    slot.content_key.reset();
    rows_of(draw, slot).known = false;
  }
  if (!failed) {
    const std::optional<gl::TargetRows> rows = slot.read_rows;
    if (auto read = rows ? render_target_read_back_rows(slot.target, rows->top, rows->bottom)
                         : render_target_read_back(slot.target);
        !read) {
      slot.content_key.reset();
      rows_of(draw, slot).known = false;
      log_warn(kScope, "error reading back frame err={}", read.error());
    } else {
      // The texture goes on holding this frame for the next slot to draw.
      if (render_target_lend_texture(slot.target, draw.chain.spare)) {
        (void)frame_rows_copy(draw.spare_rows, draw.allocator, rows_of(draw, slot));
      }
      show(draw, renderer, slot, synchronous);
    }
  }
  if (draw.unhealthy.exchange(failed) != failed) post_health(renderer, failed);
  frame_semaphore_post(draw.chain);
  if (draw.built_since_frame || (draw.pipelines && draw.pipelines->linked)) release_compiler(draw);
}

Result<DrawResult> renderer_draw_frame(FrameDraw& draw, Renderer& renderer, bool synchronous) {
  if (!draw.device_chosen) {
    draw.device_chosen = true;
    if (auto device = metal_choose_device(); device) draw.device = gpu_device_init(*device);
  }
  if (draw.device.device == nullptr) return fail(Error::NoOpenGLDevice);
  const uint32_t width = std::min(renderer.size.screen_width, draw.device.max_texture_size);
  const uint32_t height = std::min(renderer.size.screen_height, draw.device.max_texture_size);
  if (width == 0 || height == 0 || !renderer.active.load(std::memory_order_acquire)) {
    post_surface_report(renderer);
    return DrawResult{};
  }
  if (renderer.marks.cells_rebuilt) renderer.marks.cells_drawable = true;
  if (!renderer.marks.cells_drawable) {
    post_surface_report(renderer);
    return DrawResult{.skipped = true};
  }
  // The context is made current only for GPU work: a frame shown again
  // (a cursor's blink) needs none.
  std::optional<gl::DrawingScope> scope;
  const auto current = [&] {
    if (!scope) scope.emplace(draw.device.device);
    return scope->current();
  };
  const bool existed = draw.chain.built;
  if (!existed) {
    if (!current()) return fail(Error::OpenGLFailed);
    if (auto built = swap_chain_build(draw.chain, draw.device, blending_of(renderer),
                                      renderer.marks.custom_shaders_present, renderer.pipeline_generation);
        !built) {
      return fail(built.error());
    }
  }
  if (width == draw.width && height == draw.height && existed && !renderer.marks.cells_rebuilt &&
      !renderer.marks.images_changed && !frame_custom_animation_active(renderer) && !deadline_pending(renderer) &&
      !synchronous) {
    // Once a view that was between sizes asks again, it gets the frame it
    // dropped meanwhile, though nothing changed.
    frame_layer_offer_dropped(draw.layer, geometry_of(renderer));
    post_surface_report(renderer);
    return DrawResult{.skipped = true};
  }
  renderer.marks.cells_rebuilt = false;
  renderer.marks.images_changed = false;
  // A cursor blinking on a still screen goes back and forth between two
  // frames: the one already drawn is shown again, the GPU left idle.
  compute_next_rows(draw, renderer, width, height);
  const std::optional<uint64_t> key = content_key(draw, synchronous);
  if (FrameState* same = key ? slot_holding(draw, renderer, *key, width, height) : nullptr) {
    // A cursor's blink shows another frame; cells rebuilt to the same
    // screen show none.
    if (!frame_layer_holds(draw.layer, same->target.surface)) renderer.last_frame_ns.store(renderer_uptime_ns());
    show(draw, renderer, *same, false);
    // Going back and forth between two frames, the screen needs no third.
    if (frame_draw_release_unshown_frames(draw)) renderer.marks.blocks_freed = true;
    post_surface_report(renderer);
    return DrawResult{};
  }
  if (!current()) return fail(Error::OpenGLFailed);
  FrameState& slot = take_slot(draw, renderer);
  slot.content_key.reset();
  auto drawn = draw_slot(draw, renderer, slot);
  if (!drawn) {
    rows_of(draw, slot).known = false;
    if (slot.in_flight) {
      gl::fence_release(slot.in_flight->fence);
      slot.in_flight.reset();
    }
    frame_semaphore_post(draw.chain);
    return fail(drawn.error());
  }
  if (synchronous) {
    if (gl::fence_waits_anywhere(slot.in_flight->fence)) {
      scope.reset();
      wait_unlocked(slot);
    }
    // Without the context the frame cannot be read back: it failed.
    const bool lost = !current();
    complete_slot(draw, renderer, slot, true, *drawn || lost);
  }
  renderer.last_frame_ns.store(renderer_uptime_ns());
  // Now drawn at this size with pipelines built, which the key and the rows
  // read (a frame in flight is shown with them).
  if (!draw.next_rows.known) {
    compute_next_rows(draw, renderer, width, height);
    (void)frame_rows_copy(rows_of(draw, slot), draw.allocator, draw.next_rows);
  }
  slot.content_key = content_key(draw, synchronous);
  post_surface_report(renderer);
  return DrawResult{};
}

void frame_draw_complete_in_flight(FrameDraw& draw, Renderer& renderer) {
  // A skipped frame leaves nothing in flight: no need to make the context current.
  if (draw.device.device == nullptr || swap_chain_oldest_in_flight(draw.chain) == nullptr) return;
  for (FrameState& slot : draw.chain.slots) wait_unlocked(slot);
  gl::DrawingScope scope(draw.device.device);
  complete_all(draw, renderer);
}

void frame_draw_font_grid_changed(FrameDraw& draw) {
  // The same cells name other glyphs in the new grid's atlas.
  forget_frames_rows(draw);
  if (!draw.chain.built) return;
  draw.chain.grayscale_modified = 0;
  draw.chain.color_modified = 0;
  for (FrameState& slot : draw.chain.slots) slot.content_key.reset();
}

bool frame_draw_release_unshown_frames(FrameDraw& draw) {
  if (draw.device.device == nullptr || !draw.chain.built) return false;
  std::optional<gl::DrawingScope> scope;
  bool released = false;
  for (FrameState& slot : draw.chain.slots) {
    const iosurface::Frame* frame = slot.target.surface;
    if (slot.in_flight || frame == nullptr || iosurface::frame_retain_count(frame) != 1) continue;
    const uint64_t serial = iosurface::frame_serial(frame);
    if (serial == draw.presented_serial || serial == draw.presented_before_serial) continue;
    // Its texture or framebuffer goes with it.
    if (!scope) scope.emplace(draw.device.device);
    if (!scope->current()) return released;
    render_target_deinit(slot.target);
    slot.content_key.reset();
    rows_of(draw, slot).known = false;
    released = true;
  }
  return released;
}

void frame_draw_release_frame_resources(FrameDraw& draw, Renderer& renderer) {
  if (draw.device.device == nullptr) return;
  const bool frames = draw.chain.built;
  {
    gl::DrawingScope scope(draw.device.device);
    if (frames) {
      complete_all(draw, renderer);
      for (uint32_t i = 0; i < kSwapChainSlots; ++i) frame_semaphore_wait(draw.chain);
      swap_chain_release(draw.chain);
    }
    forget_frames_rows(draw);
    draw.width = 0;
    draw.height = 0;
    if (!renderer.active.load(std::memory_order_acquire)) release_pipelines(draw);
  }
  // The frames' pixels and the driver's textures were blocks as large as the
  // frame, which malloc keeps in the drawing thread's arena: about 6 MiB a
  // hidden terminal, given back here.
  if (frames) renderer_trim_freed_memory();
}

}  // namespace plinket::renderer

// The renderer record's life and the settings it takes from its
// configuration snapshot and its font grid.
#include "engine/renderer/renderer.h"

#include <time.h>

#include "engine/base/log.h"

namespace plinket::renderer {

namespace {

// The shaper is built from the configuration's feature list, so the configuration must be in place
// before this runs.
Result<font::Shaper> shaper_for(const Allocator& allocator, const runtime::RendererDerivedConfig& config) {
  return font::shaper_init(allocator, config.font_features.span());
}

// Does nothing when no matches are held. The reset leaves the optional empty, so a second call
// finds nothing to free.
void free_matches(std::optional<runtime::SearchMatches>& matches) {
  if (matches) runtime::search_matches_free(*matches);
  matches.reset();
}

}  // namespace

// `options.config` must not be null, since it is read before the shaper is built. The renderer's
// own address is what hooks and other threads use later, hence the pointer to a record that stays
// put.
Result<void> renderer_init(Renderer* renderer, const RendererOptions& options) {
  renderer->allocator = options.allocator;
  renderer->config = options.config;
  renderer->font_grid = options.font_grid;
  renderer->size = options.size;
  renderer->app = options.app;
  renderer->hooks = options.hooks;
  renderer->marks.custom_shaders_present = options.config->custom_shaders.count > 0;
  Result<font::Shaper> shaper = shaper_for(options.allocator, *options.config);
  // The configuration was taken over above, so a failure frees it here and the caller must not
  // free it again.
  if (!shaper) {
    runtime::renderer_derived_config_deinit(renderer->config);
    renderer->config = nullptr;
    return fail(shaper.error());
  }
  renderer->shaper.emplace(std::move(*shaper));
  // Without a font grid the cell size stays as `options.size` gave it.
  if (renderer->font_grid != nullptr) renderer_take_grid_metrics(*renderer);
  renderer_apply_config_uniforms(*renderer);
  return {};
}

void renderer_deinit(Renderer* renderer) {
  // Runs first, while the configuration, shaper, images and render state are all still there for
  // the hook to use.
  if (renderer->hooks.deinit != nullptr) renderer->hooks.deinit(renderer->hooks.ctx, *renderer);
  // Pixels a renderer whose thread never ran still holds; textures are gone
  // with the GPU side.
  frame_images_deinit(renderer->images, renderer->allocator, false);
  terminal::render_state_deinit(renderer->render_state, renderer->allocator);
  renderer->render_state = terminal::RenderState{};
  free_matches(renderer->search_selected_match);
  free_matches(renderer->search_matches);
  if (renderer->shaper) font::shaper_deinit(*renderer->shaper);
  renderer->shaper.reset();
  runtime::renderer_derived_config_deinit(renderer->config);
  renderer->config = nullptr;
}

void renderer_take_grid_metrics(Renderer& renderer) {
  renderer.grid_metrics = renderer.font_grid->metrics;
  renderer.size.cell_width = renderer.grid_metrics.cell_width;
  renderer.size.cell_height = renderer.grid_metrics.cell_height;
  renderer.uniforms.cell_size = {renderer.grid_metrics.cell_width, renderer.grid_metrics.cell_height};
}

void renderer_apply_config_uniforms(Renderer& renderer) {
  const runtime::RendererDerivedConfig& config = *renderer.config;
  RendererUniforms& uniforms = renderer.uniforms;
  uniforms.min_contrast = config.minimum_contrast;
  uniforms.use_display_p3 = config.window_colorspace == 1;
  // Both linear modes blend linearly, but only linear_corrected also turns on the correction:
  // native gives false and false, linear true and false, linear_corrected true and true.
  uniforms.use_linear_blending = config.alpha_blending != runtime::AlphaBlending::native;
  uniforms.use_linear_correction = config.alpha_blending == runtime::AlphaBlending::linear_corrected;
  uniforms.padding_extend =
      config.window_padding_color == runtime::PaddingColor::background ? kPadExtendNone : kPadExtendAll;
}

void renderer_layer_display(Renderer& renderer) {
  if (!renderer.visible.load(std::memory_order_acquire) || renderer.hooks.draw_now == nullptr) return;
  // The callback has no way to return an error, so a failed draw is logged and dropped.
  if (Result<void> drawn = renderer.hooks.draw_now(renderer.hooks.ctx, renderer, true); !drawn) {
    log_warn("opengl", "Error drawing frame in display callback, err={}", drawn.error());
  }
}

int64_t renderer_uptime_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds are widened before the multiplication so the product is computed in 64 bits; 2 s and 5
  // ns give 2'000'000'005.
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool renderer_frame_recent(const Renderer& renderer, int64_t now_ns) {
  const int64_t last = renderer.last_frame_ns.load(std::memory_order_relaxed);
  // Zero means no frame yet and never counts as recent. With the last frame at 1'000'000'000, a
  // time of 1'016'666'666 is recent and 1'016'666'667 is not.
  return last != 0 && now_ns - last < kFrameIntervalNs;
}

}  // namespace plinket::renderer

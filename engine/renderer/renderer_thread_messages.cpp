// What the renderer thread does with each message of its mailbox, and what
// a message owns when it is dropped unhandled.
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/font/shared_grid_set.h"
#include "engine/renderer/background_image.h"
#include "engine/renderer/renderer_thread.h"
#include "engine/runtime/font_grid_change.h"

namespace plinket::renderer {

namespace {

using runtime::RendererMessage;
using runtime::RendererMessageTag;

// Applies mailbox messages to the thread's flags, its timers and the renderer, or frees what they
// own when they are dropped. The handler switches on the tag and passes the larger messages to a
// helper each; hooks that are not set are skipped. Grid, size and configuration are swapped under
// the draw mutex, so that a draw never sees them half changed. A message must be either handled or
// discarded, not both, since each path takes over or frees its font change, configuration or
// matches.
void call(void (*hook)(void*, Renderer&), Renderer& renderer) {
  if (hook != nullptr) hook(renderer.hooks.ctx, renderer);
}

void focus(RendererThread& thread, bool focused) {
  // A repeated message stops here, so it neither marks a focus change nor disturbs the blink.
  if (thread.flags.focused == focused) return;
  thread.flags.focused = focused;
  renderer_thread_set_qos(thread);
  Renderer& renderer = *thread.renderer;
  renderer.focused.store(focused, std::memory_order_release);
  renderer_with_draw_mutex(renderer, [&] { renderer.marks.focus_changed = true; });
  call(renderer.hooks.display_link_sync, renderer);
  renderer_sync_draw_timer(thread);
  if (focused) {
    // A cancel still under way from an earlier focus loss is undone.
    if (!renderer_timer_running(thread.cursor)) {
      // Set before the timer starts, so that the blink begins with the cursor shown.
      thread.flags.cursor_blink_visible = true;
      renderer_cursor_blink_start(thread);
    }
  } else {
    renderer_timer_cancel(thread, thread.cursor, renderer_cursor_cancel_callback);
  }
}

void visible(RendererThread& thread, bool visible) {
  if (thread.flags.visible == visible) return;
  thread.flags.visible = visible;
  renderer_thread_set_qos(thread);
  Renderer& renderer = *thread.renderer;
  // Set before the first frame, which the draw side may check.
  renderer.visible.store(visible, std::memory_order_release);
  // The flag must already be set, or the render step would return at once. This is the unpaced
  // step, so a surface that is shown again gets its frame even in the middle of a flood.
  if (visible) renderer_thread_render(thread);
  call(renderer.hooks.display_link_sync, renderer);
  // Left until the display link has been synced with the hidden state. The render step cannot do
  // this release, as it returns early for a hidden but active renderer.
  if (!visible) renderer_with_draw_mutex(renderer, [&] { renderer_release_frame_resources(renderer); });
}

// The cursor is made visible at once in either case; restarting a running timer gives it a full
// interval before it next changes.
void reset_cursor_blink(RendererThread& thread) {
  thread.flags.cursor_blink_visible = true;
  // A cancelled (unfocused) blink stays off.
  if (renderer_timer_running(thread.cursor)) renderer_cursor_blink_start(thread);
}

void font_grid(RendererThread& thread, runtime::FontGridChange* change) {
  Renderer& renderer = *thread.renderer;
  renderer_with_draw_mutex(renderer, [&] {
    // The new grid is in place before the hook runs and the metrics are taken. The full rebuild
    // follows because existing cells were made for the old grid.
    renderer.font_grid = change->grid;
    call(renderer.hooks.font_grid_changed, renderer);
    renderer_take_grid_metrics(renderer);
    call(renderer.hooks.shaping_cache_clear, renderer);
    renderer.render_state.dirty = terminal::RenderDirty::full;
  });
  // Given back only after the renderer has switched grids, since dropping the reference earlier
  // could free a grid still being drawn from. The set and key are read from the change, so it is
  // destroyed last.
  font::shared_grid_set_deref(*change->set, change->old_key);
  change->allocator.destroy(change);
}

void resize(Renderer& renderer, const runtime::SurfaceSize& size) {
  renderer_with_draw_mutex(renderer, [&] {
    // Stored before the hook is called, so that the hook finds the new size in the renderer.
    renderer.size = size;
    call(renderer.hooks.resized, renderer);
  });
}

// Takes over the matches and frees those the slot held. With empty_is_none a result of count 0
// leaves the slot unset; otherwise an empty result is kept as present. Highlights are marked dirty
// in both cases, so that old ones go away when nothing matches.
void replace_matches(Renderer& renderer, std::optional<runtime::SearchMatches>& slot,
                     const runtime::SearchMatches& matches, bool empty_is_none) {
  if (slot) runtime::search_matches_free(*slot);
  slot = matches;
  if (empty_is_none && matches.count == 0) slot.reset();
  renderer.marks.search_highlights_dirty = true;
}

bool same_path(const config::Path& a, const config::Path& b) {
  return a.kind == b.kind && a.text.data() == b.text.data() && a.text.size() == b.text.size();
}

// The stored strings themselves, not their text: a new snapshot holds new
// copies, so a configured image or shader is loaded again on every change
// and picks up edits to its file.
struct ConfigDiff {
  bool image_params = false;
  bool image = false;
  bool shaders = false;
  bool alpha_blending = false;
};

ConfigDiff config_diff(const runtime::RendererDerivedConfig& old,
                       const runtime::RendererDerivedConfig& next) {
  ConfigDiff diff;
  diff.image_params = old.background_image_position != next.background_image_position ||
                      old.background_image_fit != next.background_image_fit ||
                      old.background_image_repeat != next.background_image_repeat ||
                      old.background_image_opacity != next.background_image_opacity;
  if (old.background_image || next.background_image) {
    // The two presence tests come first, so that neither path is dereferenced when only one side
    // has an image; gaining or losing an image counts as a change.
    diff.image = !old.background_image || !next.background_image ||
                 !same_path(*old.background_image, *next.background_image);
  }
  diff.shaders = old.custom_shaders.count != next.custom_shaders.count;
  // Runs only when the counts are equal, which keeps the index valid for the old list too. Going
  // from two shaders to one is already settled by the count.
  for (size_t i = 0; !diff.shaders && i < next.custom_shaders.count; ++i) {
    diff.shaders = !same_path(old.custom_shaders[i], next.custom_shaders[i]);
  }
  diff.alpha_blending = old.alpha_blending != next.alpha_blending;
  return diff;
}

// Takes ownership of the new configuration, and needs the draw mutex held. The shaper is the first
// thing made, while nothing has been replaced: if that fails, the new configuration is freed and
// the renderer keeps its old shaper and configuration.
Result<void> install_config(Renderer& renderer, runtime::RendererDerivedConfig* next) {
  Result<font::Shaper> shaper = font::shaper_init(renderer.allocator, next->font_features.span());
  if (!shaper) {
    runtime::renderer_derived_config_deinit(next);
    return fail(shaper.error());
  }
  if (renderer.shaper) font::shaper_deinit(*renderer.shaper);
  renderer.shaper.emplace(std::move(*shaper));
  call(renderer.hooks.shaping_cache_clear, renderer);
  // Compared before the old configuration is freed, since the comparison reads both. Its strings
  // must also still be alive, or a new copy could share an address with a freed one and pass as
  // unchanged.
  ConfigDiff diff = config_diff(*renderer.config, *next);
  runtime::renderer_derived_config_deinit(renderer.config);
  renderer.config = next;
  renderer.marks.custom_shaders_present = next->custom_shaders.count > 0;
  renderer_apply_config_uniforms(renderer);
  if (diff.image && renderer.hooks.background_image_prepare != nullptr) {
    if (Result<void> prepared = renderer.hooks.background_image_prepare(renderer.hooks.ctx, renderer);
        !prepared) {
      return prepared;
    }
  }
  if (diff.image_params) {
    background_image_params_set(renderer.background_image, *next);
    renderer.background_image.version++;
  }
  renderer.render_state.dirty = terminal::RenderDirty::full;
  // A blending change also advances the pipeline generation, whereas a shader change only marks
  // the shaders stale.
  if (diff.alpha_blending) {
    call(renderer.hooks.alpha_blending_changed, renderer);
    renderer.marks.shaders_stale = true;
    renderer.pipeline_generation++;
  }
  if (diff.shaders) renderer.marks.shaders_stale = true;
  return {};
}

Result<void> change_config(RendererThread& thread, const runtime::RendererConfigChange& change) {
  bool was_on = thread.scrollback_compression;
  thread.scrollback_compression = change.thread.scrollback_compression;
  // Forgets the count seen before compression was switched off, so that the idle check starts
  // afresh instead of comparing with an old value.
  if (!was_on && thread.scrollback_compression) thread.last_change_count.reset();
  Renderer& renderer = *thread.renderer;
  // Locked around the whole call, so that each early return inside it still reaches the unlock.
  futex_mutex_lock(&renderer.draw_mutex);
  Result<void> installed = install_config(renderer, change.config);
  futex_mutex_unlock(&renderer.draw_mutex);
  // The new configuration may change what needs the draw timer; after a failure the timer is left
  // as it was.
  if (installed) renderer_sync_draw_timer(thread);
  return installed;
}

}  // namespace

Result<void> renderer_thread_handle_message(RendererThread& thread, RendererMessage& message) {
  Renderer& renderer = *thread.renderer;
  switch (message.tag) {
    case RendererMessageTag::crash:
      log_error(kDefaultScope, "crash request, crashing intentionally");
      std::abort();
    case RendererMessageTag::focus:
      focus(thread, message.flag);
      return {};
    case RendererMessageTag::visible:
      visible(thread, message.flag);
      return {};
    case RendererMessageTag::reset_cursor_blink:
      reset_cursor_blink(thread);
      return {};
    case RendererMessageTag::font_grid:
      font_grid(thread, message.font_grid);
      return {};
    case RendererMessageTag::resize:
      resize(renderer, message.size);
      return {};
    case RendererMessageTag::change_config:
      return change_config(thread, message.change_config);
    case RendererMessageTag::search_viewport_matches:
      // An empty viewport result is stored as a result, while an empty selection below means that
      // no match is selected.
      replace_matches(renderer, renderer.search_matches, message.matches, false);
      return {};
    case RendererMessageTag::search_selected_match:
      replace_matches(renderer, renderer.search_selected_match, message.matches, true);
      return {};
    case RendererMessageTag::inspector:
      thread.flags.has_inspector = message.flag;
      return {};
    case RendererMessageTag::macos_display_id:
      // One display link per renderer follows the frame clock of the
      // window it is in: there is no display to choose.
      return {};
    case RendererMessageTag::store_value:
      renderer.stored_value.store(message.value, std::memory_order_release);
      return {};
  }
  return {};
}

void renderer_message_discard(RendererMessage& message) {
  switch (message.tag) {
    case RendererMessageTag::font_grid: {
      // Never taken: the renderer still holds the old grid, and the sender
      // gives back the new one.
      runtime::FontGridChange* change = message.font_grid;
      font::shared_grid_set_deref(*change->set, change->old_key);
      change->allocator.destroy(change);
      return;
    }
    case RendererMessageTag::change_config:
      // A handled change would have passed this configuration to the renderer; dropped here, it
      // has no other owner.
      runtime::renderer_derived_config_deinit(message.change_config.config);
      return;
    case RendererMessageTag::search_viewport_matches:
    case RendererMessageTag::search_selected_match:
      runtime::search_matches_free(message.matches);
      return;
    // The remaining tags carry plain values such as a flag or a size, so there is nothing to free.
    default:
      return;
  }
}

}  // namespace plinket::renderer

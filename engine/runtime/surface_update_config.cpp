// A new configuration reaching a surface: evaluated for the surface's
// light or dark appearance, the surface's snapshot is replaced whole, and
// the host learns the configuration now in force. The pending key sequence
// and the active key tables point into the old snapshot's bindings, so
// they end with it. The paddings and the grid follow the new snapshot. The
// renderer and the io thread get snapshots of their own in their
// configuration-change messages, so colours, cursor and palette change in
// running terminals.
#include "engine/base/async.h"
#include "engine/base/crash.h"
#include "engine/configuration/record/config.h"
#include "engine/plinket.h"
#include "engine/runtime/app.h"
#include "engine/runtime/config_change_conditional_state.h"
#include "engine/runtime/io_derived_config.h"
#include "engine/runtime/renderer_derived_config.h"
#include "engine/runtime/renderer_mailbox.h"
#include "engine/runtime/runtime_action_ops.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_close.h"
#include "engine/runtime/surface_config_change.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_handle_message.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_mouse_actions.h"
#include "engine/runtime/termio_message.h"

namespace plinket::runtime {

namespace {

// The configuration for the surface's appearance: none when nothing in it
// depends on that, or when it cannot be rebuilt (the given one then holds).
std::optional<config::Config> for_appearance(const Surface& surface, const config::Config& config) {
  const config::ConditionalState state{
      .theme = surface.dark ? config::ConditionalTheme::dark : config::ConditionalTheme::light};
  auto applied = config_change_conditional_state(config, state);
  if (!applied) {
    runtime_log(RuntimeLog::surface_conditional_state, applied.error());
    return std::nullopt;
  }
  return std::move(*applied);
}

// The renderer's and the io thread's snapshots, each the thread's to free
// once queued; a surface without the thread sends it nothing.
Result<void> send_thread_configs(Surface& surface, const config::Config& config) {
  if (surface.renderer_mailbox != nullptr) {
    auto derived = renderer_derived_config_init(surface.allocator, config);
    if (!derived) return fail(derived.error());
    RendererMessage message;
    message.tag = RendererMessageTag::change_config;
    message.change_config = RendererConfigChange{{config.scrollback_compression}, *derived};
    renderer_mailbox_push(surface.renderer_mailbox, message, kPushForever);
  }
  if (surface.io.mailbox != nullptr) {
    auto change = io_derived_config_init(surface.allocator, config);
    if (!change) return fail(change.error());
    surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::config_change, *change),
                     SurfaceLock::unlocked);
  }
  surface_wake_renderer(surface);
  return {};
}

// A snapshot that cannot be built leaves the surface as it was; the update
// is then over, though not failed.
Result<void> apply(Surface& surface, const config::Config& config) {
  std::optional<std::string_view> title;
  if (surface.config != nullptr) {
    auto next = surface_derived_config_init(surface.allocator, config);
    if (!next) {
      runtime_log(RuntimeLog::surface_config, next.error());
      return {};
    }
    if (surface.wait_after_command_requested) next->wait_after_command = true;
    const SurfaceConfigChange change = surface_config_change(
        *surface.config, *next,
        {.mouse_hidden = surface.mouse.hidden,
         .font_size_adjusted = surface.font_size_adjusted,
         .font_points = surface.font_size.points});
    surface_derived_config_deinit(*surface.config);
    *surface.config = *next;
    if (change.show_mouse) surface_mouse_show(surface);
    surface_end_key_sequence(surface, true, true);
    surface_deactivate_all_key_tables(surface);
    if (change.font_size_kept) runtime_log(RuntimeLog::font_size_kept);
    if (change.font_changed && surface.app != nullptr && surface.app->surface_set_font_points != nullptr) {
      if (auto set = surface.app->surface_set_font_points(surface, change.font_points); !set) return set;
    }
    if (surface.app != nullptr && surface.app->surface_apply_padding != nullptr) {
      surface.app->surface_apply_padding(surface);
    }
    title = change.title;
  }
  if (auto sent = send_thread_configs(surface, config); !sent) return sent;
  // An allocation failure keeps the old title; the host is told all the same.
  if (title && !surface_set_title(surface, *title)) {
    surface_free_title(surface);
    Action action(PLINKET_ACTION_SET_TITLE);
    action.plain.set_title = "";
    surface_perform_action(surface, action);
  }
  Action action(PLINKET_ACTION_CONFIG_CHANGE);
  action.plain.config_change = const_cast<config::Config*>(&config);
  surface_perform_action(surface, action);
  return {};
}

}  // namespace

Result<void> surface_update_config(Surface& surface, const config::Config& config) {
  std::optional<config::Config> effective = for_appearance(surface, config);
  Result<void> applied = apply(surface, effective ? *effective : config);
  if (effective) config::config_deinit(*effective);
  return applied;
}

}  // namespace plinket::runtime

extern "C" void plinket_surface_update_config(plinket_surface_t handle, plinket_config_t config) {
  using namespace plinket::runtime;
  const auto& record = *static_cast<const plinket::config::Config*>(config);
  if (auto updated = surface_update_config(*surface_from_handle(handle), record); !updated) {
    runtime_log(RuntimeLog::update_config, updated.error());
  }
}

extern "C" void plinket_surface_refresh(plinket_surface_t handle) {
  using namespace plinket::runtime;
  Surface& surface = *surface_from_handle(handle);
  plinket::crash_context_set(plinket::CrashThreadKind::main, &surface.size);
  if (auto woken = plinket::async_notify(surface.renderer_wakeup); !woken) {
    runtime_log(RuntimeLog::refresh, woken.error());
  }
  plinket::crash_context_clear();
}

/*
 * Creates and destroys surfaces, and exports both to the host as C functions. surface_new
 * allocates the record, fills in its starting values, checks the platform view and passes on to
 * build, which registers the surface with the app, derives a temporary configuration and builds
 * the core from it. When build fails it has already undone its own work, so surface_new just frees
 * the record. surface_destroy takes a finished surface apart, from its registration through its
 * core to its memory. Registering sends a quit timer action with value 1, and removing the last
 * surface sends one with 0.
 */
#include "engine/surface/surface_new.h"

#include "engine/inspector/inspector_surface.h"

#include "engine/runtime/app.h"
#include "engine/runtime/config_change_conditional_state.h"
#include "engine/runtime/runtime_action.h"
#include "engine/runtime/runtime_log.h"
#include "engine/surface/surface_new_config.h"
#include "engine/surface/surface_record.h"
#include "engine/surface/surface_scale.h"

namespace plinket::runtime {

namespace {

void perform_quit_timer(EmbeddedApp& app, uint32_t value) {
  Action action(PLINKET_ACTION_QUIT_TIMER);
  action.plain.quit_timer = value;
  runtime_perform_action(app, kAppTarget, action);
}

// Runs before the surface is registered, so a failure here leaves nothing to undo but the
// allocation. The view is stored once both checks have passed.
Result<void> check_platform(Surface& surface, const plinket_surface_config_s& request) {
  if (request.platform_tag != PLINKET_PLATFORM_MACOS && request.platform_tag != PLINKET_PLATFORM_IOS) {
    return fail(Error::InvalidEnumTag);
  }
  if (request.nsview == nullptr) {
    return fail(request.platform_tag == PLINKET_PLATFORM_MACOS ? Error::NSViewMustBeSet
                                                               : Error::UIViewMustBeSet);
  }
  surface.nsview = request.nsview;
  return {};
}

void record_init(SurfaceRecord& record, EmbeddedApp& app, const plinket_surface_config_s& request) {
  Surface& surface = record.surface();
  surface.app = &app;
  surface.allocator = app.app->allocator;
  surface.app_allocator = app.app->allocator;
  surface.userdata = request.userdata;
  auto scale = static_cast<float>(request.scale_factor);
  surface.content_scale = ContentScale{scale, scale};
  // A starting size for the time before the real one is set.
  surface.size.screen_width = 800;
  surface.size.screen_height = 600;
  // Minus one lies outside the surface, whereas 0,0 would be its top left corner.
  surface.mouse.pointer_x = -1;
  surface.mouse.pointer_y = -1;
  record.io.start_held = request.hold_start;
  // Draws on the surface's allocator, which therefore has to be set before this line.
  record.input_arena = config::Arena{.parent = surface.allocator};
}

void unregister(Surface& surface) {
  App& app = *surface.app->app;
  app_remove_surface(app, &surface);
  // Counted after the removal: closing one of two surfaces leaves a length of 1 and sends nothing,
  // closing the second sends the action.
  if (app.surfaces.len == 0) perform_quit_timer(*surface.app, 0);
}

// The app's configuration with its conditional state applied, when that
// changes anything; the overlays of the creation record go on top after.
struct BaseConfig {
  std::optional<config::Config> applied;
  const config::Config* config = nullptr;
};

BaseConfig base_config(EmbeddedApp& app) {
  BaseConfig base{.config = &app.config};
  auto applied = config_change_conditional_state(app.config, app.app->conditional_state);
  if (!applied) {
    // Not fatal: the surface is then built from the app's configuration without the conditional
    // state.
    runtime_log(RuntimeLog::conditional_state, applied.error());
    return base;
  }
  base.applied = std::move(*applied);
  if (base.applied) base.config = &*base.applied;
  return base;
}

Result<void> build(SurfaceRecord& record, EmbeddedApp& app, const plinket_surface_config_s& request,
                   SurfaceHistory* history) {
  Surface& surface = record.surface();
  // If registration itself fails there is nothing to unregister, hence the direct return; later
  // failures run on to the cleanup at the end.
  if (auto added = app_add_surface(*app.app, &surface); !added) return added;
  perform_quit_timer(app, 1);
  BaseConfig base = base_config(app);
  SurfaceWorkingConfig working{.arena = config::Arena{.parent = surface.allocator}};
  Result<void> built = surface_working_config_init(working, *base.config, *app.app, request);
  // Each step runs only if the one before it succeeded, and the first error is the one returned.
  if (built) built = surface_core_init(record, working.config, history);
  if (built) surface.wait_after_command_requested = working.wait_requested;
  // The working configuration and the applied base end here on success and failure alike, so the
  // core must not keep pointers into either.
  config::arena_deinit(working.arena);
  if (base.applied) config::config_deinit(*base.applied);
  // A size of 0 keeps the configured one. The core is complete by now, so a failure has to tear it
  // down here, whereas a failed surface_core_init has already released what it built.
  if (built && request.font_size != 0) {
    built = surface_set_font_points(surface, request.font_size);
    if (!built) {
      surface_free_title(surface);
      surface_core_deinit(record);
    }
  }
  if (!built) unregister(surface);
  return built;
}

}  // namespace

// The returned surface is part of the record allocated here, and surface_destroy gets back from
// one to the other to free it.
Surface* surface_new(EmbeddedApp& app, const plinket_surface_config_s& request, SurfaceHistory* history) {
  Allocator allocator = app.app->allocator;
  auto* record = allocator.create<SurfaceRecord>();
  if (record == nullptr) {
    runtime_log(RuntimeLog::surface_init, Error::OutOfMemory);
    return nullptr;
  }
  record_init(*record, app, request);
  Result<void> made = check_platform(record->surface(), request);
  if (made) made = build(*record, app, request, history);
  if (!made) {
    runtime_log(RuntimeLog::surface_init, made.error());
    allocator.destroy(record);
    return nullptr;
  }
  app.surface_destroy = surface_destroy;
  app.surface_set_font_points = surface_set_font_points;
  app.surface_apply_padding = surface_apply_padding;
  return &record->surface();
}

void surface_destroy(Surface* surface) {
  if (surface == nullptr) return;
  // Its state is detached from the threads before they stop.
  inspector::inspector_destroy(*surface);
  SurfaceRecord& record = surface_record(*surface);
  surface_free_title(*surface);
  // The app stops listing the surface before its parts go, so it cannot be looked up there while
  // it is half torn down.
  unregister(*surface);
  surface_core_deinit(record);
  // Comes after the threads have stopped, so they can add no more messages for this surface, and
  // before its memory is freed, so no queued message is left pointing at it.
  app_mailbox_forget_surface(&surface->app->app->mailbox, surface);
  surface->allocator.destroy(&record);
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" plinket_surface_config_s plinket_surface_config_new(void) {
  // Zero or null stands for "not given" in fields such as font_size, command and
  // working_directory. The scale factor is used as it stands, so it needs a real default.
  plinket_surface_config_s config{};
  config.scale_factor = 1.0;
  return config;
}

extern "C" plinket_surface_t plinket_surface_new(plinket_app_t app, const plinket_surface_config_s* config) {
  if (app == nullptr || config == nullptr) return nullptr;
  return surface_new(embedded_app_from_handle(app), *config);
}

extern "C" void plinket_surface_free(plinket_surface_t surface) {
  surface_destroy(surface_from_handle(surface));
}

extern "C" plinket_app_t plinket_surface_app(plinket_surface_t surface) {
  return surface_from_handle(surface)->app;
}

extern "C" void* plinket_surface_userdata(plinket_surface_t surface) {
  return surface_from_handle(surface)->userdata;
}

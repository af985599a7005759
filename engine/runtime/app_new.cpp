// Making and freeing the engine app from the host's runtime record and
// configuration.
#include "engine/base/global_state.h"
#include "engine/runtime/app.h"
#include "engine/runtime/app_warmup.h"
#include "engine/runtime/runtime_log.h"

using namespace plinket;
using namespace plinket::runtime;

namespace {

// A failed spawn is only logged: the warm-up merely loads font data early, and the app is made
// without it.
void start_font_warmup() {
  if (auto spawned = app_spawn_background_thread(font_warmup_thread_main); !spawned) {
    runtime_log(RuntimeLog::font_warmup, spawned.error());
  }
}

}  // namespace

EmbeddedApp* plinket::runtime::app_new(const plinket_host_runtime_s& runtime, const config::Config& config,
                                       AppWarmup warmup) {
  Allocator allocator = global_state().allocator;
  App* app = allocator.create<App>();
  if (app == nullptr) {
    runtime_log(RuntimeLog::app_init, Error::OutOfMemory);
    return nullptr;
  }
  app->allocator = allocator;
  if (warmup == AppWarmup::start) start_font_warmup();
  EmbeddedApp* embedded = allocator.create<EmbeddedApp>();
  if (embedded == nullptr) {
    // Each failure from here on undoes the earlier steps in reverse, so a null return leaves
    // neither object behind.
    app_deinit(app);
    runtime_log(RuntimeLog::app_init, Error::OutOfMemory);
    return nullptr;
  }
  embedded->app = app;
  embedded->runtime = runtime;
  // Pushers read this record, not `runtime`, so a later change to the callbacks in `runtime` does
  // not reach them.
  embedded->wakeup = HostRuntime{runtime.userdata, runtime.wakeup_cb};
  auto clone = config::config_clone(allocator, config);
  if (!clone) {
    allocator.destroy(embedded);
    app_deinit(app);
    runtime_log(RuntimeLog::app_init, clone.error());
    return nullptr;
  }
  // Takes over what the clone owns; plinket_app_free or the next app-wide configuration change
  // releases it.
  embedded->config = *clone;
  return embedded;
}

extern "C" void plinket_app_free(plinket_app_t handle) {
  if (handle == nullptr) return;
  EmbeddedApp& embedded = embedded_app_from_handle(handle);
  // Kept in a local because the handle is destroyed before the app is.
  App* app = embedded.app;
  // Teardown reaches the app through the handle, so it stays whole until
  // the last surface is gone.
  while (app->surfaces.len != 0) {
    Surface* surface = app->surfaces.items[app->surfaces.len - 1];
    if (embedded.surface_destroy != nullptr) embedded.surface_destroy(surface);
    // Ends the loop even if no teardown function is set. If the teardown already removed the
    // surface, this second removal is ignored.
    app_remove_surface(*app, surface);
  }
  embedded.keymap = Keymap{};
  config::config_deinit(embedded.config);
  app->allocator.destroy(&embedded);
  app_deinit(app);
  // Blocks until every thread started by app_spawn_background_thread has finished its work, so the
  // host's call may take as long as the slowest of them.
  app_wait_for_background_threads();
}

extern "C" void* plinket_app_userdata(plinket_app_t handle) { return embedded_app_from_handle(handle).runtime.userdata; }

// plinket_app_new, here above the renderer so that the app's creation can
// start the renderer's warm-up beside the runtime's own.
#include "engine/config/capi/config_handle.h"
#include "engine/renderer/renderer_warm_up.h"
#include "engine/runtime/app.h"
#include "engine/runtime/app_warmup.h"
#include "engine/runtime/runtime_log.h"

using namespace plinket;
using namespace plinket::runtime;

extern "C" plinket_app_t plinket_app_new(const plinket_host_runtime_s* runtime, plinket_config_t config) {
  EmbeddedApp* app = app_new(*runtime, config::config_from_handle(config), AppWarmup::start);
  if (app == nullptr) return nullptr;
  if (auto spawned = app_spawn_warmup_thread(renderer::metal_warmup_thread_main); !spawned) {
    runtime_log(RuntimeLog::renderer_warmup, spawned.error());
  }
  return app;
}

// plinket_app_new, here above the renderer so that the app's creation can
// start the renderer's warm-up beside the runtime's own.
#include "engine/configuration/capi/config_handle.h"
#include "engine/renderer/renderer_warm_up.h"
#include "engine/runtime/app.h"
#include "engine/runtime/app_warmup.h"
#include "engine/runtime/runtime_log.h"

using namespace plinket;
using namespace plinket::runtime;

namespace {

// The warm-up links what the configuration's first frame draws with.
void start_renderer_warmup(const config::Config& config) {
  auto* warmup = c_allocator().create<renderer::MetalWarmup>(
      renderer::MetalWarmup{.blending = static_cast<renderer::BlendingMode>(config.alpha_blending)});
  if (auto spawned = app_spawn_background_thread(renderer::metal_warmup_thread_main, warmup); !spawned) {
    c_allocator().destroy(warmup);
    runtime_log(RuntimeLog::renderer_warmup, spawned.error());
  }
}

}  // namespace

extern "C" plinket_app_t plinket_app_new(const plinket_host_runtime_s* runtime, plinket_config_t config) {
  const config::Config& record = config::config_from_handle(config);
  EmbeddedApp* app = app_new(*runtime, record, AppWarmup::start);
  if (app == nullptr) return nullptr;
  start_renderer_warmup(record);
  return app;
}

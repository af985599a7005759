// The engine app: the one process-wide engine object a host makes with
// plinket_app_new. `App` is the engine's own application state and knows
// nothing of the host; `EmbeddedApp` is the handle the host holds, which
// binds the App to the host's runtime record, its keyboard layout and its
// configuration copy. Both are touched on the host's main thread only,
// except the mailbox, which every engine thread pushes into.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/configuration/record/config.h"
#include "engine/font/shared_grid_set.h"
#include "engine/plinket.h"
#include "engine/runtime/app_mailbox.h"

namespace plinket::runtime {

struct Surface;

// The renderer device shared by all surfaces; made by the first surface that
// needs one and released with the app (renderer_device.h).
struct RendererDevice;

// Every live surface in creation order. Removal swaps the last entry in.
struct SurfaceList {
  Surface** items = nullptr;
  uint32_t len = 0;
  uint32_t capacity = 0;

  std::span<Surface* const> span() const { return {items, len}; }
};

// The raw uptime clock (stopped in sleep) in nanoseconds; 0 when it
// cannot be read.
uint64_t runtime_uptime_ns();

enum class ColorScheme : uint8_t { light = 0, dark = 1 };

// Invariant: `focused_surface` is null or one of `surfaces`.
struct App {
  // Raw uptime clock, nanoseconds; only notifications handed to the host
  // move it and the digest.
  std::optional<uint64_t> last_notification_time;
  Allocator allocator;
  SurfaceList surfaces;
  Surface* focused_surface = nullptr;
  AppMailbox mailbox;
  font::SharedGridSet font_grid_set;
  RendererDevice* renderer_device = nullptr;
  uint64_t last_notification_digest = 0;
  bool focused = true;
  config::ConditionalState conditional_state;
  bool first_surface_pending = true;
  // The clock of bells, commands and notifications; tests replace it.
  uint64_t (*uptime_ns)() = runtime_uptime_ns;
};

// The keyboard layout cache of the key translation: empty until the first
// translation loads it. Linux keeps no input-source object: the layout is
// whatever XKB reports, so a load records only that it happened.
struct Keymap {
  bool loaded = false;
};

struct EmbeddedApp {
  App* app = nullptr;
  plinket_host_runtime_s runtime{};
  // userdata and wakeup of `runtime`, as the mailbox's pushers see them.
  HostRuntime wakeup;
  Keymap keymap;
  config::Config config;
  // Tears a surface down as surface creation built it; set by the module
  // that makes surfaces. plinket_app_free calls it for every surface the
  // host left.
  void (*surface_destroy)(Surface* surface) = nullptr;
  // Gives a surface a new font size in points (with its DPI), its grid
  // and cell size following; set by the same module.
  Result<void> (*surface_set_font_points)(Surface& surface, float points) = nullptr;
  // Gives a surface the paddings of its configuration at its content
  // scale, its grid following; set by the same module.
  void (*surface_apply_padding)(Surface& surface) = nullptr;
};

inline EmbeddedApp& embedded_app_from_handle(plinket_app_t handle) { return *static_cast<EmbeddedApp*>(handle); }

enum class AppWarmup : uint8_t { start = 0, skip = 1 };

// plinket_app_new but for the renderer's warm-up, which the surface module
// starts; the configuration stays the caller's. Null on failure, logged.
// Tests skip the font warm-up thread, whose font library keeps process-wide
// state the leak checker reports.
EmbeddedApp* app_new(const plinket_host_runtime_s& runtime, const config::Config& config, AppWarmup warmup);

bool app_has_surface(const App& app, const Surface* surface);

// OutOfMemory leaves the list as it was.
Result<void> app_add_surface(App& app, Surface* surface);

// Also clears `focused_surface` when it was this one. An unknown surface
// is ignored.
void app_remove_surface(App& app, Surface* surface);

// Frees the list, the shared grids and the app itself.
void app_deinit(App* app);

}  // namespace plinket::runtime

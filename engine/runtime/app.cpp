#include "engine/runtime/app.h"

#include <time.h>

#include <algorithm>

#include "engine/runtime/renderer_device.h"
#include "engine/runtime/surface_registry.h"

namespace plinket::runtime {

uint64_t runtime_uptime_ns() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_RAW, &now) != 0) return 0;
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000 + static_cast<uint64_t>(now.tv_nsec);
}

bool app_has_surface(const App& app, const Surface* surface) {
  std::span<Surface* const> surfaces = app.surfaces.span();
  return std::find(surfaces.begin(), surfaces.end(), surface) != surfaces.end();
}

Result<void> app_add_surface(App& app, Surface* surface) {
  SurfaceList& list = app.surfaces;
  if (list.len == list.capacity) {
    uint32_t capacity = list.capacity == 0 ? 4 : list.capacity * 2;
    void* grown = app.allocator.realloc(list.items, list.capacity * sizeof(Surface*), alignof(Surface*),
                                        capacity * sizeof(Surface*));
    if (grown == nullptr) return fail(Error::OutOfMemory);
    list.items = static_cast<Surface**>(grown);
    list.capacity = capacity;
  }
  if (auto registered = surface_registry_add(surface); !registered) return registered;
  list.items[list.len++] = surface;
  return {};
}

void app_remove_surface(App& app, Surface* surface) {
  SurfaceList& list = app.surfaces;
  for (uint32_t i = 0; i < list.len; ++i) {
    if (list.items[i] != surface) continue;
    list.items[i] = list.items[--list.len];
    surface_registry_remove(surface);
    break;
  }
  if (app.focused_surface == surface) app.focused_surface = nullptr;
}

void app_deinit(App* app) {
  if (app == nullptr) return;
  Allocator allocator = app->allocator;
  for (Surface* surface : app->surfaces.span()) surface_registry_remove(surface);
  allocator.free(app->surfaces.items, app->surfaces.capacity * sizeof(Surface*), alignof(Surface*));
  futex_mutex_lock(&app->font_grid_set.lock);
  futex_mutex_unlock(&app->font_grid_set.lock);
  font::shared_grid_set_deinit(app->font_grid_set);
  renderer_device_release(app->renderer_device, allocator);
  allocator.destroy(app);
}

}  // namespace plinket::runtime

// Making a surface for the host (plinket_surface_new) and tearing it down
// (plinket_surface_free and the app's teardown): the creation record
// checked, the surface registered with the app, its working configuration,
// then the core in order (derived configurations, font grid, renderer,
// thread states, child environment and program, terminal, size, threads,
// initial size and title); a failure undoes what was built, newest first.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/plinket.h"

namespace plinket::config {
struct Config;
}

namespace plinket::runtime {

struct EmbeddedApp;
struct Surface;
struct SurfaceRecord;

// Kept history for a new surface: fed after its size is set and before
// its threads start, so that no output of its program can come first.
struct SurfaceHistory {
  std::span<const uint8_t> bytes;
  bool shown = false;  // the terminal took it
};

// Null on failure, logged as "error initializing surface err=".
Surface* surface_new(EmbeddedApp& app, const plinket_surface_config_s& request, SurfaceHistory* history = nullptr);

// The core of a registered surface from its working configuration; on
// failure everything it built is released again.
Result<void> surface_core_init(SurfaceRecord& record, const config::Config& config,
                               SurfaceHistory* history = nullptr);

// Unregisters the surface, stops its threads, releases everything and the
// allocation. Also the app's surface_destroy hook.
void surface_destroy(Surface* surface);

// Everything the core built, newest first (the threads stopped first).
void surface_core_deinit(SurfaceRecord& record);

}  // namespace plinket::runtime

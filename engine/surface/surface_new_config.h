// The configuration a new surface starts from: the app's copy, shallowly
// copied, with what the host's creation record asks for laid over it (the
// inherited or requested working directory, the command, the child's extra
// environment, the initial input, waiting after the command). Everything
// added lives in the working configuration's own arena.
#pragma once

#include "engine/base/error.h"
#include "engine/configuration/record/config.h"
#include "engine/config/values/arena.h"
#include "engine/plinket.h"

namespace plinket::runtime {

struct App;

// `arena` must stay in place while `config` is used; its values point
// into the app's configuration or into `arena`.
struct SurfaceWorkingConfig {
  config::Config config;
  config::Arena arena;
  // The record asked to wait after the command (itself or by naming one).
  bool wait_requested = false;
};

// Copies `base` into `working` (whose arena must be set up) and applies the
// record. The inherited directory comes from the app's focused surface.
// OutOfMemory; the requested directory's problems are warnings.
Result<void> surface_working_config_init(SurfaceWorkingConfig& working, const config::Config& base,
                                         const App& app, const plinket_surface_config_s& request);

// Backslash escapes for tab, newline, carriage return, the double quote,
// the backslash and every other control byte, so that the input's own
// unescaping gives `text` back.
Result<std::string_view> surface_input_escape(const Allocator& allocator, std::string_view text);

}  // namespace plinket::runtime

// The io thread's snapshot of the configuration: the keys its stream
// handler and terminal act on, copied so that the thread never reads the
// configuration record the main thread may replace. The record is the
// termio's own `TermioConfig`; this module builds it from a configuration,
// generating the 256-colour palette when asked to.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/configuration/record/config.h"
#include "engine/runtime/termio_config.h"

namespace plinket::runtime {

using IoDerivedConfig = termio::TermioConfig;

// A heap record with its own arena, ready for a `config_change` message
// (freed with termio_config_free). OutOfMemory leaves nothing behind.
Result<termio::ConfigChange> io_derived_config_init(const Allocator& allocator, const config::Config& config);

// The configured palette, or with "palette-generate" on and at least one
// entry set explicitly, the cube (16-231) and grey ramp (232-255) generated
// in CIELAB between the background, the foreground and colours 1-6; explicit
// entries and colours 0-15 stay as configured.
terminal::Palette io_derived_config_palette(const config::Palette& palette, config::Rgb background,
                                            config::Rgb foreground, bool generate, bool harmonious);

}  // namespace plinket::runtime

// Applying a surface's new configuration on its io thread: the stream
// handler's settings, the cursor defaults, the palette and default colours,
// the image limits, and the colour-scheme report a program asked for.
#pragma once

#include "engine/base/error.h"
#include "engine/runtime/termio_config.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::termio {

struct IoThreadData;

// The palette and the default colours, under the terminal mutex (or before
// any thread shares the terminal).
void termio_apply_colors(terminal::Terminal& terminal, const TermioConfig& config);

// The image storage limit and the media images may come from, on each
// screen, under the same lock (or before any thread shares the terminal).
void termio_apply_images(terminal::Terminal& terminal, const TermioConfig& config);

// Takes the record's contents (its arena becomes the termio's) and leaves
// the record for the caller to free. A palette that cannot be installed
// falls back to the built-in one with the program's changes kept.
Result<void> termio_config_change(IoThreadData& data, const ConfigChange& change);

}  // namespace plinket::termio

// Writing a whole terminal as a snapshot. The stream is ordered so that a
// reader can show the terminal before its scrollback arrives: the terminal
// record, each screen with its active pages and image state, `continuation`
// and `ready`, then each screen's history pages newest first, then `finish`.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/snapshot/snapshot_format.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

// Reads the terminal without changing it (compressed pages are written from
// restored copies). Any error ends the stream where it stands, without
// `finish`. InvalidDimensions, InvalidScrollingRegion,
// InvalidActiveScreenKey, InvalidPreviousCodepoint, InvalidTabStops,
// StringTooLong, InvalidPalette, PageCountOverflow, the page and hyperlink
// errors, OutOfMemory, or the sink's failure.
Result<void> snapshot_encode(const Allocator& allocator, SnapshotSink sink, const Terminal& terminal);

}  // namespace plinket::terminal

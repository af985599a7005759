// A key's bytes for the program, as the surface sends them: the encoder's
// options are read from the terminal under its mutex (with the surface's
// option-as-alt rule), the key is encoded without it, and an attached
// inspector gets a copy of the bytes.
#pragma once

#include <optional>

#include "engine/base/error.h"
#include "engine/runtime/key_event.h"
#include "engine/runtime/termio_message.h"

namespace plinket::runtime {

struct Surface;
struct InspectorKeyEvent;

// None when the key sends nothing; the caller owns the message. A failed
// inspector copy is logged and the message still returned. OutOfMemory.
Result<std::optional<termio::TermioMessage>> surface_encode_key(Surface& surface, const KeyEvent& event,
                                                                InspectorKeyEvent* inspector_event);

}  // namespace plinket::runtime

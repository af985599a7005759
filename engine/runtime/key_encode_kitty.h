// The kitty keyboard protocol's encoding of a key under the program's
// flags: which events are reported, the escape code of the key, its
// alternate keys, the modifiers and event type, and the associated text.
#pragma once

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/runtime/key_encode.h"
#include "engine/runtime/key_event.h"

namespace plinket::runtime {

// options.kitty_flags is not 0.
Result<void> key_encode_kitty(ByteWriter& writer, const KeyEvent& event, const KeyEncodeOptions& options);

}  // namespace plinket::runtime

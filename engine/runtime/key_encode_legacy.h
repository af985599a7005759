// The legacy encoding of a key, in xterm's order: PC-style function keys,
// modifyOtherKeys level 2, control characters (CSI u where none fits),
// ESC for alt, then the text itself.
#pragma once

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/runtime/key_encode.h"
#include "engine/runtime/key_event.h"

namespace plinket::runtime {

// Releases and composing events write nothing.
Result<void> key_encode_legacy(ByteWriter& writer, const KeyEvent& event, const KeyEncodeOptions& options);

}  // namespace plinket::runtime

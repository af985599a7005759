// What the io thread does with each message of its mailbox.
#pragma once

#include "engine/base/error.h"
#include "engine/runtime/termio_message.h"

namespace plinket::termio {

struct IoThreadData;

// Handles one message and frees what it owns, also when it fails; a
// failure (OutOfMemory from the writer) ends the current drain.
Result<void> io_message_handle(IoThreadData& data, const TermioMessage& message);

}  // namespace plinket::termio

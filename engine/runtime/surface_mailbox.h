// How a surface's main-thread side reaches its own threads: queued writes
// and other messages for the io thread, and wake-ups of the renderer. A
// read-only surface drops every write to its program here.
#pragma once

#include "engine/runtime/surface.h"

namespace plinket::runtime {

// Whether the caller holds the terminal mutex, which a wait for room in a
// full io mailbox releases meanwhile.
enum class SurfaceLock : uint8_t { unlocked = 0, locked = 1 };

bool termio_message_is_write(const termio::TermioMessage& message);

// Takes ownership of the message, then wakes the io thread.
void surface_queue_io(Surface& surface, const termio::TermioMessage& message, SurfaceLock lock);

// A reply of any length as a write: inline when it fits, else an owned
// copy. OutOfMemory queues nothing.
Result<void> surface_queue_write(Surface& surface, std::string_view bytes, SurfaceLock lock);

// Nothing happens for a surface without a renderer thread.
void surface_wake_renderer(Surface& surface);

}  // namespace plinket::runtime

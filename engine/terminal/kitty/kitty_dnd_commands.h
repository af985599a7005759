// The command kinds of the kitty drag-and-drop protocol, run against one
// `KittyDndState`: accepting drops (a, A), a MIME list from the program (m),
// data requests and their queue (r), refused drags out (P, p, o) and the
// query (q). Answers go into the caller's reply writer; events for the host
// are queued and raised by the caller once the command is done.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_dnd.h"
#include "engine/terminal/kitty/kitty_dnd_metadata.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::terminal {

inline constexpr size_t kKittyDndMaxTypesBytes = 1048576;

// The fields of an event are read from the state when it is raised; only
// drop_done carries its operation from the command.
struct KittyDndQueuedEvent {
  KittyDndEventTag tag = KittyDndEventTag::accept;
  uint8_t operation = 0;
};

// A command queues at most two events.
struct KittyDndEvents {
  std::array<KittyDndQueuedEvent, 2> items{};
  uint8_t count = 0;
};

inline void kitty_dnd_queue_event(KittyDndEvents& events, KittyDndEventTag tag, uint8_t operation = 0) {
  if (events.count < events.items.size()) events.items[events.count++] = {tag, operation};
}

// One run of a command kind. `metadata` is the command's own, or the saved
// one of the chunked sequence it continues.
struct KittyDndRun {
  KittyDndState& state;
  const Allocator& allocator;
  ReplyWriter& writer;
  KittyDndEvents& events;
  KittyDndMetadata metadata;
  std::span<const uint8_t> payload;
  bool bel = false;
  bool more = false;
  bool continuation = false;
};

// OutOfMemory while a type list grows, or the writer's error.
Result<void> kitty_dnd_run(KittyDndRun& run);

// Ends the drop: frees its types, MIME list and queue; what accepting owns
// stays.
void kitty_dnd_end_drop(KittyDndState& state, const Allocator& allocator);

// The serial after `serial`, never 0.
inline uint32_t kitty_dnd_next_serial(uint32_t serial) { return serial == UINT32_MAX ? 1 : serial + 1; }

}  // namespace plinket::terminal

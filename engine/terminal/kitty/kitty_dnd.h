// The terminal's state of the kitty drag-and-drop protocol (OSC 72): which
// MIME types the program accepts, a MIME list it is sending, the types of a
// drop it may request, and the queue of its data requests. A terminal has at
// most one, created when a program starts accepting drops.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/byte_list.h"

namespace plinket::terminal {

inline constexpr uint32_t kKittyDndRequestSlots = 128;

// kind 1: by index (x); 2: index and item (x, y); 3: remote item (Y, x).
struct KittyDndRequest {
  uint8_t kind = 0;
  bool bel = false;
  int32_t first = 0;
  int32_t second = 0;
};

// The metadata of the command that opened a chunked sequence.
struct KittyDndChunkMetadata {
  uint32_t i = 0;
  uint32_t o = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t X = 0;
  int32_t Y = 0;
  char t = 0;
  bool t_given = false;
};

// Invariants: drop_types are slices of drop_types_text, both owned and
// filled exactly when drop_types_present; the request ring holds `count`
// requests from `start`; next_serial is never 0.
struct KittyDndState {
  ByteList accepted_types;
  ByteList mime_text;
  std::span<std::span<const uint8_t>> drop_types;
  std::span<uint8_t> drop_types_text;
  bool drop_types_present = false;
  std::array<KittyDndRequest, kKittyDndRequestSlots> requests{};
  uint32_t request_start = 0;
  uint32_t request_count = 0;
  uint32_t reply_id = 0;
  uint32_t in_flight_serial = 0;
  uint32_t in_flight_index = 0;
  bool in_flight_bel = false;
  uint8_t in_flight = 0;
  uint32_t next_serial = 1;
  bool accepting = false;
  bool dropped = false;
  uint8_t mime_operation = 0;
  bool mime_operation_set = false;
  bool mime_receiving = false;
  KittyDndChunkMetadata chunk_metadata;
  bool chunk_open = false;
};

enum class KittyDndEventTag : uint8_t { accept = 0, mime_list = 1, data_request = 2, drop_done = 3 };

// What the kitty_dnd callback receives; its slices are borrowed for the call.
// accept: the accepted types (separated by a space) and the accepting flag;
// mime_list: the offered types, each ended by NUL (the separator), with the
// operation 0, 1 or 2; data_request: the requested type with its serial and
// 0-based index; drop_done: the drop ended with that operation.
struct KittyDndEvent {
  struct Accept {
    std::span<const uint8_t> types;
    uint8_t separator;
    bool accepting;
  };
  struct MimeList {
    std::span<const uint8_t> types;
    uint8_t separator;
    uint8_t operation;
  };
  struct DataRequest {
    std::span<const uint8_t> mime;
    uint32_t serial;
    uint32_t index;
  };
  struct DropDone {
    uint8_t operation;
  };

  KittyDndEvent() : accept{{}, ' ', false} {}

  KittyDndEventTag tag = KittyDndEventTag::accept;
  union {
    Accept accept;
    MimeList mime_list;
    DataRequest data_request;
    DropDone drop_done;
  };
};

// A state with its creation values, from the allocator. OutOfMemory.
Result<KittyDndState*> kitty_dnd_state_create(const Allocator& allocator);

// Frees every buffer the state owns and returns every field but the chunk
// metadata and chunk_open to its creation value; the record stays.
void kitty_dnd_state_reset(KittyDndState& state, const Allocator& allocator);

// What a full reset clears: the chunked sequence, nothing else.
inline void kitty_dnd_state_clear_chunk(KittyDndState& state) {
  state.chunk_metadata = KittyDndChunkMetadata{};
  state.chunk_open = false;
}

}  // namespace plinket::terminal

/*
 * Carries out one drag-and-drop command, chosen by its `t` letter: it updates the state, writes
 * replies to the program and queues events for the host. Data requests pass through a ring in the
 * state. The request at its start stays there while the host works on it, so later ones only line
 * up behind it. Commands that are ignored return success; an error result comes from a failed
 * append or write.
 */
#include "engine/terminal/kitty/kitty_dnd_commands.h"

#include <algorithm>
#include <string_view>

#include "engine/terminal/kitty/kitty_dnd_reply.h"

namespace plinket::terminal {

namespace {

using Tag = KittyDndEventTag;

constexpr std::string_view kDragOutRefused = "drag out is not supported by this terminal";

Result<void> accept_types(KittyDndRun& run) {
  KittyDndState& state = run.state;
  if (run.metadata.x == 1) return {};
  state.accepting = true;
  state.reply_id = run.metadata.i;
  // The first chunk replaces the old list and continuations add to it.
  if (!run.continuation) byte_list_clear(state.accepted_types);
  // A chunk that would push the list past the limit is dropped whole; the text gathered so far
  // stays.
  if (state.accepted_types.length + run.payload.size() > kKittyDndMaxTypesBytes) return {};
  if (Result<void> ok = byte_list_append(state.accepted_types, run.allocator, run.payload); !ok) return ok;
  // Queued only with the last chunk, so the host does not see half a list.
  if (!run.more) kitty_dnd_queue_event(run.events, Tag::accept);
  return {};
}

void stop_accepting(KittyDndRun& run) {
  // Read before the reset, which clears it. The host then hears that the drop ended with operation
  // 0, followed by an accept event that finds no types and accepting false.
  const bool dropped = run.state.dropped;
  kitty_dnd_state_reset(run.state, run.allocator);
  if (dropped) kitty_dnd_queue_event(run.events, Tag::drop_done, 0);
  kitty_dnd_queue_event(run.events, Tag::accept);
}

// Each type ends with a NUL. The NUL goes in first, so a failure leaves
// the transfer open as it was.
Result<void> finish_mime_list(KittyDndRun& run) {
  ByteList& text = run.state.mime_text;
  static constexpr uint8_t kNul = 0;
  if (Result<void> ok = byte_list_append(text, run.allocator, {&kNul, 1}); !ok) return ok;
  // With the NUL already appended, "text/plain text/html" becomes two entries that each end in a
  // NUL.
  std::replace(text.data, text.data + text.length, uint8_t(' '), kNul);
  run.state.mime_receiving = false;
  kitty_dnd_queue_event(run.events, Tag::mime_list);
  return {};
}

Result<void> mime_list(KittyDndRun& run) {
  KittyDndState& state = run.state;
  // Only the chunk that opens a transfer clears the old text and sets the operation; `o` in later
  // chunks is not read.
  if (!state.mime_receiving) {
    byte_list_clear(state.mime_text);
    state.mime_operation = kitty_dnd_operation(run.metadata.o);
    state.mime_operation_set = true;
    state.mime_receiving = true;
  }
  // An empty chunk adds nothing but can still close the list.
  if (!run.payload.empty()) {
    if (state.mime_text.length + run.payload.size() > kKittyDndMaxTypesBytes) return {};
    if (Result<void> ok = byte_list_append(state.mime_text, run.allocator, run.payload); !ok) return ok;
  }
  if (run.more) return {};
  return finish_mime_list(run);
}

Result<void> refuse_drag_out(KittyDndRun& run) {
  return kitty_dnd_write_error(run.writer, 'E', {}, run.metadata.i, KittyDndErrorCode::eperm, kDragOutRefused,
                               run.bel);
}

// What an error reply to a request shows: kind 1 x, kind 2 x and y, kind 3
// x and Y.
KittyDndErrorNumbers request_numbers(const KittyDndRequest& request) {
  switch (request.kind) {
    case 2: return {.x = request.first, .y = request.second};
    // data_request stores kind 3 with Y in `first` and x in `second`, hence the crossed fields.
    case 3: return {.x = request.second, .Y = request.first};
    default: return {.x = request.first};
  }
}

Result<void> request_error(KittyDndRun& run, const KittyDndRequest& request, KittyDndErrorCode code,
                           std::string_view message) {
  // The bel flag is the one the request arrived with, not that of the command being run.
  return kitty_dnd_write_error(run.writer, 'R', request_numbers(request), run.state.reply_id, code, message,
                               request.bel);
}

// Serves from the start of the queue until a request goes to the host or
// the queue is empty.
Result<void> serve_requests(KittyDndRun& run) {
  KittyDndState& state = run.state;
  while (state.request_count > 0) {
    const KittyDndRequest& request = state.requests[state.request_start];
    if (request.kind == 1) {
      // Programs count types from 1 and the host from 0, so with three types a request for 3
      // becomes index 2, while 0 and 4 get an error.
      if (state.drop_types_present && request.first >= 1 && size_t(request.first) <= state.drop_types.size()) {
        state.in_flight = 1;
        state.in_flight_serial = state.next_serial;
        state.in_flight_index = uint32_t(request.first - 1);
        state.in_flight_bel = request.bel;
        state.next_serial = kitty_dnd_next_serial(state.next_serial);
        kitty_dnd_queue_event(run.events, Tag::data_request);
        // Returns without removing the request: its place in the ring is what makes later requests
        // wait.
        return {};
      }
      if (Result<void> ok =
              request_error(run, request, KittyDndErrorCode::enoent, "drop data request index out of bounds");
          !ok) {
        return ok;
      }
    } else if (Result<void> ok =
                   request_error(run, request, KittyDndErrorCode::einval, "remote drop data is not supported");
               !ok) {
      // A failed write leaves the request queued, as the slot is given up only below.
      return ok;
    }
    // Wraps from slot 127 to slot 0.
    state.request_start = (state.request_start + 1) % kKittyDndRequestSlots;
    --state.request_count;
  }
  if (state.in_flight == 1) kitty_dnd_queue_event(run.events, Tag::data_request);
  if (state.in_flight == 2) kitty_dnd_queue_event(run.events, Tag::drop_done, 0);
  return {};
}

Result<void> data_request(KittyDndRun& run) {
  KittyDndState& state = run.state;
  const KittyDndMetadata& m = run.metadata;
  KittyDndRequest request{.bel = run.bel};
  // The first nonzero of Y, y and x decides the kind. With all three zero the program is done with
  // the drop.
  if (m.Y != 0) {
    request = {.kind = 3, .bel = run.bel, .first = m.Y, .second = m.x};
  } else if (m.y != 0) {
    request = {.kind = 2, .bel = run.bel, .first = m.x, .second = m.y};
  } else if (m.x != 0) {
    request = {.kind = 1, .bel = run.bel, .first = m.x};
  } else {
    // Saved because kitty_dnd_end_drop clears it; without a drop the host gets no event.
    const bool dropped = state.dropped;
    kitty_dnd_end_drop(state, run.allocator);
    if (dropped) kitty_dnd_queue_event(run.events, Tag::drop_done, kitty_dnd_operation(m.o));
    return {};
  }

  // Checked before queueing, so a request made without a drop never takes a slot.
  if (!state.dropped) {
    return request_error(run, request, KittyDndErrorCode::eperm, "drop data can only be requested after a drop");
  }
  // The request beyond the 128th ends the whole drop, after an error reply to it.
  if (state.request_count == kKittyDndRequestSlots) {
    if (Result<void> ok = request_error(run, request, KittyDndErrorCode::emfile, "too many drop data requests"); !ok) {
      return ok;
    }
    // Taken before the drop's fields are cleared. A MIME list that is still arriving does not
    // count as an answer, so its operation is reported as 0.
    const uint8_t operation = state.mime_operation_set && !state.mime_receiving ? state.mime_operation : 0;
    kitty_dnd_end_drop(state, run.allocator);
    kitty_dnd_queue_event(run.events, Tag::drop_done, operation);
    return {};
  }
  // The free slot follows the last request: start 126 with 3 queued gives 129 % 128, slot 1.
  state.requests[(state.request_start + state.request_count) % kKittyDndRequestSlots] = request;
  // Compares the count from before the increment: if others were queued this one waits, otherwise
  // it is served at once.
  if (state.request_count++ > 0) return {};
  return serve_requests(run);
}

}  // namespace

// Ends one drop but, unlike kitty_dnd_state_reset, keeps the accepted types, the accepting flag,
// the reply id and the next serial, so the program can take another drop.
void kitty_dnd_end_drop(KittyDndState& state, const Allocator& allocator) {
  if (state.drop_types_present) {
    allocator.free_array(state.drop_types);
    allocator.free_array(state.drop_types_text);
  }
  // Emptied after the free, so a second call finds nothing to free again.
  state.drop_types = {};
  state.drop_types_text = {};
  state.drop_types_present = false;
  byte_list_free(state.mime_text, allocator);
  // The slots keep their old contents, which a count of 0 puts out of reach.
  state.request_start = 0;
  state.request_count = 0;
  state.in_flight = 0;
  state.in_flight_serial = 0;
  state.in_flight_index = 0;
  state.in_flight_bel = false;
  state.dropped = false;
  state.mime_operation = 0;
  state.mime_operation_set = false;
  state.mime_receiving = false;
}

Result<void> kitty_dnd_run(KittyDndRun& run) {
  const bool accepting = run.state.accepting;
  switch (run.metadata.t) {
    case 'q': return kitty_dnd_write_reply(run.writer, "t=q", run.metadata.i, {}, run.bel);
    case 'a': return accept_types(run);
    case 'A':
      // A stop without a matching start changes nothing and queues no event.
      if (accepting) stop_accepting(run);
      return {};
    case 'm': return accepting ? mime_list(run) : Result<void>{};
    // Not tied to `accepting`, because data_request looks at the drop itself.
    case 'r': return data_request(run);
    case 'P':
    case 'p': return refuse_drag_out(run);
    case 'o': return run.metadata.x == 0 ? refuse_drag_out(run) : Result<void>{};
    default: return {};
  }
}

}  // namespace plinket::terminal

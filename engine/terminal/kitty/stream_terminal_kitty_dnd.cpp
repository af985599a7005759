/*
 * Runs one kitty drag-and-drop command from metadata to reply and host events. The metadata is
 * parsed first, then a state is chosen: the terminal's own, a newly created one, or a temporary
 * one on the stack. run_command works on that state and gathers reply bytes and queued events;
 * release then frees what need not outlive the command. The reply is written before the events are
 * raised, and the events are built last, from the state as release left it.
 */
#include "engine/terminal/kitty/stream_terminal_kitty_dnd.h"

#include <array>
#include <optional>

#include "engine/base/log.h"
#include "engine/terminal/kitty/kitty_dnd.h"
#include "engine/terminal/kitty/kitty_dnd_commands.h"
#include "engine/terminal/kitty/kitty_dnd_metadata.h"
#include "engine/terminal/reply_writer.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

using Tag = KittyDndEventTag;

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The more flag comes from the current command, since the saved fields belong to the opening one
// and cannot tell whether this chunk is the last.
KittyDndMetadata saved_metadata(const KittyDndChunkMetadata& saved, bool more) {
  return {.t = saved.t, .i = saved.i, .o = saved.o, .m = more, .x = saved.x, .y = saved.y, .X = saved.X, .Y = saved.Y};
}

// A command opens, continues or closes a chunked sequence, and runs the
// command kind (its own, or the one that opened the sequence) when it has
// one.
Result<void> run_command(KittyDndRun& run, const KittyDndMetadata& metadata) {
  KittyDndState& state = run.state;
  if (state.chunk_open) {
    // Updated before the early return, so a sequence opened without t is still closed by the next
    // command that has m unset.
    state.chunk_open = metadata.m;
    if (!state.chunk_metadata.t_given) return {};
    run.metadata = saved_metadata(state.chunk_metadata, metadata.m);
    run.more = metadata.m;
    run.continuation = true;
    return kitty_dnd_run(run);
  }
  run.metadata = metadata;
  run.more = metadata.m;
  if (metadata.m) {
    // Only metadata is saved; this command's payload goes straight to kitty_dnd_run below. t_given
    // records whether later chunks have a kind to run.
    state.chunk_metadata = {.i = metadata.i,
                            .o = metadata.o,
                            .x = metadata.x,
                            .y = metadata.y,
                            .X = metadata.X,
                            .Y = metadata.Y,
                            .t = metadata.t,
                            .t_given = metadata.t != 0};
    state.chunk_open = true;
  }
  if (metadata.t == 0) return {};
  return kitty_dnd_run(run);
}

// A terminal without state keeps none when the command ends; a terminal
// whose program stopped accepting drops loses its state.
void release(Terminal& terminal, KittyDndState& state, bool temporary, const Allocator& allocator) {
  // The temporary state lives on the caller's stack, so its contents are reset but the object is
  // not handed to the allocator.
  if (temporary) return kitty_dnd_state_reset(state, allocator);
  if (state.accepting) return;
  kitty_dnd_state_reset(state, allocator);
  allocator.destroy(terminal.kitty_dnd);
  terminal.kitty_dnd = nullptr;
}

// Fields come from the terminal's state as it is now; nullopt skips it.
std::optional<KittyDndEvent> build_event(const KittyDndState* state, KittyDndQueuedEvent queued) {
  KittyDndEvent event;
  event.tag = queued.tag;
  switch (queued.tag) {
    case Tag::accept:
      event.accept = {{}, ' ', false};
      if (state != nullptr) event.accept = {byte_list_bytes(state->accepted_types), ' ', state->accepting};
      return event;
    case Tag::mime_list:
      if (state == nullptr || state->mime_receiving || !state->mime_operation_set) return std::nullopt;
      event.mime_list = {byte_list_bytes(state->mime_text), 0, state->mime_operation};
      return event;
    case Tag::data_request:
      // A request queued earlier may be gone by now, and the index must lie inside drop_types
      // before it is used.
      if (state == nullptr || state->in_flight != 1 || state->in_flight_index >= state->drop_types.size()) {
        return std::nullopt;
      }
      event.data_request = {state->drop_types[state->in_flight_index], state->in_flight_serial,
                            state->in_flight_index};
      return event;
    case Tag::drop_done:
      event.drop_done = {queued.operation};
      return event;
  }
  return std::nullopt;
}

void raise_events(StreamTerminalHandler& handler, const KittyDndEvents& events) {
  for (uint8_t n = 0; n < events.count; ++n) {
    // A host may clear its callback from inside an event.
    if (handler.callbacks.kitty_dnd == nullptr) return;
    // The state pointer is read again for each event: release may have set it to null, and a
    // callback may change it.
    std::optional<KittyDndEvent> event = build_event(handler.terminal->kitty_dnd, events.items[n]);
    if (event) handler.callbacks.kitty_dnd(handler, *event);
  }
}

}  // namespace

void log_kitty_dnd_error(Error error) {
  log_warn(StreamTerminalHandler::kLogScope, "error handling kitty dnd err={}", error);
}

void stream_terminal_kitty_dnd(StreamTerminalHandler& handler, const OscKittyProtocol& command) {
  if (handler.callbacks.kitty_dnd == nullptr) return;
  Terminal& terminal = *handler.terminal;
  const Allocator& allocator = terminal.active->allocator;
  std::array<uint8_t, 512> buffer;
  ReplyWriter writer(buffer, &allocator);

  const std::optional<KittyDndMetadata> metadata = kitty_dnd_parse_metadata(command.metadata);
  if (!metadata) return;

  KittyDndState temporary_state;
  KittyDndState* state = terminal.kitty_dnd;
  // Only t=a with x other than 1 creates a lasting state: t=a;text/plain does, while t=a:x=1 or
  // t=q on a terminal without state runs on the temporary one.
  const bool temporary = state == nullptr && !(metadata->t == 'a' && metadata->x != 1);
  if (temporary) {
    state = &temporary_state;
  } else if (state == nullptr) {
    Result<KittyDndState*> created = kitty_dnd_state_create(allocator);
    if (!created) return log_kitty_dnd_error(created.error());
    state = terminal.kitty_dnd = *created;
  }

  KittyDndEvents events;
  KittyDndRun run{.state = *state,
                  .allocator = allocator,
                  .writer = writer,
                  .events = events,
                  .payload = bytes_of(command.payload.value_or(std::string_view{})),
                  .bel = command.terminator == OscTerminator::bel};
  const Result<void> ran = run_command(run, *metadata);
  // Comes before the error check so that a failed command also gives up its state. Queued events
  // stay usable, as build_event takes only a tag and an operation from them.
  release(terminal, *state, temporary, allocator);
  if (!ran) return log_kitty_dnd_error(ran.error());

  if (writer.length > 0) {
    static constexpr uint8_t kNul = 0;
    if (!reply_write(writer, std::span(&kNul, 1))) return;
    // The NUL sits behind the reply in the buffer but is left out of the bytes sent, hence length
    // - 1.
    stream_terminal_write(handler, std::span<const uint8_t>(writer.data, writer.length - 1));
  }
  raise_events(handler, events);
}

}  // namespace plinket::terminal

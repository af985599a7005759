/*
 * Decides whether a close needs confirming, hands the close to the host's callback, and keeps the
 * list of writes held back during a key sequence. The close path locks the terminal mutex just
 * while it looks at the cursor. Held messages belong to the list from surface_hold_write on, until
 * they are queued for the program or deinitialised by one of the two functions that empty it.
 */
#include "engine/runtime/surface_close.h"

#include "engine/runtime/app.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/terminal.h"
#include "engine/runtime/surface_derived_config.h"

namespace plinket::runtime {

namespace {

// A shell without integration never marks its prompt, so its cursor stays
// in output and closing asks.
bool terminal_needs_confirm(const terminal::Terminal& terminal) {
  if (terminal.active_key == terminal::ScreenKey::alternate) return true;
  const terminal::ScreenCursor& cursor = terminal.active->cursor;
  // A row marked as a prompt is enough, whatever the cursor's own content says. On an unmarked
  // row, content 0 is output and asks, while 1, typed input, does not.
  if (cursor.page_row != nullptr && cursor.page_row->semantic_prompt != terminal::SemanticPrompt::none) {
    return false;
  }
  return cursor.semantic_content == 0;
}

}  // namespace

// Call it without surface.mutex held, as the true setting takes it here. The earlier tests settle
// the answer without looking at the terminal.
bool surface_needs_confirm_quit(Surface& surface) {
  if (surface.readonly) return true;
  if (surface.child_exited) return false;
  const ConfirmCloseSurface setting = surface_config(surface).confirm_close_surface;
  if (setting == ConfirmCloseSurface::always) return true;
  if (setting != ConfirmCloseSurface::true_) return false;
  futex_mutex_lock(&surface.mutex);
  bool confirm = terminal_needs_confirm(*surface.terminal);
  futex_mutex_unlock(&surface.mutex);
  return confirm;
}

void surface_close_via_host(Surface& surface) {
  bool confirm = surface_needs_confirm_quit(surface);
  const plinket_host_runtime_s& host = surface.app->runtime;
  if (host.close_surface_cb == nullptr) {
    runtime_log(RuntimeLog::close_unsupported);
    return;
  }
  // The callback runs without the mutex, and the surface is not used here after it.
  host.close_surface_cb(surface.userdata, confirm);
}

Result<void> surface_hold_write(Surface& surface, const termio::TermioMessage& message) {
  HeldWrites& held = surface.keys.held_writes;
  // Capacity goes 0, 8, 16, 32 and so on. The new block is stored only once realloc has succeeded,
  // so a failure leaves the old items and capacity in place.
  if (held.len == held.capacity) {
    uint32_t capacity = held.capacity == 0 ? 8 : held.capacity * 2;
    constexpr size_t size = sizeof(termio::TermioMessage);
    void* grown = surface.allocator.realloc(held.items, held.capacity * size, alignof(termio::TermioMessage),
                                            capacity * size);
    if (grown == nullptr) return fail(Error::OutOfMemory);
    held.items = static_cast<termio::TermioMessage*>(grown);
    held.capacity = capacity;
  }
  held.items[held.len++] = message;
  return {};
}

void surface_end_key_sequence(Surface& surface, bool drop, bool release) {
  // An empty key_sequence tells the host that the sequence is over; it is sent even when no writes
  // were held.
  Action inactive(PLINKET_ACTION_KEY_SEQUENCE);
  inactive.key_sequence = std::nullopt;
  surface_perform_action(surface, inactive);
  surface.keys.sequence_set = nullptr;
  HeldWrites& held = surface.keys.held_writes;
  // Runs from the front, so writes reach the program in the order they were typed. A queued
  // message is not deinitialised here, since the queue takes it over.
  for (uint32_t i = 0; i < held.len; ++i) {
    if (drop) {
      termio_message_deinit(held.items[i]);
    } else {
      surface_queue_io(surface, held.items[i], SurfaceLock::unlocked);
    }
  }
  // Without release the block and its capacity stay for the next sequence.
  held.len = 0;
  if (release) {
    surface.allocator.free(held.items, held.capacity * sizeof(termio::TermioMessage), alignof(termio::TermioMessage));
    held = HeldWrites{};
  }
}

void surface_free_key_state(Surface& surface) {
  HeldWrites& held = surface.keys.held_writes;
  for (uint32_t i = 0; i < held.len; ++i) termio_message_deinit(held.items[i]);
  surface.allocator.free(held.items, held.capacity * sizeof(termio::TermioMessage), alignof(termio::TermioMessage));
  // Resetting the list, like the table stack below, drops the freed pointers, so a second call
  // finds no messages to free.
  held = HeldWrites{};
  surface.keys.sequence_set = nullptr;
  KeyTableStack& tables = surface.keys.tables;
  surface.allocator.free(tables.items, tables.capacity * sizeof(KeyTableEntry), alignof(KeyTableEntry));
  tables = KeyTableStack{};
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" bool plinket_surface_process_exited(plinket_surface_t handle) {
  return surface_from_handle(handle)->child_exited;
}

extern "C" bool plinket_surface_needs_confirm_quit(plinket_surface_t handle) {
  return surface_needs_confirm_quit(*surface_from_handle(handle));
}

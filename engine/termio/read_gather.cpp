/*
 * Runs a ring of slots under one mutex: the gatherer asks for a free slot, fills it and publishes
 * it, while the reader takes the next one and releases it when done. `count` tells full from
 * empty, since the two indexes are equal in both cases. Each side must finish one slot before
 * asking for another.
 */
#include "engine/termio/read_gather.h"

#include <unistd.h>

namespace plinket::termio {

namespace {

uint8_t next_index(uint8_t index) { return static_cast<uint8_t>((index + 1) % kReadGatherSlots); }

}  // namespace

// Does not advance the index, so a second call before read_gather_publish gives the same slot.
std::span<uint8_t> read_gather_free_slot(ReadGatherState& state) {
  futex_mutex_lock(&state.mutex);
  while (state.count == kReadGatherSlots) futex_condition_wait(&state.not_full, &state.mutex);
  uint8_t index = state.write_index;
  futex_mutex_unlock(&state.mutex);
  return state.slots[index];
}

void read_gather_publish(ReadGatherState& state, size_t filled) {
  futex_mutex_lock(&state.mutex);
  state.lengths[state.write_index] = filled;
  state.write_index = next_index(state.write_index);
  state.count++;
  futex_mutex_unlock(&state.mutex);
  futex_condition_signal(&state.not_empty);
}

void read_gather_finish(ReadGatherState& state) {
  futex_mutex_lock(&state.mutex);
  state.done = true;
  futex_mutex_unlock(&state.mutex);
  futex_condition_signal(&state.not_empty);
}

// Testing and setting under one lock keeps the reader from releasing its last slot in between,
// which would lose the wake-up.
bool read_gather_request_idle_notify(ReadGatherState& state) {
  futex_mutex_lock(&state.mutex);
  bool busy = state.count != 0;
  if (busy) state.idle_notify_requested = true;
  futex_mutex_unlock(&state.mutex);
  return busy;
}

void read_gather_cancel_idle_notify(ReadGatherState& state) {
  futex_mutex_lock(&state.mutex);
  state.idle_notify_requested = false;
  futex_mutex_unlock(&state.mutex);
}

std::optional<std::span<const uint8_t>> read_gather_next(ReadGatherState& state) {
  futex_mutex_lock(&state.mutex);
  while (state.count == 0) {
    // Looked at only when no slot is filled, so slots published before the finish are still
    // delivered.
    if (state.done) {
      futex_mutex_unlock(&state.mutex);
      return std::nullopt;
    }
    futex_condition_wait(&state.not_empty, &state.mutex);
  }
  uint8_t index = state.read_index;
  size_t length = state.lengths[index];
  futex_mutex_unlock(&state.mutex);
  return std::span<const uint8_t>(state.slots[index].data(), length);
}

void read_gather_release(ReadGatherState& state) {
  futex_mutex_lock(&state.mutex);
  state.read_index = next_index(state.read_index);
  // The count drops here and not in read_gather_next, so the gatherer cannot refill a slot still
  // being read.
  state.count--;
  // The request stays set until it is cancelled.
  int idle = state.count == 0 && state.idle_notify_requested ? state.idle_write : -1;
  futex_mutex_unlock(&state.mutex);
  futex_condition_signal(&state.not_full);
  // A full pipe already holds a wake-up.
  if (idle >= 0) (void)!write(idle, "i", 1);
}

}  // namespace plinket::termio

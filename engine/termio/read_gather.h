// The hand-over between a surface's two output threads: "io-gather" reads
// the pty master into one of four 64 KiB slots and publishes it; "io-reader"
// takes the filled slots in order. Slot contents are touched without the
// lock: the gatherer writes a slot only while it is not counted, the reader
// reads it only while it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/futex.h"

namespace plinket::termio {

inline constexpr size_t kReadGatherSlots = 4;
inline constexpr size_t kReadGatherSlotSize = 65536;

// Indexes advance modulo 4 and `count` is the filled slots (0..4); the
// mutex guards indexes, lengths, count and flags. The idle pipe's ends are
// -1 when it could not be made.
inline constexpr int64_t kGatherBudgetNs = 3'000'000;

struct ReadGatherState {
  std::array<std::array<uint8_t, kReadGatherSlotSize>, kReadGatherSlots> slots;
  std::array<uint64_t, kReadGatherSlots> lengths{};
  uint8_t write_index = 0;
  uint8_t read_index = 0;
  uint8_t count = 0;
  FutexMutex mutex;
  FutexCondition not_empty;
  FutexCondition not_full;
  int idle_read = -1;
  int idle_write = -1;
  bool idle_notify_requested = false;
  bool done = false;
  // The gatherer's reads that gave bytes, and their bytes: its own, read by
  // others only once it has finished.
  uint64_t pty_reads = 0;
  uint64_t pty_bytes = 0;
  // How long a slot waits for more output while the reader is busy; a
  // test that must see the bridge gives it longer than a loaded machine's
  // delays.
  int64_t gather_budget_ns = kGatherBudgetNs;
};

// The gatherer's side. The slot at the write index, once one is free.
std::span<uint8_t> read_gather_free_slot(ReadGatherState& state);
// Counts the slot at the write index with its `filled` bytes.
void read_gather_publish(ReadGatherState& state, size_t filled);
// Nothing more will be published.
void read_gather_finish(ReadGatherState& state);
// While the reader still has slots to apply, asks it to write to the idle
// pipe once it has none, and returns true; false when it has none now.
bool read_gather_request_idle_notify(ReadGatherState& state);
void read_gather_cancel_idle_notify(ReadGatherState& state);

// The reader's side. The next filled slot; none once the gatherer has
// finished and every slot was taken.
std::optional<std::span<const uint8_t>> read_gather_next(ReadGatherState& state);
// Frees the slot read_gather_next gave, and tells a gatherer that asked for
// it when the reader has nothing left.
void read_gather_release(ReadGatherState& state);

}  // namespace plinket::termio

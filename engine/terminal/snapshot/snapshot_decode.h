// Rebuilding a terminal from a snapshot, in two phases that follow the
// stream: snapshot_decode reads up to `ready` and returns a complete terminal
// (its active areas, image state and any pending escape-sequence bytes);
// the history phase then prepends each screen's scrollback pages, newest
// first, until `finish`. A caller that needs only the screen stops early.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/snapshot/snapshot_reader.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

inline constexpr uint32_t kSnapshotContinuationLimit = 1048576;
inline constexpr uint64_t kSnapshotImageLimit = 320000000;

enum class SnapshotPhase : uint8_t { not_ready = 0, ready = 1, complete = 2, failed = 3 };

// Kept by the caller between the phases. `terminal` is the terminal of
// phase one, which the history phase adds to.
struct SnapshotDecoder {
  SnapshotInput* input = nullptr;
  Allocator allocator;
  Allocator page_allocator;
  SnapshotPhase phase = SnapshotPhase::not_ready;
  uint8_t screen_count = 0;
  uint8_t present = 0;  // kScreenPrimaryBit, kScreenAlternateBit
  ScreenKey active = ScreenKey::primary;
  uint64_t history_rows[2] = {0, 0};
  uint8_t history_seen = 0;   // bit per screen key
  int8_t history_key = -1;    // the screen whose history pages arrive now
  uint32_t history_pages_left = 0;
  bool history_restoring = false;   // off once a page of this history was not kept
  bool after_history_page = false;  // the last record was a page of the history
  PageNode* last_history_page = nullptr;  // the page just restored, none when dropped
  Terminal* terminal = nullptr;
};

// The terminal belongs to the caller (terminal_deinit with the decoder's
// allocator); the continuation bytes, possibly empty, are freed with
// snapshot_decode_result_free, which also frees the terminal.
struct SnapshotDecodeResult {
  Terminal terminal;
  bool has_terminal = false;
  std::span<uint8_t> continuation;
  std::optional<Error> error;
};

// Phase one. On failure nothing stays allocated, the phase is `failed` and
// the error is also in the result.
Result<void> snapshot_decode(SnapshotDecodeResult& result, SnapshotDecoder& decoder, Allocator allocator,
                             Allocator page_allocator);

void snapshot_decode_result_free(SnapshotDecodeResult& result, const Allocator& allocator);

// One record of the history phase into the result's terminal: true while
// more may follow, false once `finish` was read. DecoderNotReady before
// phase one succeeded, DecoderFailed after a failure; every other failure
// leaves the terminal usable and the decoder failed.
Result<bool> snapshot_decode_history_step(SnapshotDecoder& decoder);
// Steps until `finish`.
Result<void> snapshot_decode_history(SnapshotDecoder& decoder);

}  // namespace plinket::terminal

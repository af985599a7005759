// Reading snapshot records: the buffered input (a snapshot in memory, or a
// source read through a buffer of our own), record headers with unknown
// records skipped, and the payload reader that is limited to one record's
// payload, checksums what it delivers and refuses to read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/snapshot/snapshot_format.h"

namespace plinket::terminal {

// Fills `out` with up to out.size() bytes; 0 at the end of the data.
struct SnapshotSource {
  void* ctx = nullptr;
  Result<size_t> (*read)(void* ctx, std::span<uint8_t> out) = nullptr;
};

// The window [pos, length) of `data` holds the bytes not yet consumed.
// Without a source the window is the whole snapshot.
struct SnapshotInput {
  const uint8_t* data = nullptr;
  size_t length = 0;
  size_t pos = 0;
  SnapshotSource source;
  Allocator allocator;
  uint8_t* owned = nullptr;
  size_t owned_capacity = 0;
};

SnapshotInput snapshot_input_memory(std::span<const uint8_t> bytes);
// A source read through a buffer of `buffer_bytes` (at least 16).
Result<SnapshotInput> snapshot_input_stream(Allocator allocator, SnapshotSource source, size_t buffer_bytes);
void snapshot_input_deinit(SnapshotInput& input);

// EndOfStream when the data ends first.
Result<void> snapshot_input_read(SnapshotInput& input, uint8_t* out, size_t n);

struct SnapshotRecordHeader {
  uint16_t tag = 0;
  uint32_t length = 0;
  uint32_t checksum = 0;
};

// One record's payload. Bytes are checksummed as they leave the window.
struct SnapshotPayload {
  SnapshotInput* input = nullptr;
  SnapshotRecordHeader header;
  uint64_t remaining = 0;
  Crc32c crc;
  size_t crc_mark = 0;
};

SnapshotPayload snapshot_payload_open(SnapshotInput& input, const SnapshotRecordHeader& header);
// EndOfStream when the payload (or the data) ends first.
Result<void> snapshot_payload_read(SnapshotPayload& payload, uint8_t* out, size_t n);
// `n` bytes in place when they are buffered, else copied into `scratch`
// (which must hold n bytes).
Result<const uint8_t*> snapshot_payload_view(SnapshotPayload& payload, size_t n, uint8_t* scratch);
// Whether the next `n` bytes can be viewed without a copy.
bool snapshot_payload_buffered(const SnapshotPayload& payload, size_t n);
Result<void> snapshot_payload_skip(SnapshotPayload& payload, uint64_t n);
Result<uint8_t> snapshot_payload_u8(SnapshotPayload& payload);
Result<uint16_t> snapshot_payload_u16(SnapshotPayload& payload);
Result<uint32_t> snapshot_payload_u32(SnapshotPayload& payload);
Result<uint64_t> snapshot_payload_u64(SnapshotPayload& payload);

// PayloadNotExhausted when bytes of the payload are left, InvalidChecksum
// when the checksum differs.
Result<void> snapshot_verify_record(SnapshotPayload& payload);

// The next record of a known tag; unknown ones are verified and skipped.
Result<SnapshotRecordHeader> snapshot_read_record_header(SnapshotInput& input);

}  // namespace plinket::terminal

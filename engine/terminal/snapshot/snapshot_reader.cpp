/*
 * Feeds a snapshot decoder from a byte window that is either the whole snapshot in memory or a
 * small buffer refilled from a source. A record is read in a fixed order: take its header, open a
 * payload on the same input, consume exactly the announced bytes, then verify. The payload shares
 * the input's position and remembers how far its checksum has got, so each refill has to hash the
 * consumed bytes before the buffer is overwritten. Failures come back as errors, and bytes
 * consumed before one are not given back.
 */
#include "engine/terminal/snapshot/snapshot_reader.h"

#include <algorithm>
#include <cstring>

namespace plinket::terminal {

namespace {

// Moves the unread tail to the front of the buffer and reads more behind it.
Result<void> input_fill(SnapshotInput& input) {
  // A memory input has no source, so an empty window there simply means the data has ended.
  if (input.source.read == nullptr) return fail(Error::EndOfStream);
  size_t kept = input.length - input.pos;
  // The tail and its destination lie in the same buffer and may overlap, which rules out memcpy.
  // Both callers refill only an empty window, so kept is 0 for them and the source is offered the
  // whole buffer.
  std::memmove(input.owned, input.data + input.pos, kept);
  input.data = input.owned;
  input.pos = 0;
  input.length = kept;
  Result<size_t> got = input.source.read(input.source.ctx, {input.owned + kept, input.owned_capacity - kept});
  if (!got) return fail(got.error() == Error::EndOfStream ? Error::EndOfStream : Error::ReadFailed);
  if (*got == 0) return fail(Error::EndOfStream);
  // A source that reports more bytes than it was offered cannot push length past the buffer.
  input.length += std::min(*got, input.owned_capacity - kept);
  return {};
}

size_t window(const SnapshotInput& input) { return input.length - input.pos; }

// Hashes the bytes between crc_mark and pos, then moves the mark up so that no byte is counted
// twice.
void checksum_window(SnapshotPayload& payload) {
  SnapshotInput& input = *payload.input;
  crc32c_update(payload.crc, {input.data + payload.crc_mark, input.pos - payload.crc_mark});
  payload.crc_mark = input.pos;
}

// Refills the input while the payload keeps its checksum up to date.
Result<void> payload_fill(SnapshotPayload& payload) {
  // Must come before the fill, which overwrites the consumed bytes and resets pos. The mark is
  // then set to the new pos even when the fill fails, so it stays valid for the window.
  checksum_window(payload);
  Result<void> filled = input_fill(*payload.input);
  payload.crc_mark = payload.input->pos;
  return filled;
}

}  // namespace

// Borrows the bytes, so they must outlive the input. owned stays null and deinit has nothing to
// free.
SnapshotInput snapshot_input_memory(std::span<const uint8_t> bytes) {
  SnapshotInput input;
  input.data = bytes.data();
  input.length = bytes.size();
  return input;
}

// The input owns the buffer and starts with an empty window, so the source is first called by the
// first read.
Result<SnapshotInput> snapshot_input_stream(Allocator allocator, SnapshotSource source, size_t buffer_bytes) {
  buffer_bytes = std::max<size_t>(buffer_bytes, 16);
  auto* buffer = static_cast<uint8_t*>(allocator.alloc(buffer_bytes, 1));
  if (buffer == nullptr) return fail(Error::OutOfMemory);
  SnapshotInput input;
  input.data = buffer;
  input.source = source;
  input.allocator = allocator;
  input.owned = buffer;
  input.owned_capacity = buffer_bytes;
  return input;
}

void snapshot_input_deinit(SnapshotInput& input) {
  if (input.owned != nullptr) input.allocator.free(input.owned, input.owned_capacity, 1);
  input = SnapshotInput{};
}

Result<void> snapshot_input_read(SnapshotInput& input, uint8_t* out, size_t n) {
  while (n > 0) {
    if (window(input) == 0) {
      if (Result<void> filled = input_fill(input); !filled) return filled;
    }
    size_t take = std::min(n, window(input));
    std::memcpy(out, input.data + input.pos, take);
    input.pos += take;
    out += take;
    n -= take;
  }
  return {};
}

// Call this right after the header was read, while pos is at the first payload byte. The checksum
// starts with the six bytes of tag and length, so damage to either is noticed even if the payload
// is intact.
SnapshotPayload snapshot_payload_open(SnapshotInput& input, const SnapshotRecordHeader& header) {
  SnapshotPayload payload;
  payload.input = &input;
  payload.header = header;
  payload.remaining = header.length;
  uint8_t bytes[6];
  snapshot_write_record_header(header.tag, header.length, bytes);
  crc32c_update(payload.crc, {bytes, 6});
  payload.crc_mark = input.pos;
  return payload;
}

Result<void> snapshot_payload_read(SnapshotPayload& payload, uint8_t* out, size_t n) {
  if (n > payload.remaining) return fail(Error::EndOfStream);
  SnapshotInput& input = *payload.input;
  // The full n is deducted up front and is not restored if a refill fails halfway.
  payload.remaining -= n;
  while (n > 0) {
    if (window(input) == 0) {
      if (Result<void> filled = payload_fill(payload); !filled) return filled;
    }
    size_t take = std::min(n, window(input));
    // A null out consumes and checksums the bytes without storing them, which is how skipping
    // works.
    if (out != nullptr) {
      std::memcpy(out, input.data + input.pos, take);
      out += take;
    }
    input.pos += take;
    n -= take;
  }
  return {};
}

bool snapshot_payload_buffered(const SnapshotPayload& payload, size_t n) {
  return n <= payload.remaining && window(*payload.input) >= n;
}

// A pointer into the window of a streamed input holds only until the next refill reuses the
// buffer. When the n bytes straddle a refill, all of them are gathered in scratch instead.
Result<const uint8_t*> snapshot_payload_view(SnapshotPayload& payload, size_t n, uint8_t* scratch) {
  if (n > payload.remaining) return fail(Error::EndOfStream);
  SnapshotInput& input = *payload.input;
  if (window(input) >= n) {
    const uint8_t* at = input.data + input.pos;
    input.pos += n;
    payload.remaining -= n;
    return at;
  }
  if (Result<void> read = snapshot_payload_read(payload, scratch, n); !read) return fail(read.error());
  return scratch;
}

Result<void> snapshot_payload_skip(SnapshotPayload& payload, uint64_t n) {
  if (n > payload.remaining) return fail(Error::EndOfStream);
  while (n > 0) {
    // The count is 64 bits wide but a read takes size_t, so a narrower platform needs several
    // steps.
    size_t step = static_cast<size_t>(std::min<uint64_t>(n, SIZE_MAX));
    if (Result<void> read = snapshot_payload_read(payload, nullptr, step); !read) return read;
    n -= step;
  }
  return {};
}

Result<uint8_t> snapshot_payload_u8(SnapshotPayload& payload) {
  uint8_t value = 0;
  if (Result<void> read = snapshot_payload_read(payload, &value, 1); !read) return fail(read.error());
  return value;
}

Result<uint16_t> snapshot_payload_u16(SnapshotPayload& payload) {
  uint8_t bytes[2];
  if (Result<void> read = snapshot_payload_read(payload, bytes, 2); !read) return fail(read.error());
  return snapshot_load_u16(bytes);
}

Result<uint32_t> snapshot_payload_u32(SnapshotPayload& payload) {
  uint8_t bytes[4];
  if (Result<void> read = snapshot_payload_read(payload, bytes, 4); !read) return fail(read.error());
  return snapshot_load_u32(bytes);
}

Result<uint64_t> snapshot_payload_u64(SnapshotPayload& payload) {
  uint8_t bytes[8];
  if (Result<void> read = snapshot_payload_read(payload, bytes, 8); !read) return fail(read.error());
  return snapshot_load_u64(bytes);
}

// The last bytes were consumed without a refill behind them, so they are hashed here before the
// comparison.
Result<void> snapshot_verify_record(SnapshotPayload& payload) {
  if (payload.remaining != 0) return fail(Error::PayloadNotExhausted);
  checksum_window(payload);
  if (crc32c_final(payload.crc) != payload.header.checksum) return fail(Error::InvalidChecksum);
  return {};
}

// Ten bytes make a header: tag at 0, length at 2, checksum at 6. A known record is returned with
// its payload still unread, and the caller has to consume it before asking for the next header.
Result<SnapshotRecordHeader> snapshot_read_record_header(SnapshotInput& input) {
  for (;;) {
    uint8_t bytes[kSnapshotRecordHeaderBytes];
    if (Result<void> read = snapshot_input_read(input, bytes, sizeof bytes); !read) return fail(read.error());
    SnapshotRecordHeader header{snapshot_load_u16(bytes), snapshot_load_u32(bytes + 2), snapshot_load_u32(bytes + 6)};
    if (snapshot_tag_known(header.tag)) return header;
    SnapshotPayload payload = snapshot_payload_open(input, header);
    if (Result<void> skipped = snapshot_payload_skip(payload, header.length); !skipped) return fail(skipped.error());
    if (Result<void> verified = snapshot_verify_record(payload); !verified) return fail(verified.error());
  }
}

}  // namespace plinket::terminal

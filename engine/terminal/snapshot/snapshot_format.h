// The terminal snapshot container: a 10-byte file header ("PLINKSNP",
// version 1) and then records, each a tag, a payload length and a CRC-32C
// over tag, length and payload. All integers are little-endian with no
// padding. This file holds the constants, the checksum, the byte sink, the
// record writer that assembles one payload in memory and frames it, and the
// field encodings the payloads share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/screen/charset.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/style.h"

namespace plinket::terminal {

inline constexpr uint8_t kSnapshotMagic[8] = {'P', 'L', 'I', 'N', 'K', 'S', 'N', 'P'};
inline constexpr uint16_t kSnapshotVersion = 1;
inline constexpr size_t kSnapshotFileHeaderBytes = 10;
inline constexpr size_t kSnapshotRecordHeaderBytes = 10;

enum class SnapshotTag : uint16_t {
  terminal = 1,
  screen = 2,
  page = 3,
  history = 4,
  ready = 5,
  finish = 6,
  continuation = 7,
  kitty_image_storage = 8,
  kitty_image_payload = 9,
  kitty_image_page_placements = 10,
};
inline constexpr uint16_t kSnapshotLastKnownTag = 10;

inline bool snapshot_tag_known(uint16_t tag) { return tag >= 1 && tag <= kSnapshotLastKnownTag; }
std::string_view snapshot_tag_name(uint16_t tag);

// CRC-32C (Castagnoli, reflected, initial all ones, final complement).
// `state` is the running value before the final complement.
struct Crc32c {
  uint32_t state = 0xFFFFFFFFu;
};
void crc32c_update(Crc32c& crc, std::span<const uint8_t> bytes);
inline uint32_t crc32c_final(const Crc32c& crc) { return ~crc.state; }
uint32_t crc32c(std::span<const uint8_t> bytes);

// Where a snapshot goes. A write either takes every byte or fails.
struct SnapshotSink {
  void* ctx = nullptr;
  Result<void> (*write)(void* ctx, std::span<const uint8_t> bytes) = nullptr;
};

// A sink that collects the bytes in memory from an allocator.
struct SnapshotMemorySink {
  Allocator allocator;
  uint8_t* data = nullptr;
  size_t length = 0;
  size_t capacity = 0;

  SnapshotSink sink();
  std::span<const uint8_t> bytes() const { return {data, length}; }
};
void snapshot_memory_sink_free(SnapshotMemorySink& sink);

// One growable payload buffer and the tag of the record being assembled.
// Puts never fail on their own: a growth failure is remembered and reported
// when the record is framed, so field writers stay straight-line code.
struct SnapshotRecordWriter {
  Allocator allocator;
  SnapshotSink sink;
  uint8_t* buffer = nullptr;
  size_t length = 0;
  size_t capacity = 0;
  uint16_t tag = 0;
  bool out_of_memory = false;
};

void snapshot_writer_free(SnapshotRecordWriter& writer);
// Room for `n` more bytes; false (and the failure remembered) when memory
// runs out.
bool snapshot_writer_reserve(SnapshotRecordWriter& writer, size_t n);
// `n` bytes at the end of the payload to fill in, or null without memory.
uint8_t* snapshot_writer_extend(SnapshotRecordWriter& writer, size_t n);

void snapshot_put_bytes(SnapshotRecordWriter& writer, std::span<const uint8_t> bytes);
inline void snapshot_put_u8(SnapshotRecordWriter& writer, uint8_t value) { snapshot_put_bytes(writer, {&value, 1}); }
void snapshot_put_u16(SnapshotRecordWriter& writer, uint16_t value);
void snapshot_put_u32(SnapshotRecordWriter& writer, uint32_t value);
void snapshot_put_u64(SnapshotRecordWriter& writer, uint64_t value);
inline void snapshot_put_text(SnapshotRecordWriter& writer, std::string_view text) {
  snapshot_put_bytes(writer, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

inline void snapshot_store_u16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}
inline void snapshot_store_u32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline void snapshot_store_u64(uint8_t* out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline uint16_t snapshot_load_u16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }
inline uint32_t snapshot_load_u32(const uint8_t* in) {
  return uint32_t{in[0]} | (uint32_t{in[1]} << 8) | (uint32_t{in[2]} << 16) | (uint32_t{in[3]} << 24);
}
inline uint64_t snapshot_load_u64(const uint8_t* in) {
  return uint64_t{snapshot_load_u32(in)} | (uint64_t{snapshot_load_u32(in + 4)} << 32);
}

// Tag u16 then length u32 into six bytes.
void snapshot_write_record_header(uint16_t tag, uint32_t length, uint8_t out[6]);

// Frames the buffered payload under the current tag and writes header and
// payload to the sink. PayloadTooLarge at 2^32 bytes or more, OutOfMemory
// when a put could not grow the buffer, or the sink's failure. The buffer
// is emptied and the tag cleared on every path.
Result<void> snapshot_write_record(SnapshotRecordWriter& writer);

// The 16-byte style encoding: three 4-byte colours, the flag byte, the
// underline byte and two zero bytes.
void snapshot_encode_style(const Style& style, uint8_t out[16]);
void snapshot_put_style(SnapshotRecordWriter& writer, const Style& style);

// Kind 1 implicit (u32 number) or 2 explicit (u32 length, bytes), then the
// URI (u32 length, bytes). InvalidUri for an empty URI, InvalidExplicitId
// for an empty explicit id, StringTooLong at 2^32 bytes.
Result<void> snapshot_put_hyperlink(SnapshotRecordWriter& writer, const Hyperlink& link);

uint16_t snapshot_encode_charset_state(const CharsetState& state);
// A single-shift field of 0 or above 4 is none.
CharsetState snapshot_decode_charset_state(uint16_t value);

}  // namespace plinket::terminal

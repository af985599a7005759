/*
 * Assembles snapshot records in memory and frames them for a sink. Fields are appended through
 * snapshot_writer_extend; once growth fails, later puts do nothing until snapshot_write_record
 * reports the error and resets the writer. Framing puts the tag, length and CRC-32C ahead of the
 * payload. The checksum has a table version and an x86 instruction version that must give equal
 * results, since a snapshot may be written with one and checked with the other.
 */
#include "engine/terminal/snapshot/snapshot_format.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace plinket::terminal {

static_assert(std::endian::native == std::endian::little, "snapshot fields are stored as in memory");

namespace {

// Entry i is the effect of shifting byte i through the register bit by bit, using the reflected
// polynomial. For 128 the set bit reaches the bottom after seven shifts, and the eighth yields
// 0x82F63B78 itself.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ ((value & 1) != 0 ? 0x82F63B78u : 0);
    table[i] = value;
  }
  return table;
}();

// Takes and returns the running state without the final complement, so data may be fed in several
// pieces.
uint32_t crc_bytes_table(uint32_t state, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) state = (state >> 8) ^ kCrcTable[(state ^ p[i]) & 0xFF];
  return state;
}

#if defined(__x86_64__)
// The target attribute enables these instructions for this function alone, so callers must test
// kHaveCrcInstructions first. Input is taken in eights, then at most one four, then single bytes:
// 15 bytes go as 8, 4 and 3 ones. The memcpy loads allow any alignment.
__attribute__((target("sse4.2"))) uint32_t crc_bytes_hw(uint32_t state, const uint8_t* p, size_t n) {
  uint64_t wide = state;
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    wide = _mm_crc32_u64(wide, word);
    p += 8;
    n -= 8;
  }
  // The 64-bit instruction leaves its result in the low half with the upper half zero, so nothing
  // is lost here.
  auto value = static_cast<uint32_t>(wide);
  if (n >= 4) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    value = _mm_crc32_u32(value, word);
    p += 4;
    n -= 4;
  }
  while (n > 0) {
    value = _mm_crc32_u8(value, *p++);
    --n;
  }
  return value;
}

const bool kHaveCrcInstructions = __builtin_cpu_supports("sse4.2");
#endif

Result<void> memory_sink_write(void* ctx, std::span<const uint8_t> bytes) {
  auto& sink = *static_cast<SnapshotMemorySink*>(ctx);
  if (bytes.empty()) return {};
  // Compares the free space rather than a sum, which could wrap. Growth is by half plus 4096: a
  // first write of 10 bytes allocates 4096, and a full 4096 becomes 10240 unless the write needs
  // more.
  if (sink.capacity - sink.length < bytes.size()) {
    size_t wanted = sink.length + bytes.size();
    size_t grown = std::max(wanted, sink.capacity + sink.capacity / 2 + 4096);
    void* moved = sink.data == nullptr ? sink.allocator.alloc(grown, 1)
                                       : sink.allocator.realloc(sink.data, sink.capacity, 1, grown);
    // The fields are untouched at this point, so the bytes collected so far stay recorded and can
    // still be freed.
    if (moved == nullptr) return fail(Error::WriteFailed);
    sink.data = static_cast<uint8_t*>(moved);
    sink.capacity = grown;
  }
  std::memcpy(sink.data + sink.length, bytes.data(), bytes.size());
  sink.length += bytes.size();
  return {};
}

void put_string(SnapshotRecordWriter& writer, std::string_view text) {
  snapshot_put_u32(writer, static_cast<uint32_t>(text.size()));
  snapshot_put_text(writer, text);
}

}  // namespace

// The array is indexed by tag, so its order must follow SnapshotTag. Tag 0 and anything past the
// end, such as 11, give "unknown".
std::string_view snapshot_tag_name(uint16_t tag) {
  static constexpr std::array<std::string_view, 11> kNames = {
      "unknown", "terminal", "screen", "page", "history", "ready", "finish", "continuation",
      "kitty_image_storage", "kitty_image_payload", "kitty_image_page_placements"};
  return tag < kNames.size() ? kNames[tag] : kNames[0];
}

void crc32c_update(Crc32c& crc, std::span<const uint8_t> bytes) {
#if defined(__x86_64__)
  if (kHaveCrcInstructions) {
    crc.state = crc_bytes_hw(crc.state, bytes.data(), bytes.size());
    return;
  }
#endif
  crc.state = crc_bytes_table(crc.state, bytes.data(), bytes.size());
}

uint32_t crc32c(std::span<const uint8_t> bytes) {
  Crc32c crc;
  crc32c_update(crc, bytes);
  return crc32c_final(crc);
}

// The returned sink points at this object, which must stay in place for as long as the sink is
// used.
SnapshotSink SnapshotMemorySink::sink() { return SnapshotSink{this, memory_sink_write}; }

void snapshot_memory_sink_free(SnapshotMemorySink& sink) {
  sink.allocator.free(sink.data, sink.capacity, 1);
  sink.data = nullptr;
  sink.length = sink.capacity = 0;
}

void snapshot_writer_free(SnapshotRecordWriter& writer) {
  writer.allocator.free(writer.buffer, writer.capacity, 1);
  writer.buffer = nullptr;
  writer.length = writer.capacity = 0;
}

bool snapshot_writer_reserve(SnapshotRecordWriter& writer, size_t n) {
  // Tested first so that a small put cannot succeed after a larger one failed, which would leave a
  // gap in the payload.
  if (writer.out_of_memory) return false;
  if (writer.capacity - writer.length >= n) return true;
  // Keeps length + n from wrapping around.
  if (n > SIZE_MAX / 2 - writer.length) {
    writer.out_of_memory = true;
    return false;
  }
  size_t wanted = writer.length + n;
  // Grows from nothing to 256, then 768, then 1792 bytes, or straight to the wanted size if that
  // is larger.
  size_t grown = std::max(wanted, writer.capacity * 2 + 256);
  void* moved = writer.buffer == nullptr ? writer.allocator.alloc(grown, 1)
                                         : writer.allocator.realloc(writer.buffer, writer.capacity, 1, grown);
  if (moved == nullptr) {
    writer.out_of_memory = true;
    return false;
  }
  writer.buffer = static_cast<uint8_t*>(moved);
  writer.capacity = grown;
  return true;
}

// The new bytes are not cleared, so the caller must fill all of them. The pointer holds only until
// the next put, which may move the buffer.
uint8_t* snapshot_writer_extend(SnapshotRecordWriter& writer, size_t n) {
  if (!snapshot_writer_reserve(writer, n)) return nullptr;
  uint8_t* out = writer.buffer + writer.length;
  writer.length += n;
  return out;
}

void snapshot_put_bytes(SnapshotRecordWriter& writer, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  if (uint8_t* out = snapshot_writer_extend(writer, bytes.size())) std::memcpy(out, bytes.data(), bytes.size());
}

void snapshot_put_u16(SnapshotRecordWriter& writer, uint16_t value) {
  if (uint8_t* out = snapshot_writer_extend(writer, 2)) snapshot_store_u16(out, value);
}
void snapshot_put_u32(SnapshotRecordWriter& writer, uint32_t value) {
  if (uint8_t* out = snapshot_writer_extend(writer, 4)) snapshot_store_u32(out, value);
}
void snapshot_put_u64(SnapshotRecordWriter& writer, uint64_t value) {
  if (uint8_t* out = snapshot_writer_extend(writer, 8)) snapshot_store_u64(out, value);
}

// Tag 3 with length 5 becomes 03 00 05 00 00 00.
void snapshot_write_record_header(uint16_t tag, uint32_t length, uint8_t out[6]) {
  snapshot_store_u16(out, tag);
  snapshot_store_u32(out + 2, length);
}

// The checksum covers the six tag and length bytes and then the payload, and is stored in header
// bytes 6 to 9.
Result<void> snapshot_write_record(SnapshotRecordWriter& writer) {
  Result<void> result;
  if (writer.out_of_memory) {
    result = fail(Error::OutOfMemory);
  } else if (writer.length > UINT32_MAX) {
    result = fail(Error::PayloadTooLarge);
  } else {
    uint8_t header[kSnapshotRecordHeaderBytes];
    snapshot_write_record_header(writer.tag, static_cast<uint32_t>(writer.length), header);
    Crc32c crc;
    crc32c_update(crc, {header, 6});
    crc32c_update(crc, {writer.buffer, writer.length});
    snapshot_store_u32(header + 6, crc32c_final(crc));
    result = writer.sink.write(writer.sink.ctx, {header, sizeof header});
    // An empty payload needs no second write, so a marker record is just its 10-byte header.
    if (result && writer.length > 0) result = writer.sink.write(writer.sink.ctx, {writer.buffer, writer.length});
  }
  // The buffer and its capacity are kept for the next record. The tag is cleared, so it must be
  // set again each time.
  writer.length = 0;
  writer.tag = 0;
  writer.out_of_memory = false;
  return result;
}

void snapshot_encode_style(const Style& style, uint8_t out[16]) {
  const StyleColor* colors[3] = {&style.fg_color, &style.bg_color, &style.underline_color};
  for (int i = 0; i < 3; ++i) {
    const StyleColor& color = *colors[i];
    uint8_t* slot = out + 4 * i;
    slot[0] = static_cast<uint8_t>(color.tag);
    // Components the tag does not use are written as zero, so leftover values never reach the
    // stream. A tag that is neither none nor rgb keeps only its red byte.
    slot[1] = color.tag == ColorTag::none ? 0 : color.red;
    slot[2] = color.tag == ColorTag::rgb ? color.green : 0;
    slot[3] = color.tag == ColorTag::rgb ? color.blue : 0;
  }
  const StyleFlags& flags = style.flags;
  // One bit per flag from bold upward; bold with inverse gives 1 + 16 = 17.
  out[12] = static_cast<uint8_t>(flags.bold | (flags.italic << 1) | (flags.faint << 2) | (flags.blink << 3) |
                                 (flags.inverse << 4) | (flags.invisible << 5) | (flags.strikethrough << 6) |
                                 (flags.overline << 7));
  out[13] = static_cast<uint8_t>(flags.underline);
  out[14] = 0;
  out[15] = 0;
}

void snapshot_put_style(SnapshotRecordWriter& writer, const Style& style) {
  if (uint8_t* out = snapshot_writer_extend(writer, 16)) snapshot_encode_style(style, out);
}

// The checks come before the first put of their branch, so an error adds nothing to the payload.
// Success does not mean the bytes were stored: a lack of memory shows up only at framing.
Result<void> snapshot_put_hyperlink(SnapshotRecordWriter& writer, const Hyperlink& link) {
  if (link.uri.empty()) return fail(Error::InvalidUri);
  if (link.uri.size() > UINT32_MAX || link.explicit_id.size() > UINT32_MAX) return fail(Error::StringTooLong);
  if (link.kind == HyperlinkKind::implicit_id) {
    snapshot_put_u8(writer, 1);
    snapshot_put_u32(writer, link.implicit_id);
  } else {
    if (link.explicit_id.empty()) return fail(Error::InvalidExplicitId);
    snapshot_put_u8(writer, 2);
    put_string(writer, link.explicit_id);
  }
  put_string(writer, link.uri);
  return {};
}

// The low byte holds four 2-bit charsets. The high byte holds gl, gr and the single shift plus
// one, so that 0 can mean none. Charsets 1, 0, 0, 0 with gl 0, gr 2 and shift 2 give low 0x01 and
// high 8 + 48 = 0x38, hence 0x3801.
uint16_t snapshot_encode_charset_state(const CharsetState& state) {
  uint16_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint16_t>((static_cast<uint16_t>(state.charsets[i]) & 3) << (2 * i));
  uint16_t high = static_cast<uint16_t>(static_cast<uint16_t>(state.gl) & 3);
  high |= static_cast<uint16_t>((static_cast<uint16_t>(state.gr) & 3) << 2);
  if (state.single_shift) high |= static_cast<uint16_t>(((static_cast<uint16_t>(*state.single_shift) & 3) + 1) << 4);
  return static_cast<uint16_t>(value | (high << 8));
}

CharsetState snapshot_decode_charset_state(uint16_t value) {
  CharsetState state;
  for (int i = 0; i < 4; ++i) state.charsets[i] = static_cast<Charset>((value >> (2 * i)) & 3);
  auto high = static_cast<uint8_t>(value >> 8);
  state.gl = static_cast<CharsetSlot>(high & 3);
  state.gr = static_cast<CharsetSlot>((high >> 2) & 3);
  // Three bits are needed because the stored shift runs from 0 to 4. For 0x3801 this reads 3,
  // which becomes slot 2 again.
  uint8_t shift = (high >> 4) & 7;
  if (shift >= 1 && shift <= 4) state.single_shift = static_cast<CharsetSlot>(shift - 1);
  return state;
}

}  // namespace plinket::terminal

/*
 * Compresses and decompresses single LZ4 blocks. The compressor walks the input, looks up earlier
 * positions with the same four bytes in a hash table, and hands each match, with the literals
 * before it, to Writer; what remains goes out as final literals. The decompressor reads those
 * sequences back, checking lengths and offsets before each copy. It uses fast copies that overrun
 * their end where the buffers have room, and exact ones near the end.
 */
#include "engine/terminal/containers/lz4_block.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace plinket::terminal {

namespace {

// Matches start at least this far from the end, and the last bytes are
// always literals, as LZ4 decoders expect.
constexpr size_t kMatchSearchEnd = 12;
constexpr size_t kLastLiterals = 5;
constexpr size_t kMinMatch = 4;
// Marks a free half of a bucket, so positions whose low 16 bits are 0xFFFF are never stored.
constexpr uint32_t kEmpty = 0xFFFF;
constexpr size_t kSkipAfter = 1023;

uint32_t read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

uint64_t read64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Keeps the top 12 bits, so buckets run from 0 to 4095.
uint32_t hash_of(uint32_t sequence) { return (sequence * 0x9E3779B1u) >> 20; }

// The most recent position before p whose low 16 bits are `low`.
bool candidate(uint32_t low, size_t p, size_t& position) {
  // Equal low bits would mean a distance of 0 or 65536, and neither is a valid two-byte offset.
  if (low == kEmpty || low == (p & 0xFFFF)) return false;
  // For p = 0x12345, low 0x2300 gives 0x12300, while low 0x3000 gives 0x13000, which lies past p
  // and drops to 0x3000. An entry older than 64 KiB comes out as a nearer position, so the caller
  // must still compare the bytes.
  size_t c = (p & ~size_t{0xFFFF}) | low;
  if (c > p) {
    if (c < 0x10000) return false;
    c -= 0x10000;
  }
  position = c;
  return true;
}

void insert(Lz4HashTable& table, const uint8_t* source, size_t p) {
  if ((p & 0xFFFF) == kEmpty) return;
  uint32_t& bucket = table[hash_of(read32(source + p))];
  // The newest position sits in the low half and the one before it in the high half; the oldest
  // falls out.
  bucket = (bucket << 16) | static_cast<uint32_t>(p & 0xFFFF);
}

// A length of 269 takes one extra byte (254), and 270 takes two (255, 0), because a byte below 255
// must end the run.
size_t length_bytes(size_t length) { return length >= 15 ? (length - 15) / 255 + 1 : 0; }

uint8_t* write_length(uint8_t* out, size_t length) {
  if (length < 15) return out;
  length -= 15;
  for (; length >= 255; length -= 255) *out++ = 255;
  *out++ = static_cast<uint8_t>(length);
  return out;
}

struct Writer {
  uint8_t* begin;
  uint8_t* out;
  uint8_t* end;

  bool sequence(const uint8_t* literals, size_t literal_length, size_t offset, size_t match_length) {
    // Needs match_length of at least kMinMatch, or the subtraction wraps.
    size_t match_code = match_length - kMinMatch;
    // The whole sequence is measured before the first write: 3 literals and a match of 20 need 1 +
    // 0 + 3 + 2 + 1 = 7 bytes.
    size_t need = 1 + length_bytes(literal_length) + literal_length + 2 + length_bytes(match_code);
    if (need > static_cast<size_t>(end - out)) return false;
    *out++ =
        static_cast<uint8_t>((std::min<size_t>(literal_length, 15) << 4) | std::min<size_t>(match_code, 15));
    out = write_length(out, literal_length);
    if (literal_length > 0) std::memcpy(out, literals, literal_length);
    out += literal_length;
    *out++ = static_cast<uint8_t>(offset);
    *out++ = static_cast<uint8_t>(offset >> 8);
    out = write_length(out, match_code);
    return true;
  }

  bool last_literals(const uint8_t* literals, size_t length) {
    size_t need = 1 + length_bytes(length) + length;
    if (need > static_cast<size_t>(end - out)) return false;
    *out++ = static_cast<uint8_t>(std::min<size_t>(length, 15) << 4);
    out = write_length(out, length);
    if (length > 0) std::memcpy(out, literals, length);
    out += length;
    return true;
  }
};

// The end of the match of `p` against `ref`, which agree on their first
// four bytes, stopping at `limit`.
size_t extend_forward(const uint8_t* source, size_t p, size_t ref, size_t limit) {
  size_t end = p + kMinMatch;
  ref += kMinMatch;
  while (end + 8 <= limit) {
    uint64_t diff = read64(source + end) ^ read64(source + ref);
    // With little-endian loads the lowest set bit lies in the first differing byte: bit 19 means
    // 19 / 8 = 2 more equal bytes.
    if (diff != 0) return end + static_cast<size_t>(std::countr_zero(diff)) / 8;
    end += 8;
    ref += 8;
  }
  while (end < limit && source[end] == source[ref]) {
    ++end;
    ++ref;
  }
  return end;
}

// Copies a match that may overlap its own output.
void copy_match(uint8_t* out, size_t offset, size_t length) {
  const uint8_t* from = out - offset;
  if (offset == 1) {
    std::memset(out, *from, length);
  } else if (offset >= length) {
    std::memcpy(out, from, length);
  } else if (offset >= 8) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) std::memcpy(out + i, from + i, 8);
    for (; i < length; ++i) out[i] = from[i];
  } else {
    // Going byte by byte lets the copy read what it has just written: offset 3 after "abc" with
    // length 7 gives "abcabca".
    for (size_t i = 0; i < length; ++i) out[i] = from[i];
  }
}

// The fast copies below write (and read) up to this many bytes past the
// end of what they copy, and are used only where the buffers have them.
constexpr size_t kWildRoom = 16;

inline void copy16(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, 16); }

// 16 bytes a step; `from` is at least 16 bytes behind `to` or apart from it.
inline void wild_copy(uint8_t* to, const uint8_t* from, size_t length) {
  // Writes whole steps of 16, at least one: length 20 writes 32 bytes.
  const uint8_t* end = to + length;
  do {
    copy16(to, from);
    to += 16;
    from += 16;
  } while (to < end);
}

// A match whose output has kWildRoom bytes past it. One closer than 16
// bytes repeats with a period that is a multiple of its offset and at
// least 16 long: past the first period, 16 bytes at a time come from a
// period back.
inline void wild_match(uint8_t* out, size_t offset, size_t length) {
  if (offset >= 16) {
    wild_copy(out, out - offset, length);
    return;
  }
  if (offset == 1) {
    std::memset(out, out[-1], length);
    return;
  }
  // Offset 3 doubles to 6, 12, 24. With length 50, 24 bytes are copied singly, then blocks go to
  // 24 and 40, ending 6 bytes past the match.
  size_t period = offset;
  while (period < 16) period *= 2;
  const size_t head = std::min(length, period);
  const uint8_t* from = out - offset;
  for (size_t i = 0; i < head; ++i) out[i] = from[i];
  for (size_t i = head; i < length; i += 16) copy16(out + i, out + i - period);
}

}  // namespace

Result<size_t> lz4_compress_block(std::span<const uint8_t> source_span, std::span<uint8_t> destination,
                                  Lz4HashTable& table) {
  size_t n = source_span.size();
  if (n > kLz4MaxInput) return fail(Error::InputTooLarge);
  const uint8_t* source = source_span.data();
  Writer writer{destination.data(), destination.data(), destination.data() + destination.size()};
  // Both halves of each bucket become kEmpty, so nothing from an earlier call can be taken for a
  // match.
  table.fill(0xFFFFFFFF);

  size_t anchor = 0;
  if (n >= kMatchSearchEnd) {
    size_t search_end = n - kMatchSearchEnd;
    size_t match_limit = n - kLastLiterals;
    size_t p = 0;
    uint64_t misses = 0;
    while (p <= search_end) {
      uint32_t sequence = read32(source + p);
      uint32_t& bucket = table[hash_of(sequence)];
      uint32_t entry = bucket;
      // The lookup below uses the saved entry, so p cannot be found as its own match.
      if ((p & 0xFFFF) != kEmpty) bucket = (entry << 16) | static_cast<uint32_t>(p & 0xFFFF);

      size_t newest = 0;
      size_t older = 0;
      bool has_newest = candidate(entry & 0xFFFF, p, newest);
      bool has_older = candidate(entry >> 16, p, older);
      size_t match = 0;
      bool found = false;
      // The newest position wins on four equal bytes. The older one must also agree on the fifth,
      // unless there was no newest candidate.
      if (has_newest && read32(source + newest) == sequence) {
        match = newest;
        found = true;
      } else if (has_older && read32(source + older) == sequence &&
                 (!has_newest || source[older + 4] == source[p + 4])) {
        match = older;
        found = true;
      }
      if (!found) {
        // Incompressible stretches are skipped faster and faster.
        size_t step = 1;
        // Misses count only once 1023 literals are pending; the 64th makes the step 2, the 128th
        // makes it 3.
        if (p - anchor >= kSkipAfter) step = 1 + static_cast<size_t>((++misses) / 64);
        p += step;
        continue;
      }

      size_t start = p;
      size_t ref = match;
      // Grows the match backwards over pending literals, never past anchor, whose earlier bytes
      // are already written. Both ends move together, so the offset stays p - match.
      while (start > anchor && ref > 0 && source[start - 1] == source[ref - 1]) {
        --start;
        --ref;
      }
      size_t end = extend_forward(source, p, match, match_limit);
      if (!writer.sequence(source + anchor, start - anchor, p - match, end - start)) {
        return fail(Error::OutputTooSmall);
      }
      anchor = end;
      misses = 0;
      // Positions inside a match are otherwise not entered. The match ends at least 5 bytes before
      // the input does, so the four-byte read stays inside.
      insert(table, source, end - 2);
      p = end;
    }
  }
  if (!writer.last_literals(source + anchor, n - anchor)) return fail(Error::OutputTooSmall);
  return static_cast<size_t>(writer.out - writer.begin);
}

// The destination must have exactly the decoded size. After an error it may hold part of the
// output.
Result<size_t> lz4_block_decompress(std::span<const uint8_t> source, std::span<uint8_t> destination) {
  const uint8_t* in = source.data();
  size_t n = source.size();
  uint8_t* out = destination.data();
  size_t expected = destination.size();
  size_t ip = 0;
  size_t op = 0;
  auto read_length = [&](size_t& length) {
    uint8_t byte;
    do {
      if (ip >= n) return false;
      byte = in[ip++];
      length += byte;
    } while (byte == 255);
    return true;
  };

  while (ip < n) {
    uint8_t token = in[ip++];
    size_t literals = token >> 4;
    if (literals == 15 && !read_length(literals)) return fail(Error::TruncatedInput);
    // Since ip <= n and op <= expected, comparing with what is left cannot wrap, as adding to a
    // position could.
    if (literals > n - ip) return fail(Error::TruncatedInput);
    if (literals > expected - op) return fail(Error::OutputTooSmall);
    if (literals > 0) {
      // The fast copy overruns on both sides, so input and output both need the spare bytes.
      if (literals + kWildRoom <= n - ip && literals + kWildRoom <= expected - op) {
        wild_copy(out + op, in + ip, literals);
      } else {
        std::memcpy(out + op, in + ip, literals);
      }
    }
    ip += literals;
    op += literals;
    // The last sequence has literals only, with no offset after them.
    if (ip == n) break;

    if (n - ip < 2) return fail(Error::TruncatedInput);
    size_t offset = in[ip] | (size_t{in[ip + 1]} << 8);
    ip += 2;
    // An offset beyond op would read from before the start of the output.
    if (offset == 0 || offset > op) return fail(Error::InvalidOffset);
    size_t length = token & 15;
    if (length == 15 && !read_length(length)) return fail(Error::TruncatedInput);
    length += kMinMatch;
    if (length > expected - op) return fail(Error::OutputTooSmall);
    // The source is output already written, so only the destination needs room; later sequences
    // overwrite the overrun.
    if (length + kWildRoom <= expected - op) {
      wild_match(out + op, offset, length);
    } else {
      copy_match(out + op, offset, length);
    }
    op += length;
  }
  if (op != expected) return fail(Error::OutputSizeMismatch);
  return op;
}

}  // namespace plinket::terminal

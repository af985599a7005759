/*
 * Checks the block compressor and decoder against each other and against the reference LZ4 library
 * in both directions, then pins exact output bytes and the errors for malformed blocks. Both
 * round-trip tests draw on one set of seeded inputs, so a failure repeats from run to run. The
 * decoder learns the expected length from the size of the output vector, so that vector must be
 * sized before the call.
 */
#include "engine/terminal/containers/lz4_block.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <random>
#include <string>
#include <vector>

namespace plinket::terminal {
namespace lz4_block_test {

using Bytes = std::vector<uint8_t>;

Bytes compress(const Bytes& input) {
  // Worst case is pure literals: one extra length byte per 255 input bytes, plus a token. For 4096
  // random bytes that gives 4096 + 16 + 16 = 4128.
  Bytes out(input.size() + input.size() / 255 + 16);
  Lz4HashTable table;
  size_t length = lz4_compress_block(input, out, table).value();
  out.resize(length);
  return out;
}

Bytes random_bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// Cells of terminal rows as a page holds them: text, then empty cells.
Bytes text_cells(size_t rows) {
  Bytes out;
  for (size_t r = 0; r < rows; ++r) {
    std::string line = "drwxr-xr-x  2 user user  4096 Jan " + std::to_string(r % 28 + 1) + " file" +
                       std::to_string(r * 7919 % 1000);
    for (size_t x = 0; x < 80; ++x) {
      // Each cell is 8 little-endian bytes with the character shifted left by 2: 'd' (0x64)
      // becomes 0x190, stored as 90 01 and six zeros. A row is 640 bytes.
      uint64_t cell = x < line.size() ? uint64_t{static_cast<unsigned char>(line[x])} << 2 : 0;
      for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(cell >> (8 * i)));
    }
  }
  return out;
}

std::vector<Bytes> samples() {
  Bytes repeated = random_bytes(60000, 7);
  repeated.insert(repeated.end(), repeated.begin(), repeated.end());  // matches 60000 back, past 64 KiB
  // 300 literals pass 15 + 255 = 270, so the run length needs the token's nibble and more than one
  // extension byte.
  Bytes long_literals = random_bytes(300, 3);
  long_literals.insert(long_literals.end(), 40, 'x');
  std::vector<Bytes> all{
      {},
      {'h', 'e', 'l', 'l', 'o'},
      Bytes(11, 'a'),
      Bytes(12, 'a'),
      Bytes(409600, 0),
      text_cells(592),
      random_bytes(4096, 1),
      long_literals,
      repeated,
  };
  // Matches closer than the decoder's 16-byte steps, of every period and
  // of lengths that end anywhere near the end of the output, after
  // literals of every length.
  for (size_t period = 1; period <= 33; ++period) {
    Bytes input = random_bytes(period * 3, uint32_t(period));
    // Each round appends period + end random bytes and 5 * period + 2 * end bytes copied from one
    // period back. The input keeps growing, so every sample extends the previous one of the same
    // period.
    for (size_t end = 0; end < 40; end += 3) {
      Bytes periodic = random_bytes(period + end, uint32_t(end));
      for (size_t i = 0; i < 5 * period + 2 * end; ++i) periodic.push_back(periodic[periodic.size() - period]);
      input.insert(input.end(), periodic.begin(), periodic.end());
      all.push_back(input);
    }
  }
  return all;
}

TEST(Lz4Block, OutputDecodesWithOursAndTheReferenceDecoder) {
  for (const Bytes& input : samples()) {
    Bytes compressed = compress(input);
    Bytes ours(input.size());
    ASSERT_EQ(lz4_block_decompress(compressed, ours).value(), input.size());
    EXPECT_EQ(ours, input) << input.size();

    // The spare byte lets output that runs one too long show up as a wrong count.
    Bytes reference(input.size() + 1);
    int decoded = LZ4_decompress_safe(
        reinterpret_cast<const char*>(compressed.data()), reinterpret_cast<char*>(reference.data()),
        static_cast<int>(compressed.size()), static_cast<int>(reference.size()));
    ASSERT_EQ(decoded, static_cast<int>(input.size()));
    reference.resize(input.size());
    EXPECT_EQ(reference, input) << input.size();
  }
}

TEST(Lz4Block, DecodesTheReferenceEncoder) {
  for (const Bytes& input : samples()) {
    Bytes compressed(LZ4_compressBound(static_cast<int>(input.size())));
    int length = LZ4_compress_default(reinterpret_cast<const char*>(input.data()),
                                      reinterpret_cast<char*>(compressed.data()),
                                      static_cast<int>(input.size()), static_cast<int>(compressed.size()));
    // Zero means failure here; even empty input encodes to one token byte.
    ASSERT_GT(length, 0);
    compressed.resize(length);
    Bytes ours(input.size());
    ASSERT_TRUE(lz4_block_decompress(compressed, ours));
    EXPECT_EQ(ours, input);
  }
}

TEST(Lz4Block, ShapesOfTheOutput) {
  // Short input is one literal run.
  EXPECT_EQ(compress({'h', 'e', 'l', 'l', 'o'}), (Bytes{0x50, 'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(compress({}), (Bytes{0x00}));
  // A long match costs one length byte per 255 bytes, so 409600 zeros need roughly 1600 bytes.
  EXPECT_LT(compress(Bytes(409600, 0)).size(), 4096u);
  // The last five bytes are always literals.
  Bytes zeros = compress(Bytes(64, 0));
  EXPECT_EQ(zeros.back(), 0);
  // The final sequence is a token for five literals and no match, then the literals, which puts
  // the token sixth from the end.
  EXPECT_EQ(zeros[zeros.size() - 6], 0x50);

  Bytes input = text_cells(20);
  // One byte short of the length just measured, the tightest size that must be refused.
  Bytes room(compress(input).size() - 1);
  Lz4HashTable table;
  EXPECT_EQ(lz4_compress_block(input, room, table).error(), Error::OutputTooSmall);
}

TEST(Lz4Block, MalformedInputIsRefused) {
  struct Case {
    Bytes input;
    size_t expected_length;
    Error error;
  };
  // The token's high nibble counts literals and its low nibble is the match length minus 4. So
  // 0x10, 'a', offset 1 yields 1 + 4 = 5 bytes: too many for 3, and with one more literal 6, too
  // few for 9. Offset 2 fails because only one byte has been written by then.
  const Case cases[] = {
      {{}, 5, Error::OutputSizeMismatch},
      {{0x50, 'a', 'b'}, 5, Error::TruncatedInput},
      {{0xF0}, 20, Error::TruncatedInput},
      {{0x1F, 'a', 0x01, 0x00}, 30, Error::TruncatedInput},
      {{0x10, 'a', 0x01}, 5, Error::TruncatedInput},
      {{0x10, 'a', 0x00, 0x00}, 5, Error::InvalidOffset},
      {{0x10, 'a', 0x02, 0x00}, 5, Error::InvalidOffset},
      {{0x10, 'a', 0x01, 0x00}, 3, Error::OutputTooSmall},
      {{0x30, 'a', 'b', 'c'}, 2, Error::OutputTooSmall},
      {{0x10, 'a', 0x01, 0x00, 0x10, 'b'}, 9, Error::OutputSizeMismatch},
  };
  for (const Case& c : cases) {
    Bytes out(c.expected_length);
    Result<size_t> decoded = lz4_block_decompress(c.input, out);
    ASSERT_FALSE(decoded) << c.input.size() << " into " << c.expected_length;
    EXPECT_EQ(decoded.error(), c.error) << c.input.size() << " into " << c.expected_length;
  }
  // The block refused above for 9 bytes decodes when exactly 6 are expected.
  Bytes out(6);
  EXPECT_EQ(lz4_block_decompress(Bytes{0x10, 'a', 0x01, 0x00, 0x10, 'b'}, out).value(), 6u);
  EXPECT_EQ(out, (Bytes{'a', 'a', 'a', 'a', 'a', 'b'}));
}

}  // namespace lz4_block_test
}  // namespace plinket::terminal

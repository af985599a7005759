#include "engine/terminal/terminal_print_cells.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace plinket::terminal {
namespace terminal_print_cells_test {

// Both writers give the word of each byte and write nothing past the run,
// for every length through each step of both loops, from unaligned bytes and
// cells, with templates whose bits sit in every half of the word.
TEST(TerminalPrintCells, WritersAgreeWithTheCellWord) {
  const uint64_t templates[] = {0, cell_word(Cell{.style_id = 1}), cell_word(Cell{.style_id = 0xFFFF}),
                                cell_word(Cell{.style_id = 300, .protected_ = true, .semantic_content = 2})};
  std::array<uint8_t, 80> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0x20 + (i * 37) % 95);
  constexpr uint64_t kSentinel = 0xA5A5A5A5A5A5A5A5;
  const bool avx2 = terminal_print_cells_avx2_supported();
  for (uint64_t tmpl : templates) {
    for (uint32_t n = 0; n <= 70; ++n) {
      for (uint32_t offset : {0u, 1u, 3u}) {
        std::vector<uint64_t> expected(n + 2, kSentinel);
        for (uint32_t i = 0; i < n; ++i) expected[i + 1] = tmpl | uint64_t{bytes[offset + i]} << kCellCodepointShift;
        std::vector<uint64_t> sse2(n + 2, kSentinel);
        terminal_print_cells_sse2(sse2.data() + 1, bytes.data() + offset, n, tmpl);
        ASSERT_EQ(sse2, expected) << "n " << n << " offset " << offset;
        if (!avx2) continue;
        std::vector<uint64_t> wide(n + 2, kSentinel);
        terminal_print_cells_avx2(wide.data() + 1, bytes.data() + offset, n, tmpl);
        ASSERT_EQ(wide, expected) << "n " << n << " offset " << offset;
      }
    }
  }
}

// The row writer gives the run's words, then blank cells to the row's end,
// whatever the row's width and its place against the cache lines, and
// writes nothing outside the row; the bytes past the run do not show.
TEST(TerminalPrintCells, RowWriterBlanksTheRestOfTheRow) {
  if (!terminal_print_cells_avx2_supported()) GTEST_SKIP() << "no AVX2";
  const uint64_t templates[] = {0, cell_word(Cell{.style_id = 300, .protected_ = true, .semantic_content = 2})};
  std::array<uint8_t, 48> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0x20 + (i * 37) % 95);
  constexpr uint64_t kSentinel = 0xA5A5A5A5A5A5A5A5;
  // Room for a row at every cell offset from a 64-byte line.
  alignas(64) std::array<uint64_t, 64> words{};
  for (uint64_t tmpl : templates) {
    for (uint32_t total = 1; total <= 40; ++total) {
      for (uint32_t n = 0; n <= total; ++n) {
        for (uint32_t offset = 0; offset < 8; ++offset) {
          words.fill(kSentinel);
          terminal_print_cells_row_uncached_avx2(words.data() + offset + 1, bytes.data(), n, total, tmpl);
          terminal_print_cells_fence();
          std::array<uint64_t, 64> expected;
          expected.fill(kSentinel);
          for (uint32_t i = 0; i < total; ++i) {
            expected[offset + 1 + i] = i < n ? tmpl | uint64_t{bytes[i]} << kCellCodepointShift : 0;
          }
          ASSERT_EQ(words, expected) << "total " << total << " n " << n << " offset " << offset;
        }
      }
    }
  }
}

}  // namespace terminal_print_cells_test
}  // namespace plinket::terminal

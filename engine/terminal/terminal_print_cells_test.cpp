#include "engine/terminal/terminal_print_cells.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/base/cpu_features.h"
#include "engine/terminal/terminal_print_row_avx2.h"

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
  const bool avx2 = cpu_has_avx2();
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
  if (!cpu_has_avx2()) GTEST_SKIP() << "no AVX2";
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

[[gnu::target("avx2")]] void whole_row(CellWord* words, const uint8_t* text, uint32_t n, uint32_t total,
                                       uint64_t tmpl) {
  print_row_avx2(words, text, n, total, tmpl);
}

[[gnu::target("avx2")]] uint32_t line_end(const uint8_t* text) { return print_row_scan_avx2(text); }

// The whole-row writer gives the line's words, then blank cells to the
// row's end, at every width it serves (each way its steps divide it) and
// every length of line, and writes nothing outside the row; the bytes past
// the line, which it reads, do not show.
TEST(TerminalPrintCells, WholeRowWriterBlanksPastTheLine) {
  if (!cpu_has_avx2()) GTEST_SKIP() << "no AVX2";
  const uint64_t templates[] = {0, cell_word(Cell{.style_id = 300, .protected_ = true, .semantic_content = 2})};
  std::array<uint8_t, kPrintRowScanBytes> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0x20 + (i * 37) % 95);
  constexpr uint64_t kSentinel = 0xA5A5A5A5A5A5A5A5;
  std::vector<uint64_t> words(kPrintRowScanCols + 2);
  for (uint64_t tmpl : templates) {
    for (uint32_t total = 4; total <= kPrintRowScanCols; ++total) {
      for (uint32_t n = 0; n <= total; ++n) {
        std::fill(words.begin(), words.end(), kSentinel);
        whole_row(words.data() + 1, bytes.data(), n, total, tmpl);
        std::vector<uint64_t> expected(words.size(), kSentinel);
        for (uint32_t i = 0; i < total; ++i) {
          expected[1 + i] = i < n ? tmpl | uint64_t{bytes[i]} << kCellCodepointShift : 0;
        }
        ASSERT_EQ(words, expected) << "total " << total << " n " << n;
      }
    }
  }
}

// The line scan finds the first byte that ends plain text wherever it lies
// in either half of what it reads, and past every row where none does.
TEST(TerminalPrintCells, LineScanFindsTheFirstStop) {
  if (!cpu_has_avx2()) GTEST_SKIP() << "no AVX2";
  std::array<uint8_t, kPrintRowScanBytes> text;
  text.fill('a');
  text[0] = 0x20;
  text[1] = 0x7E;
  ASSERT_EQ(line_end(text.data()), kPrintRowScanCols + 1) << "no stop";
  for (const uint8_t stop : {uint8_t{0x00}, uint8_t{0x0D}, uint8_t{0x1B}, uint8_t{0x1F}, uint8_t{0x80}, uint8_t{0xFF}}) {
    for (uint32_t at = 0; at < kPrintRowScanBytes; ++at) {
      text.fill('a');
      text[at] = stop;
      // A later stop in the other half does not count.
      if (at < 64) text[127] = 0x0A;
      ASSERT_EQ(line_end(text.data()), at) << "stop " << int(stop) << " at " << at;
    }
  }
}

}  // namespace terminal_print_cells_test
}  // namespace plinket::terminal

// What plain text would cost a terminal that did nothing but store its
// rows: each line that CR LF ends written into the next row of a ring as
// large as the terminal's history, with the line printer's own row writer
// and line scan, and no pages, flags, cursor or scrolling. The stream
// benchmark runs it beside the terminal on the same input, so that their
// ratio is measured in one run: what the terminal spends beside the
// stores. In whole rows (every cell of a row written, as the page format
// needs) or in the printed cells alone. For the benchmark files only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/terminal/stream_ground_scan.h"
#include "engine/terminal/terminal_print_cells.h"
#include "engine/terminal/terminal_print_row_avx2.h"

namespace plinket::terminal {

enum class RowStoreMode : uint8_t { whole_rows, printed_cells };

struct RowStoreModel {
  uint32_t cols = 0;
  size_t rows = 0;
  CellWord* cells = nullptr;
  size_t next = 0;

  // A ring of `bytes` of rows of `cols` cells, touched once so that no pass
  // pays its first faults.
  RowStoreModel(uint32_t cols_, uint64_t bytes) : cols(cols_), rows(std::max<uint64_t>(bytes / (cols_ * 8ull), 1)) {
    cells = static_cast<CellWord*>(std::aligned_alloc(64, rows * cols * sizeof(CellWord)));
    std::memset(static_cast<void*>(cells), 0, rows * cols * sizeof(CellWord));
  }
  ~RowStoreModel() { std::free(cells); }
  RowStoreModel(const RowStoreModel&) = delete;
  RowStoreModel& operator=(const RowStoreModel&) = delete;
};

// Every line of `input` that CR LF ends and that fits a row; what lies
// between such lines is skipped. The input must hold only plain text and
// CR LF, as the plain ASCII shape does. Out of line and named, as the
// terminal's feed is. Needs AVX2.
[[gnu::target("avx2"), gnu::noinline]] inline void row_store_model_feed(RowStoreModel& model, std::string_view input,
                                                                        RowStoreMode mode) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  const size_t size = input.size();
  const uint32_t cols = model.cols;
  const bool whole = mode == RowStoreMode::whole_rows;
  CellWord* const ring = model.cells;
  const size_t ring_rows = model.rows;
  size_t row = model.next;
  size_t at = 0;
  while (at < size) {
    const uint8_t* text = bytes + at;
    const size_t left = size - at;
    // Far enough from the end for the fixed-step scan and whole-row write.
    const bool wide_room = left >= std::max<size_t>(kPrintRowScanBytes + 2, cols);
    const size_t n = wide_room ? print_row_scan_avx2(text) : stream_ground_offset(text, left);
    if (n + 2 > left || !stream_is_crlf(text + n)) {
      at += n + 1;
      continue;
    }
    const uint32_t cells = uint32_t(std::min<size_t>(n, cols));
    CellWord* words = ring + row * cols;
    if (whole && wide_room && cols >= 4 && cols <= kPrintRowScanCols) {
      print_row_avx2(words, text, cells, cols, 0);
    } else {
      terminal_print_cells_avx2(words, text, cells, 0);
      if (whole) std::memset(static_cast<void*>(words + cells), 0, size_t{cols - cells} * sizeof(CellWord));
    }
    row = row + 1 == ring_rows ? 0 : row + 1;
    at += n + 2;
  }
  model.next = row;
}

}  // namespace plinket::terminal

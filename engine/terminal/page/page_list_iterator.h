// Walking a range of a page list by page chunks, rows or cells. Iterators
// are plain values on the caller's stack, valid while the list keeps its
// shape (the caller holds the terminal mutex for the walk).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/terminal/page/pin.h"

namespace plinket::terminal {

struct PageList;

enum class Direction : uint8_t { down, up };

// Rows [start, end) of one page.
struct PageChunk {
  PageNode* node = nullptr;
  uint16_t start = 0;
  uint16_t end = 0;
};

enum class ChunkLimitKind : uint8_t { none, count, pin };

// To the end of the list, a number of rows, or an end pin (inclusive).
struct ChunkLimit {
  ChunkLimitKind kind = ChunkLimitKind::none;
  uint64_t count = 0;
  Pin pin;
};

struct PageChunkIterator {
  std::optional<Pin> current;  // none once finished
  Direction direction = Direction::down;
  ChunkLimit limit;
};

PageChunkIterator page_chunk_iterator(Pin start, Direction direction, ChunkLimit limit = {});
std::optional<PageChunk> page_list_page_iterator_next(PageChunkIterator& it);

// Rows of a range, one pin (column 0) each.
struct RowIterator {
  PageChunkIterator chunks;
  std::optional<PageChunk> chunk;
  uint32_t next_row = 0;  // downwards the next row to yield, upwards one past it
};

RowIterator row_iterator(Pin start, Direction direction, std::optional<Pin> end);
// Every row of the screen, top to bottom or bottom to top.
RowIterator page_list_row_iterator_init(const PageList& list, Direction direction);
std::optional<Pin> row_iterator_next(RowIterator& it);

// Cells of a range, rightwards (down) or leftwards (up), whole rows.
struct CellIterator {
  RowIterator rows;
  std::optional<Pin> current;
  Direction direction = Direction::down;
};

CellIterator cell_iterator(Pin start, Direction direction, std::optional<Pin> end);
std::optional<Pin> cell_iterator_next(CellIterator& it);

}  // namespace plinket::terminal

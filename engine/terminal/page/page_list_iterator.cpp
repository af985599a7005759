/*
 * Walks the rows of a page list up or down, as runs of rows within one page, as single rows or as
 * single cells. The three iterators are layered: cells take their rows from the row iterator,
 * which takes its runs from the chunk iterator. Each one holds its position in an optional that is
 * emptied at the end, so calling it again just yields nothing. The chunk iterator looks up its
 * next page before it returns a run, so that page must still exist when the walk goes on.
 */
#include "engine/terminal/page/page_list_iterator.h"

#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/point.h"

namespace plinket::terminal {

namespace {

PageNode* next_with_rows(PageNode* node) {
  for (node = node->next; node != nullptr && page_node_rows(*node) == 0; node = node->next) {
  }
  return node;
}

PageNode* prev_with_rows(PageNode* node) {
  // Skipping pages without rows also keeps next_up's `rows - 1` from wrapping to 65535.
  for (node = node->prev; node != nullptr && page_node_rows(*node) == 0; node = node->prev) {
  }
  return node;
}

// Limits are cut per page. With 10 rows, a start at y 7 and a count of 5, the first call gives [7,
// 10) and leaves 2, and the next page gives [0, 2).
std::optional<PageChunk> next_down(PageChunkIterator& it) {
  Pin current = *it.current;
  PageNode* node = current.node;
  uint16_t rows = page_node_rows(*node);
  if (it.limit.kind == ChunkLimitKind::pin && it.limit.pin.node == node) {
    it.current.reset();
    if (it.limit.pin.y < current.y) return std::nullopt;
    // The limit pin's row is included, while a chunk's end is exclusive.
    return PageChunk{node, current.y, static_cast<uint16_t>(it.limit.pin.y + 1)};
  }
  if (it.limit.kind == ChunkLimitKind::count) {
    // Without the comparison, a start below the page's last row would give a negative difference,
    // which turns into a huge unsigned count.
    uint64_t available = rows > current.y ? rows - current.y : 0;
    if (it.limit.count <= available) {
      it.current.reset();
      if (it.limit.count == 0) return std::nullopt;
      return PageChunk{node, current.y, static_cast<uint16_t>(current.y + it.limit.count)};
    }
    it.limit.count -= available;
  }
  PageNode* next = next_with_rows(node);
  if (next != nullptr) {
    it.current = Pin{next, 0, 0};
  } else {
    it.current.reset();
  }
  return PageChunk{node, current.y, rows};
}

// Mirrors next_down: from y 4 with a count of 7 it gives [0, 5), then the last 2 rows of the page
// before.
std::optional<PageChunk> next_up(PageChunkIterator& it) {
  Pin current = *it.current;
  PageNode* node = current.node;
  uint16_t end = static_cast<uint16_t>(current.y + 1);
  if (it.limit.kind == ChunkLimitKind::pin && it.limit.pin.node == node) {
    it.current.reset();
    if (it.limit.pin.y > current.y) return std::nullopt;
    return PageChunk{node, it.limit.pin.y, end};
  }
  if (it.limit.kind == ChunkLimitKind::count) {
    if (it.limit.count <= end) {
      it.current.reset();
      if (it.limit.count == 0) return std::nullopt;
      return PageChunk{node, static_cast<uint16_t>(end - it.limit.count), end};
    }
    it.limit.count -= end;
  }
  PageNode* prev = prev_with_rows(node);
  if (prev != nullptr) {
    it.current = Pin{prev, static_cast<uint16_t>(page_node_rows(*prev) - 1), 0};
  } else {
    it.current.reset();
  }
  return PageChunk{node, 0, end};
}

void start_chunk(RowIterator& it) {
  it.chunk = page_list_page_iterator_next(it.chunks);
  // Going up, next_row begins one past the last row because row_iterator_next decrements before
  // use: [2, 5) gives 4, 3, 2.
  if (it.chunk) it.next_row = it.chunks.direction == Direction::down ? it.chunk->start : it.chunk->end;
}

}  // namespace

PageChunkIterator page_chunk_iterator(Pin start, Direction direction, ChunkLimit limit) {
  return PageChunkIterator{Pin{start.node, start.y, 0}, direction, limit};
}

std::optional<PageChunk> page_list_page_iterator_next(PageChunkIterator& it) {
  if (!it.current) return std::nullopt;
  return it.direction == Direction::down ? next_down(it) : next_up(it);
}

RowIterator row_iterator(Pin start, Direction direction, std::optional<Pin> end) {
  ChunkLimit limit;
  if (end) limit = ChunkLimit{.kind = ChunkLimitKind::pin, .pin = *end};
  RowIterator it{page_chunk_iterator(start, direction, limit)};
  start_chunk(it);
  return it;
}

RowIterator page_list_row_iterator_init(const PageList& list, Direction direction) {
  Pin top = page_list_get_top_left(list, PointTag::screen);
  Pin bottom = *page_list_get_bottom_right(list, PointTag::screen);
  return direction == Direction::down ? row_iterator(top, direction, bottom)
                                      : row_iterator(bottom, direction, top);
}

std::optional<Pin> row_iterator_next(RowIterator& it) {
  // Loops because a chunk can hold no rows, as when the start lies below its page's last row.
  while (it.chunk) {
    PageChunk& chunk = *it.chunk;
    if (it.chunks.direction == Direction::down) {
      if (it.next_row < chunk.end) return Pin{chunk.node, static_cast<uint16_t>(it.next_row++), 0};
    } else if (it.next_row > chunk.start) {
      return Pin{chunk.node, static_cast<uint16_t>(--it.next_row), 0};
    }
    start_chunk(it);
  }
  return std::nullopt;
}

CellIterator cell_iterator(Pin start, Direction direction, std::optional<Pin> end) {
  CellIterator it{row_iterator(start, direction, end), std::nullopt, direction};
  // Takes the first row off the row iterator, as `start` already stands for it. The x of `end`
  // plays no part, so the last row is walked in full.
  if (row_iterator_next(it.rows)) it.current = start;
  return it;
}

std::optional<Pin> cell_iterator_next(CellIterator& it) {
  if (!it.current) return std::nullopt;
  Pin cell = *it.current;
  uint16_t cols = page_node_cols(*cell.node);
  if (it.direction == Direction::down && cell.x + 1 < cols) {
    it.current->x++;
  } else if (it.direction == Direction::up && cell.x > 0) {
    it.current->x--;
  } else if (std::optional<Pin> row = row_iterator_next(it.rows)) {
    // The width is read anew for each row, from the page that holds it.
    uint16_t row_cols = page_node_cols(*row->node);
    row->x = it.direction == Direction::down || row_cols == 0 ? 0 : row_cols - 1;
    it.current = row;
  } else {
    it.current.reset();
  }
  return cell;
}

}  // namespace plinket::terminal

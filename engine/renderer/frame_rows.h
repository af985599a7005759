// What a frame drawn from cells paints, row by row: for each screen row a
// key of everything it is drawn from (its backgrounds, its text and, on the
// cursor's row, the cursor) and the band of pixel rows it paints (its
// cells, and the glyphs that reach beyond them), with one key of what every
// row depends on (the uniforms but the cursor's, the drawable's size). Two
// frames' rows give the band of pixel rows where their pixels can differ:
// a frame is drawn only there over a target that holds the other, and the
// view copies only those rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/renderer/cell_contents.h"
#include "engine/renderer/metal_uniforms.h"

namespace plinket::renderer {

struct RowPaint {
  uint64_t key = 0;
  uint32_t top = 0;  // pixel rows [top, bottom)
  uint32_t bottom = 0;
  // The same of the row's own cells, at their version in the store and in
  // the grid's place `FrameRows::placement`: a row left as it was is not
  // looked at again.
  uint64_t cells_key = 0;
  uint64_t cells_version = 0;
  uint32_t cells_top = 0;
  uint32_t cells_bottom = 0;
};

// Invariant: `rows` holds what the last compute or copy gave (whether or
// not `known`); its memory is the allocator's handed to every call, and is
// kept across frames of one row count.
struct FrameRows {
  bool known = false;
  uint64_t frame_key = 0;
  uint64_t placement = 0;
  std::span<RowPaint> rows;
};

// Pixel rows [top, bottom) of a frame.
struct PixelRows {
  uint32_t top = 0;
  uint32_t bottom = 0;

  friend bool operator==(const PixelRows&, const PixelRows&) = default;
};

// The rows of a frame of `width` x `height` pixels drawn from `contents`
// with `uniforms`, and whatever else all rows are drawn from in `seed`.
// Unknown where the grid's place cannot be told (a drawable smaller than
// its padding); OutOfMemory leaves them unknown.
Result<void> frame_rows_compute(FrameRows& rows, const Allocator& allocator, const CellContents& contents,
                                const Uniforms& uniforms, uint32_t width, uint32_t height, uint64_t seed);
Result<void> frame_rows_copy(FrameRows& to, const Allocator& allocator, const FrameRows& from);
void frame_rows_forget(FrameRows& rows, const Allocator& allocator);

// A key of everything known rows are drawn from.
uint64_t frame_rows_key(const FrameRows& rows);

// Where a frame with rows `to` can differ from one with rows `from`: an
// empty band where they are drawn alike; none (every row) unless both are
// known and of one frame key and row count.
std::optional<PixelRows> frame_rows_damage(const FrameRows& from, const FrameRows& to);

}  // namespace plinket::renderer

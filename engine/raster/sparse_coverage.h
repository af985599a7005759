// The per-row coverage of the sparse-spans converter as runs: each run
// starts at a position, holds one coverage value (covered samples, 0 to 16)
// and a length, and the runs tile positions 0 to `end` - 1. Run lengths are
// stored in the narrowest integer that holds the band's width.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::raster {

struct SparseCoverage {
  uint8_t* coverage = nullptr;   // meaningful at run starts only
  void* run_lengths = nullptr;   // `capacity` integers of the width tag's size
  uint8_t width_tag = 0;         // 0, 1, 2: 1-, 2- or 4-byte run lengths
  uint32_t end = 0;
  uint32_t capacity = 0;
};

Result<SparseCoverage> coverage_buffer_init(Allocator allocator, uint32_t capacity);
void coverage_buffer_deinit(SparseCoverage& coverage, Allocator allocator);

// Adds `amount` covered samples to every pixel of [from, to), splitting runs
// so that each keeps one value; a gap before `from` becomes a run of 0.
void coverage_buffer_add(SparseCoverage& coverage, uint32_t from, uint32_t to, uint8_t amount);
// Adds a span given in sub-sample columns (4 a pixel).
void coverage_buffer_add_span(SparseCoverage& coverage, int64_t start, int64_t stop);

uint32_t coverage_buffer_run_length(const SparseCoverage& coverage, uint32_t start);
// Empty again: end 0, the first run of length 0.
void coverage_buffer_reset(SparseCoverage& coverage);

}  // namespace plinket::raster

/*
 * Keeps one row's coverage as runs laid over two arrays indexed by pixel, where only the entries
 * at run starts mean anything. Adding a range splits the runs at its ends, raises the values
 * between them and extends the last part past the end. Runs are found by stepping from position 0
 * by their lengths, so each length must lead exactly to the next start or to the end. The arrays
 * are allocated once for the full width and reused after a reset.
 */
#include "engine/raster/sparse_coverage.h"

#include <algorithm>

#include "engine/raster/raster_fatal.h"

namespace plinket::raster {
namespace {

constexpr int64_t kScale = 4;

size_t length_size(uint8_t tag) { return size_t(1) << tag; }

// The narrowing loses nothing while lengths stay within the capacity, from which the width tag was
// chosen.
void set_length(SparseCoverage& c, uint32_t at, uint32_t length) {
  switch (c.width_tag) {
    case 0: static_cast<uint8_t*>(c.run_lengths)[at] = uint8_t(length); break;
    case 1: static_cast<uint16_t*>(c.run_lengths)[at] = uint16_t(length); break;
    default: static_cast<uint32_t*>(c.run_lengths)[at] = length;
  }
}

// Makes `p` (below `end`) the start of a run.
void split_at(SparseCoverage& c, uint32_t p) {
  uint32_t start = 0;
  while (start + coverage_buffer_run_length(c, start) <= p) start += coverage_buffer_run_length(c, start);
  if (start == p) return;
  // The old length is read before it is overwritten: a run of 3 at position 3, split at 4, becomes
  // 1 at 3 and 2 at 4, with the same coverage.
  const uint32_t length = coverage_buffer_run_length(c, start);
  set_length(c, start, p - start);
  set_length(c, p, start + length - p);
  c.coverage[p] = c.coverage[start];
}

}  // namespace

Result<SparseCoverage> coverage_buffer_init(Allocator allocator, uint32_t capacity) {
  SparseCoverage c;
  c.capacity = capacity;
  c.width_tag = capacity <= 255 ? 0 : capacity <= 65535 ? 1 : 2;
  c.coverage = static_cast<uint8_t*>(allocator.alloc(capacity, 1));
  c.run_lengths = allocator.alloc(capacity * length_size(c.width_tag), length_size(c.width_tag));
  // Either allocation may have failed, so both go through the common release.
  if (c.coverage == nullptr || c.run_lengths == nullptr) {
    coverage_buffer_deinit(c, allocator);
    return fail(Error::OutOfMemory);
  }
  coverage_buffer_reset(c);
  return c;
}

void coverage_buffer_deinit(SparseCoverage& c, Allocator allocator) {
  allocator.free(c.coverage, c.capacity, 1);
  allocator.free(c.run_lengths, c.capacity * length_size(c.width_tag), length_size(c.width_tag));
  c.coverage = nullptr;
  c.run_lengths = nullptr;
}

uint32_t coverage_buffer_run_length(const SparseCoverage& c, uint32_t start) {
  switch (c.width_tag) {
    case 0: return static_cast<const uint8_t*>(c.run_lengths)[start];
    case 1: return static_cast<const uint16_t*>(c.run_lengths)[start];
    default: return static_cast<const uint32_t*>(c.run_lengths)[start];
  }
}

void coverage_buffer_reset(SparseCoverage& c) {
  c.end = 0;
  // With no capacity there is no first entry to write.
  if (c.capacity > 0) set_length(c, 0, 0);
}

void coverage_buffer_add(SparseCoverage& c, uint32_t from, uint32_t to, uint8_t amount) {
  if (to > c.capacity) raster_fatal("attempt to add span beyond capacity. this is a bug, please report it");
  if (from >= to) return;
  if (from > c.end) {
    set_length(c, c.end, from - c.end);
    c.coverage[c.end] = 0;
    c.end = from;
  }
  if (from < c.end) {
    split_at(c, from);
    // A range ending at or past the end needs no second split, as a run already stops there.
    if (to < c.end) split_at(c, to);
    for (uint32_t at = from; at < std::min(to, c.end); at += coverage_buffer_run_length(c, at)) {
      c.coverage[at] = uint8_t(c.coverage[at] + amount);
    }
  }
  // The part past the end held nothing, so it takes the amount itself. Adding [3, 8) to a single
  // run [0, 5) splits that at 3, raises [3, 5) and appends [5, 8).
  if (to > c.end) {
    set_length(c, c.end, to - c.end);
    c.coverage[c.end] = amount;
    c.end = to;
  }
}

void coverage_buffer_add_span(SparseCoverage& c, int64_t start, int64_t stop) {
  // The stop is exclusive, so the last pixel is that of stop − 1. Columns 10 to 26 give pixels 2
  // and 6, adding 12 − 10 = 2 and 26 − 24 = 2 samples, and 4 to each pixel between.
  const int64_t first = start / kScale, last = (stop - 1) / kScale;
  if (first == last) {
    coverage_buffer_add(c, uint32_t(first), uint32_t(first + 1), uint8_t(stop - start));
    return;
  }
  coverage_buffer_add(c, uint32_t(first), uint32_t(first + 1), uint8_t((first + 1) * kScale - start));
  if (last > first + 1) coverage_buffer_add(c, uint32_t(first + 1), uint32_t(last), uint8_t(kScale));
  coverage_buffer_add(c, uint32_t(last), uint32_t(last + 1), uint8_t(stop - last * kScale));
}

}  // namespace plinket::raster

// A grid's cache from codepoint, style and presentation to the face that
// draws it: an open-addressed table of packed 64-bit keys. "No face" is an
// answer too, so a codepoint nothing covers is searched for once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/font/codepoint_resolver.h"
#include "engine/font/collection.h"

namespace plinket::font {

enum class CodepointCacheState : uint8_t { empty, none, index, removed };

struct CodepointCacheSlot {
  uint64_t key = 0;
  FontIndex index = 0;
  CodepointCacheState state = CodepointCacheState::empty;
};

// `capacity` is 0 or a power of two; `used` counts filled and removed slots
// and stays at or below 80 % of the capacity.
struct CodepointCache {
  CodepointCacheSlot* slots = nullptr;
  size_t capacity = 0;
  size_t used = 0;
  size_t count = 0;
};

// Bits 0-31 the codepoint, 32-34 the style, 35 a presentation was given,
// 36 the presentation (1 emoji).
constexpr uint64_t codepoint_cache_key(uint32_t codepoint, FaceStyle style, std::optional<Presentation> presentation) {
  uint64_t key = codepoint | (uint64_t{static_cast<uint8_t>(style)} << 32);
  if (presentation) key |= (uint64_t{1} << 35) | (uint64_t{*presentation == Presentation::emoji} << 36);
  return key;
}

// None on a miss; a hit holds the cached answer, which may be none.
std::optional<std::optional<FontIndex>> codepoint_cache_get(const CodepointCache& cache, uint64_t key);
// Room for `additional` more keys, doubling the table as needed.
// Errors: OutOfMemory, with the cache unchanged.
Result<void> codepoint_cache_reserve(CodepointCache& cache, Allocator allocator, size_t additional);
// Needs room (above) for a new key.
void codepoint_cache_put(CodepointCache& cache, uint64_t key, std::optional<FontIndex> value);
void codepoint_cache_remove(CodepointCache& cache, uint64_t key);
void codepoint_cache_deinit(CodepointCache& cache, Allocator allocator);

}  // namespace plinket::font

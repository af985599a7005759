/*
 * Copies the map entry by entry until the clone shares no text or variation list with its source.
 * The copy helpers swap a view for an owned one only on success, so a failure midway is undone in
 * two steps: the unfinished entry's parts here, the finished entries by codepoint_map_deinit.
 */
#include "engine/font/codepoint_map.h"

#include <cstring>

namespace plinket::font {

namespace {

bool text_copy(std::string_view& text, Allocator allocator) {
  // A null text stays null and costs no allocation, while an empty text that is not null gets a
  // copy of one byte, the NUL.
  if (text.data() == nullptr) return true;
  auto* copy = static_cast<char*>(allocator.alloc(text.size() + 1, 1));
  if (copy == nullptr) return false;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  text = {copy, text.size()};
  return true;
}

void text_free(std::string_view text, Allocator allocator) {
  // The size must match the allocation, which has one byte more than the view shows.
  if (text.data() != nullptr) allocator.free(const_cast<char*>(text.data()), text.size() + 1, 1);
}

bool variations_copy(std::span<const config::FontVariation>& variations, Allocator allocator) {
  if (variations.empty()) return true;
  std::span<config::FontVariation> copy = allocator.alloc_array<config::FontVariation>(variations.size());
  if (copy.empty()) return false;
  std::copy(variations.begin(), variations.end(), copy.begin());
  variations = copy;
  return true;
}

void variations_free(std::span<const config::FontVariation> variations, Allocator allocator) {
  if (!variations.empty()) {
    allocator.free(const_cast<config::FontVariation*>(variations.data()), variations.size_bytes(),
                   alignof(config::FontVariation));
  }
}

}  // namespace

Result<CodepointMap> codepoint_map_clone(const CodepointMap& map, Allocator allocator) {
  CodepointMap copy;
  // Room for all entries is made first, so the store at the end of the loop cannot overrun.
  if (auto room = config::list_reserve(copy, allocator, map.count); !room) return fail(room.error());
  for (const config::FontCodepointEntry& source : map.span()) {
    config::FontCodepointEntry entry = source;
    config::DiscoveryQuery& query = entry.descriptor;
    query.style = {};
    query.variations = {};
    bool copied = text_copy(query.family, allocator);
    if (copied) {
      query.style = source.descriptor.style;
      copied = text_copy(query.style, allocator);
      if (!copied) text_free(query.family, allocator);
    }
    if (copied) {
      query.variations = source.descriptor.variations;
      copied = variations_copy(query.variations, allocator);
      // The entry is not in the copy yet, so codepoint_map_deinit would miss these two texts.
      if (!copied) {
        text_free(query.family, allocator);
        text_free(query.style, allocator);
      }
    }
    if (!copied) {
      codepoint_map_deinit(copy, allocator);
      return fail(Error::OutOfMemory);
    }
    // The count rises only once the entry owns all its parts, which lets codepoint_map_deinit run
    // on a partial copy.
    copy.items[copy.count++] = entry;
  }
  return copy;
}

void codepoint_map_deinit(CodepointMap& map, Allocator allocator) {
  for (const config::FontCodepointEntry& entry : map.span()) {
    text_free(entry.descriptor.family, allocator);
    text_free(entry.descriptor.style, allocator);
    variations_free(entry.descriptor.variations, allocator);
  }
  // The array is freed by its capacity, which may exceed the count.
  allocator.free(map.items, sizeof(config::FontCodepointEntry) * map.capacity, alignof(config::FontCodepointEntry));
  map = {};
}

}  // namespace plinket::font

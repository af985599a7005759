/*
 * Turns a font query into a list of installed fonts and hands them out one by one. font_discover
 * builds a descriptor from the query, collects the matching descriptors, sorts them by score and
 * moves them into a DiscoveryIterator. discovery_iterator_next then makes a font from the
 * descriptor at the index, and discovery_iterator_deinit must end the sequence, since the iterator
 * holds the descriptor references and the array. The hash functions reduce the same query to a
 * 64-bit key and touch no fonts.
 */
#include "engine/font/discovery.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/terminal/containers/wyhash.h"
#include "platform/coretext/font_collection.h"

namespace plinket::font {

namespace {

// Feeds the raw bytes of the value, so T must have no padding. Callers name T to fix how many
// bytes go in: a size_t goes in as eight bytes.
template <typename T>
void hash_value(terminal::Wyhash& hasher, T value) {
  terminal::wyhash_update(hasher, &value, sizeof(value));
}

// The length goes in after the bytes to mark where a text ends: family "Inte" with style "r"
// hashes differently from family "Inter", though the letters run together the same.
void hash_text(terminal::Wyhash& hasher, const std::optional<std::string_view>& text) {
  if (!text) return;
  terminal::wyhash_update(hasher, text->data(), text->size());
  hash_value<uint64_t>(hasher, text->size());
}

// Whole points, halves away from zero, within i32.
int32_t size_in_points(float size) {
  // 12.5 becomes 13. The cap is applied in double, which holds 2147483647 exactly where float does
  // not, and it must come before the cast because casting a value out of range is undefined.
  double rounded = std::round(static_cast<double>(size));
  return static_cast<int32_t>(std::min(rounded, 2147483647.0));
}

// Sets an attribute just for what the query asks, so an unset flag does not exclude bold, italic
// or monospace fonts here; the scoring weighs those. The variations take no part in matching. The
// caller releases the result.
coretext::FontDescriptor* query_descriptor(const DiscoveryQuery& query) {
  coretext::FontDescriptorAttributes attributes;
  attributes.family = query.family;
  attributes.style = query.style;
  if (query.codepoint != 0) attributes.character = query.codepoint;
  if (query.size > 0) attributes.size = size_in_points(query.size);
  if (query.italic) attributes.symbolic_traits |= coretext::kTraitItalic;
  if (query.bold) attributes.symbolic_traits |= coretext::kTraitBold;
  if (query.monospace) attributes.symbolic_traits |= coretext::kTraitMonospace;
  return coretext::font_descriptor_create_with_attributes(attributes);
}

void release_all(std::span<coretext::FontDescriptor*> descriptors) {
  for (coretext::FontDescriptor* d : descriptors) coretext::font_descriptor_release(d);
}

}  // namespace

// The result views the config's texts and variations without copying, so the config must outlive
// it. The cast needs both variation structs to share one layout; a difference in size stops the
// build.
DiscoveryQuery discovery_query_from_config(const config::DiscoveryQuery& q) {
  static_assert(sizeof(config::FontVariation) == sizeof(FontVariation));
  DiscoveryQuery query{
      .variations = {reinterpret_cast<const FontVariation*>(q.variations.data()), q.variations.size()},
      .codepoint = q.codepoint,
      .size = q.size,
      .bold = q.bold,
      .italic = q.italic,
      .monospace = q.monospace};
  // A view with a null pointer counts as absent, while an empty view with a pointer stays a
  // present, empty text.
  if (q.family.data() != nullptr) query.family = q.family;
  if (q.style.data() != nullptr) query.style = q.style;
  return query;
}

uint64_t discovery_query_hash(const DiscoveryQuery& query) {
  terminal::Wyhash hasher;
  discovery_query_hash_update(hasher, query);
  return terminal::wyhash_final(hasher);
}

void discovery_query_hash_update(terminal::Wyhash& hasher, const DiscoveryQuery& query) {
  hash_text(hasher, query.family);
  hash_text(hasher, query.style);
  hash_value<uint32_t>(hasher, query.codepoint);
  // Hashes the bits and not the number, so 0.0 and -0.0 give different hashes.
  hash_value<uint32_t>(hasher, std::bit_cast<uint32_t>(query.size));
  for (bool flag : {query.bold, query.italic, query.monospace}) hash_value<uint8_t>(hasher, flag ? 1 : 0);
  hash_value<uint64_t>(hasher, query.variations.size());
  for (const FontVariation& v : query.variations) {
    hash_value<uint32_t>(hasher, v.id);
    hash_value<uint64_t>(hasher, std::bit_cast<uint64_t>(v.value));
  }
}

// An empty match list is a success and yields an empty iterator. The query's texts are not kept
// after the call, but its variations are.
Result<DiscoveryIterator> font_discover(Allocator allocator, const DiscoveryQuery& query) {
  coretext::FontDescriptor* descriptor = query_descriptor(query);
  if (descriptor == nullptr) return fail(Error::OutOfMemory);
  auto matches = coretext::font_collection_matching_descriptors(descriptor);
  coretext::font_descriptor_release(descriptor);
  if (!matches) return fail(Error::OutOfMemory);

  std::span<coretext::FontDescriptor*> list = allocator.alloc_array<coretext::FontDescriptor*>(matches->size());
  if (list.size() != matches->size()) {
    // Until the copy below, the references belong to the match list; after it they belong to the
    // new array. Each failure path therefore releases through one of the two, not both.
    release_all(*matches);
    return fail(Error::OutOfMemory);
  }
  std::copy(matches->begin(), matches->end(), list.begin());
  if (Result<void> sorted = discovery_sort_by_score(allocator, query, list); !sorted) {
    release_all(list);
    allocator.free_array(list);
    return fail(sorted.error());
  }
  return DiscoveryIterator{.allocator = allocator, .descriptors = list, .variations = query.variations};
}

Result<std::optional<DeferredFace>> discovery_iterator_next(DiscoveryIterator& iterator) {
  if (iterator.index >= iterator.descriptors.size()) return std::optional<DeferredFace>();
  // The face must not keep the query's character set as a restriction.
  coretext::FontDescriptor* copy =
      coretext::font_descriptor_create_copy_without_character_set(iterator.descriptors[iterator.index]);
  if (copy == nullptr) return fail(Error::OutOfMemory);
  // The size is a fixed 12, whatever size the query asked for.
  coretext::Font* font = coretext::font_create_with_descriptor(copy, 12);
  coretext::font_descriptor_release(copy);
  if (font == nullptr) return fail(Error::OutOfMemory);
  // Moves on after both creations succeed, so a call after a failure tries the same descriptor
  // again.
  iterator.index += 1;
  return std::optional<DeferredFace>(DeferredFace{.font = font, .variations = iterator.variations});
}

void discovery_iterator_deinit(DiscoveryIterator& iterator) {
  release_all(iterator.descriptors);
  iterator.allocator.free_array(iterator.descriptors);
  iterator.descriptors = {};
  iterator.index = 0;
}

// Scoring creates a font per descriptor, so scores are worked out up front and not inside the
// comparison. If the allocation fails, the descriptors keep their order and their owner.
Result<void> discovery_sort_by_score(Allocator allocator, const DiscoveryQuery& query,
                                     std::span<coretext::FontDescriptor*> descriptors) {
  struct Scored {
    uint32_t score;
    coretext::FontDescriptor* descriptor;
  };
  std::span<Scored> scored = allocator.alloc_array<Scored>(descriptors.size());
  if (scored.size() != descriptors.size()) return fail(Error::OutOfMemory);
  // Covers bits 0 to 28, the whole range that discovery_score_packed fills.
  constexpr uint32_t kCompared = (1u << 29) - 1;
  for (size_t i = 0; i < descriptors.size(); ++i) {
    scored[i] = {discovery_score_packed(discovery_score(query, descriptors[i])) & kCompared, descriptors[i]};
  }
  std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
  for (size_t i = 0; i < descriptors.size(); ++i) descriptors[i] = scored[i].descriptor;
  allocator.free_array(scored);
  return {};
}

}  // namespace plinket::font

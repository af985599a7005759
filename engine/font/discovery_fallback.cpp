/*
 * Picks a substitute font for a codepoint and wraps it as a one-entry DiscoveryIterator, so
 * callers consume it like an ordinary discovery result. discover_with_fallback decides whether the
 * substitute is asked before or after font_discover. The reference to the substitute passes from
 * the lookup into the iterator, which releases it on deinit.
 */
#include "engine/font/discovery_fallback.h"

#include <span>

namespace plinket::font {

namespace {

// Takes over the caller's reference to the descriptor, so it is released here when the array
// cannot be allocated.
Result<DiscoveryIterator> single(Allocator allocator, coretext::FontDescriptor* descriptor,
                                 std::span<const FontVariation> variations) {
  std::span<coretext::FontDescriptor*> descriptors = allocator.alloc_array<coretext::FontDescriptor*>(1);
  if (descriptors.empty()) {
    coretext::font_descriptor_release(descriptor);
    return fail(Error::OutOfMemory);
  }
  descriptors[0] = descriptor;
  return DiscoveryIterator{.allocator = allocator, .descriptors = descriptors, .variations = variations};
}

}  // namespace

Result<coretext::FontDescriptor*> discovery_fallback_for_codepoint(Collection& collection,
                                                                  const DiscoveryQuery& query) {
  auto has = [&](FaceStyle style) { return collection.faces[static_cast<size_t>(style)].count != 0; };
  // Bold italic steps down to bold, then italic, then regular. With faces for bold and italic but
  // none for bold italic, such a query starts from bold.
  FaceStyle style = FaceStyle::regular;
  if (query.bold && query.italic && has(FaceStyle::bold_italic)) {
    style = FaceStyle::bold_italic;
  } else if (query.bold && has(FaceStyle::bold)) {
    style = FaceStyle::bold;
  } else if (query.italic && has(FaceStyle::italic)) {
    style = FaceStyle::italic;
  } else if (!has(FaceStyle::regular)) {
    return fail(Error::IndexOutOfBounds);
  }
  // The style chosen has at least one entry, so index 0 exists.
  CollectionEntry& first = collection_entry_list_at(collection.faces[static_cast<size_t>(style)], 0);
  Result<Face*> face = collection_entry_get_face(collection, collection_entry_target(first));
  if (!face) return fail(face.error());
  // Checked after the face is loaded, so a loading error is reported ahead of a bad codepoint.
  if (query.codepoint >= 0x110000) return fail(Error::CodepointTooLarge);
  if (query.codepoint >= 0xD800 && query.codepoint <= 0xDFFF) return fail(Error::Utf8CannotEncodeSurrogateHalf);
  return coretext::font_copy_fallback_descriptor((*face)->font, query.codepoint);
}

Result<DiscoveryIterator> discover_with_fallback(Allocator allocator, Collection& collection,
                                                 const DiscoveryQuery& query) {
  if (query.codepoint >= 0x4E00 && query.codepoint <= 0x9FFF) {
    Result<coretext::FontDescriptor*> substitute = discovery_fallback_for_codepoint(collection, query);
    if (!substitute) return fail(substitute.error());
    if (*substitute != nullptr) return single(allocator, *substitute, query.variations);
  }
  Result<DiscoveryIterator> found = font_discover(allocator, query);
  // Without a codepoint there is nothing to substitute for, so an empty result stands.
  if (!found || !found->descriptors.empty() || query.codepoint == 0) return found;
  Result<coretext::FontDescriptor*> substitute = discovery_fallback_for_codepoint(collection, query);
  if (!substitute) {
    discovery_iterator_deinit(*found);
    return fail(substitute.error());
  }
  if (*substitute == nullptr) return found;
  // The empty iterator is ended before another takes its place.
  discovery_iterator_deinit(*found);
  return single(allocator, *substitute, query.variations);
}

}  // namespace plinket::font

/*
 * Asks a fixed order of sources and returns the first face that has the codepoint. Fonts brought
 * in by discovery join the collection, so the index handed out refers to a face kept there and
 * later lookups can reuse it. Override fonts are remembered by query hash as well, whether found
 * or not. A source that fails counts as having no answer, and the next one is asked.
 */
#include "engine/font/codepoint_resolver.h"

#include <array>

#include "engine/base/log.h"
#include "engine/font/discovery_fallback.h"
#include "engine/font/sprite/sprite_codepoint_table.h"
#include "engine/terminal/unicode/unicode_props.h"

namespace plinket::font {

namespace {

constexpr std::string_view kScope = "font_codepoint_resolver";

// A face that cannot be fetched counts as lacking the codepoint.
bool index_has_codepoint(Collection& collection, FontIndex index, uint32_t codepoint) {
  Result<CollectionEntry*> entry = collection_get_entry(collection, index);
  return entry && face_has_codepoint(**entry, codepoint, PresentationMode::any, Presentation::text);
}

// Takes only the first font the query yields. The face belongs to this function until the
// collection accepts it, so a failed add has to free it here.
Result<std::optional<FontIndex>> discover_map_font(CodepointResolver& r, Allocator allocator,
                                                   const DiscoveryQuery& query, uint64_t hash) {
  Result<DiscoveryIterator> found = font_discover(allocator, query);
  if (!found) return fail(found.error());
  Result<std::optional<DeferredFace>> face = discovery_iterator_next(*found);
  discovery_iterator_deinit(*found);
  if (!face) return fail(face.error());
  std::optional<FontIndex> index;
  if (*face) {
    Result<FontIndex> added = collection_add_deferred(r.collection, allocator, **face,
                                                      {.size_adjustment = SizeAdjustment::ic_width});
    if (!added) {
      deferred_face_deinit(**face);
      return fail(added.error());
    }
    index = *added;
  }
  // A search that ends without a font is remembered too, so it is not repeated. Errors return
  // before this point and leave no entry, so a later lookup tries again.
  DescriptorCacheEntry cached{.hash = hash, .found = index.has_value(), .index = index.value_or(0)};
  if (auto appended = config::list_append(r.descriptor_cache, allocator, cached); !appended) {
    return fail(appended.error());
  }
  return index;
}

std::optional<FontIndex> from_codepoint_map(CodepointResolver& r, Allocator allocator, uint32_t codepoint) {
  const CodepointMap& map = *r.codepoint_map;
  const config::FontCodepointEntry* chosen = nullptr;
  for (const config::FontCodepointEntry& entry : map.span()) {
    // There is no break, so the last matching entry wins and a later narrow range can override
    // part of an earlier wide one: after A-Z and then A alone, 'A' takes the second entry and 'B'
    // the first.
    if (codepoint >= entry.range.first && codepoint <= entry.range.last) chosen = &entry;
  }
  if (chosen == nullptr) return std::nullopt;
  DiscoveryQuery query = discovery_query_from_config(chosen->descriptor);
  // The hash is made from the descriptor and not the codepoint, so ranges that name the same font
  // share one search.
  uint64_t hash = discovery_query_hash(query);
  for (const DescriptorCacheEntry& cached : r.descriptor_cache.span()) {
    if (cached.hash != hash) continue;
    // A remembered font may lack this codepoint even though the range covers it; the lookup then
    // moves on to the other sources without a new search.
    if (cached.found && index_has_codepoint(r.collection, cached.index, codepoint)) return cached.index;
    return std::nullopt;
  }
  // Tested after the cache, so fonts already looked up still serve when discovery is off.
  if (!r.discovery) return std::nullopt;
  Result<std::optional<FontIndex>> index = discover_map_font(r, allocator, query, hash);
  if (!index) {
    log_warn(kScope, "codepoint override failed codepoint={} err={}", codepoint, index.error());
    return std::nullopt;
  }
  if (!*index) {
    log_warn(kScope, "font lookup for codepoint map failed codepoint={} err=FontNotFound", codepoint);
    return std::nullopt;
  }
  // The font stays in the collection even when it lacks this codepoint, since other codepoints of
  // the range may need it.
  if (index_has_codepoint(r.collection, **index, codepoint)) return *index;
  return std::nullopt;
}

std::optional<FontIndex> first_in_style(Collection& collection, FaceStyle style, uint32_t codepoint,
                                        PresentationMode mode, Presentation presentation) {
  CollectionEntryList& list = collection.faces[static_cast<size_t>(style)];
  for (size_t position = 0; position < list.count; ++position) {
    CollectionEntry& entry = collection_entry_list_at(list, position);
    // A style's compiled-in face is opened by the first cell that asks it for a codepoint.
    CollectionEntry& target = collection_entry_target(entry);
    // A face that fails to open is passed over and the rest of the list is still tried.
    if (collection_entry_unopened(target) && !collection_entry_get_face(collection, target)) continue;
    if (face_has_codepoint(entry, codepoint, mode, presentation)) {
      return font_index_make(style, position);
    }
  }
  return std::nullopt;
}

std::optional<FontIndex> from_system(CodepointResolver& r, Allocator allocator, uint32_t codepoint,
                                     PresentationMode mode, Presentation presentation) {
  // The query needs the point size from the load options, so without them there is no system
  // search.
  if (!r.discovery || !r.collection.load_options) return std::nullopt;
  DiscoveryQuery query{.codepoint = codepoint, .size = r.collection.load_options->size.points};
  Result<DiscoveryIterator> found = discover_with_fallback(allocator, r.collection, query);
  if (!found) return std::nullopt;
  std::optional<FontIndex> answer;
  while (true) {
    Result<std::optional<DeferredFace>> next = discovery_iterator_next(*found);
    if (!next) {
      log_warn(kScope, "fallback search failed with error err={}", next.error());
      break;
    }
    if (!*next) break;
    DeferredFace face = **next;
    // The candidate is wrapped as a fallback entry so that it is judged with the same fallback
    // mark it gets when added to the collection below.
    CollectionEntry trial{.face = face, .fallback = true};
    if (!face_has_codepoint(trial, codepoint, mode, presentation)) {
      deferred_face_deinit(face);
      continue;
    }
    std::array<char, 256> buffer;
    Result<std::string_view> name = deferred_face_name(face, buffer);
    log_info(kScope, "found codepoint 0x{:X} in fallback face={}", codepoint, name ? *name : "<error>");
    // Once added, the font is found by first_in_style for the next codepoint it covers, with no
    // new system search. If the add fails, the face is still owned here.
    Result<FontIndex> added = collection_add_deferred(
        r.collection, allocator, face, {.size_adjustment = SizeAdjustment::ic_width, .fallback = true});
    if (!added) {
      deferred_face_deinit(face);
      break;
    }
    answer = *added;
    break;
  }
  // Each way out of the loop is a break, so the iterator is freed on errors as well.
  discovery_iterator_deinit(*found);
  return answer;
}

}  // namespace

std::optional<FontIndex> codepoint_resolver_get_index(CodepointResolver& r, Allocator allocator, uint32_t codepoint,
                                                      FaceStyle style, std::optional<Presentation> presentation) {
  // Regular is exempt from the switch, so this call goes one level deep at most.
  if (style != FaceStyle::regular && !r.styles[static_cast<size_t>(style)]) {
    return codepoint_resolver_get_index(r, allocator, codepoint, FaceStyle::regular, presentation);
  }
  if (r.codepoint_map) {
    // The override comes before the sprite test, which lets a configured font replace drawn glyphs
    // such as box drawing.
    if (std::optional<FontIndex> mapped = from_codepoint_map(r, allocator, codepoint)) return mapped;
  }
  if (r.sprite_face && sprite_draw_fn_for_codepoint(codepoint) != nullptr) return kSpriteFontIndex;
  PresentationMode mode = PresentationMode::explicit_;
  Presentation wanted = presentation.value_or(Presentation::text);
  if (!presentation) {
    mode = PresentationMode::default_;
    // 0x110000 is one past the last Unicode codepoint, so larger values skip the property lookup
    // and count as text. With no presentation given, U+1F600 is wanted as emoji and 'A' as text.
    if (codepoint < 0x110000 && terminal::properties_emoji_presentation(terminal::codepoint_properties(codepoint))) {
      wanted = Presentation::emoji;
    }
  }
  if (std::optional<FontIndex> found = first_in_style(r.collection, style, codepoint, mode, wanted)) return found;
  // Other styles end here, so the system is searched only in the regular pass: a bold request
  // tries the regular faces before a new font is brought in.
  if (style != FaceStyle::regular) {
    return codepoint_resolver_get_index(r, allocator, codepoint, FaceStyle::regular, presentation);
  }
  if (std::optional<FontIndex> found = from_system(r, allocator, codepoint, mode, wanted)) return found;
  // Last resort: a regular face that has the codepoint in the wrong presentation is better than
  // none.
  return first_in_style(r.collection, FaceStyle::regular, codepoint, PresentationMode::any, wanted);
}

// Needs the allocator that was given to the lookups, because they grow the collection and the
// descriptor cache with it.
void codepoint_resolver_deinit(CodepointResolver& r, Allocator allocator) {
  collection_deinit(r.collection, allocator);
  allocator.free(r.descriptor_cache.items, sizeof(DescriptorCacheEntry) * r.descriptor_cache.capacity,
                 alignof(DescriptorCacheEntry));
  r.descriptor_cache = {};
  if (r.codepoint_map) codepoint_map_deinit(*r.codepoint_map, allocator);
  r.codepoint_map.reset();
}

}  // namespace plinket::font

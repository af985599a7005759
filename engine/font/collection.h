// The faces one grid may draw with, in four lists by style. The first
// regular entry is the primary face; the rest are configured families,
// synthetic styles and fallbacks. Faces found by discovery, and compiled-in
// faces other than the primary, wait unloaded until first use, and
// fallbacks may be resized so that one metric matches the primary face.
// Entries never move, so references into the collection stay valid for its
// life.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/font/deferred_face.h"
#include "engine/font/face.h"
#include "engine/font/face_metrics.h"
#include "engine/font/face_style.h"

namespace plinket::font {

// Style in bits 0-2, list position in bits 3-15; 0xFFF8 and above name no
// entry.
using FontIndex = uint16_t;
inline constexpr FontIndex kFontIndexSpecialFirst = 0xFFF8;
inline constexpr FontIndex kSpriteFontIndex = 0xFFF8;
inline constexpr size_t kCollectionStyleCapacity = 8190;

constexpr FontIndex font_index_make(FaceStyle style, size_t position) {
  return static_cast<FontIndex>(static_cast<size_t>(style) | (position << 3));
}

enum class SizeAdjustment : uint8_t { none, ic_width, ex_height, cap_height, line_height };

struct EntryOptions {
  FaceStyle style = FaceStyle::regular;
  SizeAdjustment size_adjustment = SizeAdjustment::none;
  bool fallback = false;
  bool builtin = false;  // a font compiled into the engine
};

struct CollectionEntry {
  std::variant<Face, DeferredFace> face;
  // The mode until the face is first loaded or added, then its factor.
  std::variant<SizeAdjustment, double> size_adjustment = SizeAdjustment::none;
  bool fallback = false;
  bool builtin = false;
  // Set for an alias, which holds nothing else.
  const CollectionEntry* alias = nullptr;
};

// The entry an alias stands for (an alias is followed once), or the entry itself.
inline const CollectionEntry& collection_entry_target(const CollectionEntry& entry) {
  return entry.alias != nullptr ? *entry.alias : entry;
}
// Entries live in the collection's own lists, so an alias's target may be changed through it.
inline CollectionEntry& collection_entry_target(CollectionEntry& entry) {
  return entry.alias != nullptr ? const_cast<CollectionEntry&>(*entry.alias) : entry;
}

// A compiled-in face not yet opened: it cannot say which codepoints it has
// until it is loaded.
inline bool collection_entry_unopened(const CollectionEntry& entry) {
  const DeferredFace* deferred = std::get_if<DeferredFace>(&entry.face);
  return deferred != nullptr && deferred->font == nullptr && !deferred->file.empty();
}

// Block k holds 2^k entries, so no entry moves when the list grows.
struct CollectionEntryList {
  static constexpr size_t kBlocks = 13;
  std::array<CollectionEntry*, kBlocks> blocks{};
  size_t count = 0;
};

CollectionEntry& collection_entry_list_at(CollectionEntryList& list, size_t position);
const CollectionEntry& collection_entry_list_at(const CollectionEntryList& list, size_t position);
// Errors: OutOfMemory, with the list unchanged.
Result<void> collection_entry_list_append(CollectionEntryList& list, Allocator allocator, CollectionEntry entry);

struct LoadOptions {
  DesiredSize size;
};

struct Collection {
  std::array<CollectionEntryList, kFaceStyleCount> faces;
  const void* metric_modifiers = nullptr;  // the grid key's; not owned, not read here
  std::optional<FaceMetrics> primary_metrics;
  std::optional<LoadOptions> load_options;
};

// Owns the face on success; on failure the caller keeps it.
// Errors: CollectionFull, SetSizeFailed, OutOfMemory.
Result<FontIndex> collection_add(Collection& collection, Allocator allocator, Face face, EntryOptions options);
// Errors: DeferredLoadingUnavailable, CollectionFull, OutOfMemory.
Result<FontIndex> collection_add_deferred(Collection& collection, Allocator allocator, DeferredFace face,
                                          EntryOptions options);
// Appends an alias of `target`, which must belong to the collection.
// Errors: CollectionFull, OutOfMemory.
Result<FontIndex> collection_add_alias(Collection& collection, Allocator allocator, FaceStyle style,
                                       const CollectionEntry& target);

// The entry at `index`, an alias not followed. Errors: SpecialHasNoFace,
// IndexOutOfBounds.
Result<CollectionEntry*> collection_get_entry(Collection& collection, FontIndex index);
// Loads the face first when needed; an alias is followed once, and an alias
// of an alias fails with IndexOutOfBounds.
// Errors: SpecialHasNoFace, IndexOutOfBounds, and those of the entry's load.
Result<Face*> collection_get_face(Collection& collection, FontIndex index);
// `entry` is no alias. Errors: DeferredLoadingUnavailable, OutOfMemory,
// FontInitFailure, InvalidSVGTable.
Result<Face*> collection_entry_get_face(Collection& collection, CollectionEntry& entry);

// The factor for the face's point size that makes the chosen metric equal
// the primary face's. Never fails.
double collection_size_adjust_factor(Collection& collection, const FaceMetrics& metrics, SizeAdjustment mode);

// New faces owned by the caller. Errors: DeferredLoadingUnavailable,
// OutOfMemory, InvalidSVGTable, or those of loading the entry.
Result<Face> collection_synthetic_italic(Collection& collection, CollectionEntry& entry);
Result<Face> collection_synthetic_bold(Collection& collection, CollectionEntry& entry);

void collection_deinit(Collection& collection, Allocator allocator);

}  // namespace plinket::font

#include "engine/font/collection.h"

#include <bit>
#include <new>
#include <string>

#include "engine/base/log.h"

namespace plinket::font {

namespace {

constexpr std::string_view kScope = "font_collection";

struct Slot {
  size_t block;
  size_t index;
};

Slot slot_of(size_t position) {
  size_t block = std::bit_width(position + 1) - 1;
  return {block, position + 1 - (size_t{1} << block)};
}

double pixels_for(float points, uint16_t ydpi) {
  return desired_size_pixels({.points = points, .xdpi = 72, .ydpi = ydpi});
}

// A copy of `font` at `points` made into a face of that size.
Result<Face> face_resized(const coretext::Font* font, DesiredSize load, float points) {
  coretext::Font* copy = coretext::font_create_copy_with_attributes(font, pixels_for(points, load.ydpi), nullptr,
                                                                    nullptr);
  if (copy == nullptr) return fail(Error::OutOfMemory);
  Result<Face> face = face_init(copy, {.points = points, .xdpi = load.xdpi, .ydpi = load.ydpi});
  if (!face) coretext::font_release(copy);
  return face;
}

bool valid(const std::optional<double>& value) { return value && *value > 0; }

double cap_estimate(const FaceMetrics& m) { return valid(m.cap_height) ? *m.cap_height : 0.75 * m.ascent; }
double ex_estimate(const FaceMetrics& m) { return valid(m.ex_height) ? *m.ex_height : 0.75 * cap_estimate(m); }
double ic_estimate(const FaceMetrics& m) {
  if (valid(m.ic_width)) return *m.ic_width;
  double ascii = valid(m.ascii_height) ? *m.ascii_height : 1.5 * cap_estimate(m);
  return std::min(ascii, 2 * m.cell_width);
}
double line_height(const FaceMetrics& m) { return m.ascent - m.descent + m.line_gap; }

Result<FontIndex> append(Collection& collection, Allocator allocator, FaceStyle style, CollectionEntry entry) {
  CollectionEntryList& list = collection.faces[static_cast<size_t>(style)];
  size_t position = list.count;
  if (auto appended = collection_entry_list_append(list, allocator, std::move(entry)); !appended) {
    return fail(appended.error());
  }
  return font_index_make(style, position);
}

bool full(const Collection& collection, FaceStyle style) {
  return collection.faces[static_cast<size_t>(style)].count >= kCollectionStyleCapacity;
}

void log_synthetic(std::string_view what, const Face& face) {
  std::optional<std::string> family = coretext::font_copy_name(face.font, coretext::FontName::family);
  if (family) log_info(kScope, "font synthetic {} created family={}", what, *family);
}

Result<Face> synthetic_copy(Collection& collection, CollectionEntry& entry, const coretext::Matrix* matrix,
                            std::string_view what) {
  if (!collection.load_options) return fail(Error::DeferredLoadingUnavailable);
  Result<Face*> source = collection_entry_get_face(collection, entry);
  if (!source) return fail(source.error());
  coretext::Font* copy = coretext::font_create_copy_with_attributes((*source)->font, 0, matrix, nullptr);
  if (copy == nullptr) return fail(Error::OutOfMemory);
  Result<Face> face = face_init(copy, collection.load_options->size);
  if (!face) {
    coretext::font_release(copy);
    return face;
  }
  log_synthetic(what, *face);
  return face;
}

}  // namespace

CollectionEntry& collection_entry_list_at(CollectionEntryList& list, size_t position) {
  Slot slot = slot_of(position);
  return list.blocks[slot.block][slot.index];
}

const CollectionEntry& collection_entry_list_at(const CollectionEntryList& list, size_t position) {
  Slot slot = slot_of(position);
  return list.blocks[slot.block][slot.index];
}

Result<void> collection_entry_list_append(CollectionEntryList& list, Allocator allocator, CollectionEntry entry) {
  Slot slot = slot_of(list.count);
  if (slot.block >= CollectionEntryList::kBlocks) return fail(Error::OutOfMemory);
  if (slot.index == 0) {
    size_t size = sizeof(CollectionEntry) << slot.block;
    void* memory = allocator.alloc(size, alignof(CollectionEntry));
    if (memory == nullptr) return fail(Error::OutOfMemory);
    list.blocks[slot.block] = static_cast<CollectionEntry*>(memory);
  }
  new (&list.blocks[slot.block][slot.index]) CollectionEntry(std::move(entry));
  ++list.count;
  return {};
}

Result<FontIndex> collection_add(Collection& collection, Allocator allocator, Face face, EntryOptions options) {
  if (full(collection, options.style)) return fail(Error::CollectionFull);
  double factor = collection_size_adjust_factor(collection, face_metrics_from_tables(face), options.size_adjustment);
  Face added = face;
  if (collection.load_options) {
    DesiredSize load = collection.load_options->size;
    Result<Face> resized = face_resized(face.font, load, static_cast<float>(factor) * load.points);
    if (!resized) return fail(Error::SetSizeFailed);
    added = *resized;
  }
  Result<FontIndex> index = append(
      collection, allocator, options.style,
      {.face = added, .size_adjustment = factor, .fallback = options.fallback, .builtin = options.builtin});
  if (!index) {
    if (added.font != face.font) face_deinit(added);
    return index;
  }
  if (added.font != face.font) face_deinit(face);
  return index;
}

Result<FontIndex> collection_add_deferred(Collection& collection, Allocator allocator, DeferredFace face,
                                          EntryOptions options) {
  if (!collection.load_options) return fail(Error::DeferredLoadingUnavailable);
  if (full(collection, options.style)) return fail(Error::CollectionFull);
  return append(collection, allocator, options.style,
                {.face = face,
                 .size_adjustment = options.size_adjustment,
                 .fallback = options.fallback,
                 .builtin = options.builtin});
}

Result<FontIndex> collection_add_alias(Collection& collection, Allocator allocator, FaceStyle style,
                                       const CollectionEntry& target) {
  if (full(collection, style)) return fail(Error::CollectionFull);
  return append(collection, allocator, style, {.face = DeferredFace{}, .alias = &target});
}

Result<CollectionEntry*> collection_get_entry(Collection& collection, FontIndex index) {
  if (index >= kFontIndexSpecialFirst) return fail(Error::SpecialHasNoFace);
  size_t style = index & 7;
  size_t position = index >> 3;
  if (style >= kFaceStyleCount || position >= collection.faces[style].count) return fail(Error::IndexOutOfBounds);
  return &collection_entry_list_at(collection.faces[style], position);
}

Result<Face*> collection_get_face(Collection& collection, FontIndex index) {
  Result<CollectionEntry*> entry = collection_get_entry(collection, index);
  if (!entry) return fail(entry.error());
  CollectionEntry* target = *entry;
  if (target->alias != nullptr) target = const_cast<CollectionEntry*>(target->alias);
  // An alias of an alias holds no face to load.
  if (target->alias != nullptr) return fail(Error::IndexOutOfBounds);
  return collection_entry_get_face(collection, *target);
}

Result<Face*> collection_entry_get_face(Collection& collection, CollectionEntry& entry) {
  if (Face* face = std::get_if<Face>(&entry.face)) return face;
  if (!collection.load_options) return fail(Error::DeferredLoadingUnavailable);
  DesiredSize load = collection.load_options->size;
  DeferredFace& deferred = std::get<DeferredFace>(entry.face);
  if (deferred.font == nullptr && !deferred.file.empty()) {
    Result<coretext::Font*> opened = font_create_from_memory(deferred.file);
    if (!opened) return fail(opened.error());
    deferred.font = *opened;
    deferred.file = {};
  }
  coretext::Font* copy = coretext::font_create_copy_with_attributes(deferred.font, desired_size_pixels(load), nullptr,
                                                                    nullptr);
  if (copy == nullptr) return fail(Error::OutOfMemory);
  Result<Face> face = face_init(copy, load);
  if (!face) {
    coretext::font_release(copy);
    return fail(face.error());
  }
  if (auto varied = face_set_variations(*face, deferred.variations); !varied) {
    face_deinit(*face);
    return fail(varied.error());
  }
  if (auto* mode = std::get_if<SizeAdjustment>(&entry.size_adjustment)) {
    entry.size_adjustment = collection_size_adjust_factor(collection, face_metrics_from_tables(*face), *mode);
  }
  double factor = std::get<double>(entry.size_adjustment);
  if (factor != 1) {
    Result<Face> resized = face_resized(face->font, load, load.points * static_cast<float>(factor));
    face_deinit(*face);
    if (!resized) return fail(resized.error());
    face = resized;
  }
  deferred_face_deinit(deferred);
  entry.face = *face;
  return &std::get<Face>(entry.face);
}

double collection_size_adjust_factor(Collection& collection, const FaceMetrics& m, SizeAdjustment mode) {
  if (mode == SizeAdjustment::none) return 1;
  if (!collection.primary_metrics) {
    Result<Face*> primary = collection_get_face(collection, 0);
    if (!primary) return 1;
    collection.primary_metrics = face_metrics_from_tables(**primary);
  }
  const FaceMetrics& p = *collection.primary_metrics;
  double face_value = 0;
  double primary_value = 0;
  if (mode == SizeAdjustment::ic_width && valid(m.ic_width)) {
    face_value = *m.ic_width;
    primary_value = ic_estimate(p);
  } else if (mode <= SizeAdjustment::ex_height && valid(m.ex_height)) {
    face_value = *m.ex_height;
    primary_value = ex_estimate(p);
  } else if (mode <= SizeAdjustment::cap_height && valid(m.cap_height)) {
    face_value = *m.cap_height;
    primary_value = cap_estimate(p);
  } else {
    face_value = line_height(m);
    primary_value = line_height(p);
  }
  return (primary_value / p.px_per_em) / (face_value / m.px_per_em);
}

Result<Face> collection_synthetic_italic(Collection& collection, CollectionEntry& entry) {
  static constexpr coretext::Matrix kShear{.a = 1, .b = 0, .c = 0.267949, .d = 1};
  return synthetic_copy(collection, entry, &kShear, "italic");
}

Result<Face> collection_synthetic_bold(Collection& collection, CollectionEntry& entry) {
  Result<Face> face = synthetic_copy(collection, entry, nullptr, "bold");
  if (face) face->synthetic_bold = static_cast<double>(collection.load_options->size.points) / 14.0;
  return face;
}

void collection_deinit(Collection& collection, Allocator allocator) {
  for (CollectionEntryList& list : collection.faces) {
    for (size_t position = 0; position < list.count; ++position) {
      CollectionEntry& entry = collection_entry_list_at(list, position);
      if (entry.alias == nullptr) {
        if (Face* face = std::get_if<Face>(&entry.face)) {
          face_deinit(*face);
        } else {
          deferred_face_deinit(std::get<DeferredFace>(entry.face));
        }
      }
      entry.~CollectionEntry();
    }
    for (size_t block = 0; block < CollectionEntryList::kBlocks; ++block) {
      allocator.free(list.blocks[block], sizeof(CollectionEntry) << block, alignof(CollectionEntry));
      list.blocks[block] = nullptr;
    }
    list.count = 0;
  }
}

}  // namespace plinket::font

/*
 * Fills a font collection in four stages: faces found for the configured families, styles made
 * from or aliased to a regular face, the compiled-in files, and the emoji font. The order matters,
 * because later stages look at which style lists are still empty and append behind what is already
 * there. A family that is not found is only logged, while an error from discovery stops the work.
 * A face opened here is freed here if the collection does not accept it; once accepted, it goes
 * with the collection.
 */
#include "engine/font/shared_grid_set.h"

#include <array>

#include "engine/base/log.h"
#include "engine/font/embedded_fonts.h"
#include "engine/font/face_style.h"

namespace plinket::font {

namespace {

constexpr std::string_view kSetScope = "font_shared_grid_set";
constexpr std::string_view kScope = "font_collection";

constexpr std::array<FaceStyle, kFaceStyleCount> kStyles{FaceStyle::regular, FaceStyle::bold, FaceStyle::italic,
                                                          FaceStyle::bold_italic};

CollectionEntryList& list_of(Collection& c, FaceStyle style) { return c.faces[static_cast<size_t>(style)]; }

// An alias followed once.
CollectionEntry& first_entry(Collection& c, FaceStyle style) {
  // The list must already hold an entry, so callers check or fill it first.
  CollectionEntry& entry = collection_entry_list_at(list_of(c, style), 0);
  return collection_entry_target(entry);
}

// Takes the first match only and closes the iterator before returning. A face that is found is the
// caller's to release; an empty optional means that nothing matched, which is not an error.
Result<std::optional<DeferredFace>> discover_first(Allocator allocator, const DiscoveryQuery& query) {
  Result<DiscoveryIterator> found = font_discover(allocator, query);
  if (!found) return fail(found.error());
  Result<std::optional<DeferredFace>> face = discovery_iterator_next(*found);
  discovery_iterator_deinit(*found);
  return face;
}

Result<void> load_families(Collection& c, Allocator allocator, const GridKeyFonts& key) {
  for (FaceStyle style : kStyles) {
    for (const DiscoveryQuery& descriptor : key.descriptors[static_cast<size_t>(style)]) {
      Result<std::optional<DeferredFace>> face = discover_first(allocator, descriptor);
      // A styled query that carries variations gets a second try without the bold and italic
      // flags, so a variable family with no separate bold or italic face can still match. The
      // variations stay in the query. An error skips the retry and is returned below.
      if (face && !*face && style != FaceStyle::regular && !descriptor.variations.empty()) {
        DiscoveryQuery plain = descriptor;
        plain.bold = false;
        plain.italic = false;
        face = discover_first(allocator, plain);
      }
      if (!face) return fail(face.error());
      if (!*face) {
        log_warn(kSetScope, "font-family {} not found: {}", face_style_name(style), descriptor.family.value_or(""));
        continue;
      }
      std::array<char, 256> buffer;
      // The collection does not hold the face yet, so a failure to read its name or to add it has
      // to release it here.
      Result<std::string_view> name = deferred_face_name(**face, buffer);
      if (!name) {
        deferred_face_deinit(**face);
        return fail(name.error());
      }
      log_info(kSetScope, "font {}: {}", face_style_name(style), *name);
      Result<FontIndex> added = collection_add_deferred(c, allocator, **face, {.style = style});
      if (!added) {
        deferred_face_deinit(**face);
        return fail(added.error());
      }
    }
  }
  return {};
}

// A face without colour passes untested. A colour face must have a glyph for the letter A, which
// rules out emoji-only fonts but keeps colour fonts with letters.
bool draws_text(const Face& face) {
  if (!face.color) return true;
  const uint16_t a = 'A';
  uint16_t glyph = 0;
  return coretext::font_glyphs_for_characters(face.font, {&a, 1}, {&glyph, 1});
}

// Walks the regular list in order for the first entry that loads and draws text. With an emoji
// font at position 0 and a text font at 1, the entry at 1 is returned. Entries that fail to load
// are logged and passed over, so DefaultUnavailable means that none was fit.
Result<CollectionEntry*> primary_entry(Collection& c) {
  CollectionEntryList& regular = list_of(c, FaceStyle::regular);
  for (size_t position = 0; position < regular.count; ++position) {
    CollectionEntry* entry = &collection_entry_list_at(regular, position);
    if (entry->alias != nullptr) entry = const_cast<CollectionEntry*>(entry->alias);
    Result<Face*> face = collection_entry_get_face(c, *entry);
    if (!face) {
      log_warn(kScope, "error loading regular entry={} err={}", position, face.error());
      continue;
    }
    if (draws_text(**face)) return entry;
  }
  return fail(Error::DefaultUnavailable);
}

Result<void> without_index(Result<FontIndex> added) {
  if (!added) return fail(added.error());
  return {};
}

Result<void> add_alias(Collection& c, Allocator allocator, FaceStyle style, const CollectionEntry& target) {
  return without_index(collection_add_alias(c, allocator, style, target));
}

// Takes over `face`: the list holds it on success, and it is freed here on failure.
Result<void> append_synthetic(Collection& c, Allocator allocator, FaceStyle style, Face face) {
  Result<void> added = collection_entry_list_append(list_of(c, style), allocator,
                                                    {.face = face, .size_adjustment = 1.0});
  if (!added) face_deinit(face);
  return added;
}

// What differs between making italic and making bold. `make` builds the new face from the primary
// entry and is not called unless `enabled` is set.
struct SyntheticStep {
  FaceStyle style;
  bool enabled;
  Result<Face> (*make)(Collection&, CollectionEntry&);
  std::string_view name;  // "italic" or "bold"
};

// A missing italic or bold style, made from P or aliased to it.
Result<void> fill_style(Collection& c, Allocator allocator, CollectionEntry& primary, const SyntheticStep& step) {
  // On success the style's list holds one entry, be it a made face or an alias. `fill_bold_italic`
  // relies on that when it reads the first italic entry.
  if (!step.enabled) {
    log_info(kScope, "{} style not available and synthetic {} disabled", step.name, step.name);
    return add_alias(c, allocator, step.style, primary);
  }
  Result<Face> face = step.make(c, primary);
  if (face) {
    log_info(kScope, "synthetic {} face created", step.name);
    return append_synthetic(c, allocator, step.style, *face);
  }
  // A face that cannot be made is not an error for the caller, since the style falls back to the
  // primary.
  log_warn(kScope, "failed to create synthetic {}, {} style will not be available err={}", step.name, step.name,
           face.error());
  return add_alias(c, allocator, step.style, primary);
}

// Tries in turn to slant the configured bold, to embolden the italic, and to alias the italic.
// When disabled it aliases the primary and makes nothing.
Result<void> fill_bold_italic(Collection& c, Allocator allocator, CollectionEntry& primary, bool enabled,
                              bool had_bold) {
  if (!enabled) {
    log_info(kScope, "bold italic style not available and synthetic bold italic disabled");
    return add_alias(c, allocator, FaceStyle::bold_italic, primary);
  }
  if (had_bold) {
    if (Result<Face> face = collection_synthetic_italic(c, first_entry(c, FaceStyle::bold))) {
      log_info(kScope, "synthetic bold italic face created from bold");
      return append_synthetic(c, allocator, FaceStyle::bold_italic, *face);
    }
  }
  // The italic list was filled before this call, so it has a first entry. If that entry is an
  // alias to the primary, the face made below comes from the primary and is not slanted.
  CollectionEntry& italic = first_entry(c, FaceStyle::italic);
  if (Result<Face> face = collection_synthetic_bold(c, italic)) {
    log_info(kScope, "synthetic bold italic face created from italic");
    return append_synthetic(c, allocator, FaceStyle::bold_italic, *face);
  }
  log_warn(kScope, "bold italic style not available, using italic font");
  // `italic` is already the target of any alias, so this does not make an alias of an alias, which
  // one step could not resolve.
  return add_alias(c, allocator, FaceStyle::bold_italic, italic);
}

Result<void> make_synthetic_styles(Collection& c, Allocator allocator, SyntheticStyles synthetic) {
  bool missing = false;
  for (FaceStyle style : {FaceStyle::bold, FaceStyle::italic, FaceStyle::bold_italic}) {
    missing = missing || list_of(c, style).count == 0;
  }
  // Without a regular entry there is nothing to derive from, and without a gap nothing to fill.
  // Returning here avoids loading a primary face for no use.
  if (list_of(c, FaceStyle::regular).count == 0 || !missing) return {};
  Result<CollectionEntry*> primary = primary_entry(c);
  // A family of colour glyphs only (an emoji font) leaves the missing
  // styles to the compiled-in faces that follow, not every terminal
  // unable to start.
  if (!primary && primary.error() == Error::DefaultUnavailable) {
    log_warn(kScope, "no regular face draws text, styles come from the built-in font");
    return {};
  }
  if (!primary) return fail(primary.error());
  // Must be read before the loop, which puts a made or aliased entry into an empty bold list.
  // After it, the count no longer tells a configured bold from a made one.
  const bool had_bold = list_of(c, FaceStyle::bold).count != 0;
  const SyntheticStep steps[] = {
      {FaceStyle::italic, synthetic.italic, collection_synthetic_italic, "italic"},
      {FaceStyle::bold, synthetic.bold, collection_synthetic_bold, "bold"},
  };
  for (const SyntheticStep& step : steps) {
    if (list_of(c, step.style).count != 0) continue;
    if (auto filled = fill_style(c, allocator, **primary, step); !filled) return filled;
  }
  if (list_of(c, FaceStyle::bold_italic).count != 0) return {};
  return fill_bold_italic(c, allocator, **primary, synthetic.bold_italic, had_bold);
}

// The weight a style's variation list asks for: its last weight setting.
double configured_weight(std::span<const FontVariation> variations, double weight) {
  // Later settings win: 500 followed by 790 gives 790. Without a weight setting the value passed
  // in is returned.
  for (const FontVariation& v : variations) {
    if (v.id == coretext::font_tag("wght")) weight = v.value;
  }
  return weight;
}

// The compiled-in face that would be the primary is loaded now; the others
// wait for the first cell that asks for them.
Result<void> add_compiled_in(Collection& c, Allocator allocator, const GridKeyFonts& key, DesiredSize size) {
  for (FaceStyle style : kStyles) {
    const bool bold = style == FaceStyle::bold || style == FaceStyle::bold_italic;
    const bool italic = style == FaceStyle::italic || style == FaceStyle::bold_italic;
    std::span<const FontVariation> variations = key.variations[static_cast<size_t>(style)];
    // The files are static: a weight picks the file nearest it.
    std::span<const uint8_t> file =
        embedded_font_jetbrains_mono(italic, configured_weight(variations, bold ? 700 : 400));
    const EntryOptions options{
        .style = style, .size_adjustment = SizeAdjustment::ic_width, .fallback = true, .builtin = true};
    // Regular is loaded at once only when its list is empty. Any configured regular entry, even an
    // emoji font, makes the compiled-in regular a deferred fallback like the rest.
    if (style != FaceStyle::regular || list_of(c, FaceStyle::regular).count != 0) {
      Result<FontIndex> added =
          collection_add_deferred(c, allocator, {.variations = variations, .file = file}, options);
      if (!added) return fail(added.error());
      continue;
    }
    Result<Face> face = face_init_from_memory(file, size);
    if (!face) return fail(face.error());
    Result<FontIndex> added = collection_add(c, allocator, *face, options);
    if (!added) {
      face_deinit(*face);
      return fail(added.error());
    }
    // The collection now holds the face, so the variations are set on its face and not on the
    // local one, and a failure from here on frees nothing.
    Result<Face*> primary = collection_get_face(c, *added);
    if (!primary) return fail(primary.error());
    if (auto varied = face_set_variations(**primary, variations); !varied) return varied;
  }
  return {};
}

Result<void> add_emoji(Collection& c, Allocator allocator) {
  coretext::Font* font = coretext::font_create_with_name(kEmojiFamily, 12);
  if (font == nullptr) return fail(Error::OutOfMemory);
  DeferredFace face{.font = font};
  std::array<char, 256> buffer;
  Result<std::string_view> family = deferred_face_family_name(face, buffer);
  // A font opened by name counts only if its family name matches. Otherwise it is released and
  // discovery is asked for the family.
  if (!family || *family != kEmojiFamily) {
    deferred_face_deinit(face);
    Result<std::optional<DeferredFace>> found = discover_first(allocator, {.family = kEmojiFamily});
    if (!found) return fail(found.error());
    // A system without the emoji font still gets a working collection.
    if (!*found) return {};
    face = **found;
  }
  // Added after the compiled-in faces, so that those come first for characters they share with the
  // emoji font.
  Result<FontIndex> added = collection_add_deferred(c, allocator, face, {.fallback = true});
  if (!added) {
    deferred_face_deinit(face);
    return fail(added.error());
  }
  return {};
}

}  // namespace

Result<Collection> shared_grid_set_load_collection(Allocator allocator, const GridKeyFonts& key, DesiredSize size,
                                                   SyntheticStyles synthetic) {
  Collection c{.metric_modifiers = key.metric_modifiers, .load_options = LoadOptions{.size = size}};
  Result<void> loaded = load_families(c, allocator, key);
  // Each stage runs only if the one before it succeeded, so `loaded` keeps the first error and the
  // partial collection is released once, below.
  if (loaded) loaded = make_synthetic_styles(c, allocator, synthetic);
  if (loaded) loaded = add_compiled_in(c, allocator, key, size);
  if (loaded) loaded = add_emoji(c, allocator);
  if (!loaded) {
    collection_deinit(c, allocator);
    return fail(loaded.error());
  }
  return c;
}

}  // namespace plinket::font

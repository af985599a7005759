/*
 * Builds font descriptors and answers questions about them. Each way of making one fills a
 * Fontconfig pattern and hands it to descriptor_create, which takes it over and starts the count
 * of references at one. Copies duplicate the pattern, so nothing here alters the pattern, data or
 * variations of a descriptor that callers already hold. The axes and the coordinates of the
 * instance are the exception: they are read from the font on first demand, under axes_once, and
 * then kept.
 */
#include "platform/coretext/font_descriptor.h"

#include <new>

#include "platform/coretext/font_internal.h"

namespace orvane::coretext {

namespace {

// The pointer is borrowed from `text`. Callers may pass a temporary because it lives to the end of
// the full expression, and Fontconfig copies the string it adds.
const FcChar8* fc_string(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

// The string Fontconfig returns belongs to the pattern, so it is copied here and the result may
// outlive the descriptor. Only the first value of a property is read.
std::optional<std::string> pattern_string(const FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(value));
}

// Fontconfig keeps some numbers as integers and some as doubles.
std::optional<double> pattern_number(const FcPattern* pattern, const char* object) {
  int integer = 0;
  if (FcPatternGetInteger(pattern, object, 0, &integer) == FcResultMatch) return integer;
  double real = 0;
  if (FcPatternGetDouble(pattern, object, 0, &real) == FcResultMatch) return real;
  return std::nullopt;
}

// The duplicate has a reference of its own for descriptor_create to take over. Null on lack of
// memory, which descriptor_create passes on.
FcPattern* pattern_copy(const FontDescriptor* descriptor) {
  return FcPatternDuplicate(descriptor->pattern);
}

// Fills the cached axes and coordinates, hence the cast away from const. It must run only through
// axes_once, which is what keeps two threads from writing at the same time. An early return counts
// as done: the lists stay empty and the font is not tried again.
void read_axes(const FontDescriptor* descriptor) {
  auto* mutable_descriptor = const_cast<FontDescriptor*>(descriptor);
  std::optional<detail::FontSource> source = detail::descriptor_source(descriptor);
  if (!source) return;
  FT_Face face = detail::freetype_open(*source);
  if (face == nullptr) return;
  mutable_descriptor->axes = detail::face_variation_axes(face);
  std::vector<FT_Fixed> coordinates(mutable_descriptor->axes.size());
  if (!coordinates.empty() &&
      FT_Get_Var_Design_Coordinates(face, static_cast<FT_UInt>(coordinates.size()),
                                    coordinates.data()) == 0) {
    // FreeType gives 16.16 fixed point: 26214400 / 65536 is a weight of 400.
    for (FT_Fixed c : coordinates) mutable_descriptor->coordinates.push_back(c / 65536.0);
  }
  detail::freetype_close(face);
}

}  // namespace

namespace detail {

// Owns `pattern` from the call on, even when it fails, so callers must not destroy it afterwards.
// A null pattern gives a null descriptor, which lets callers pass the result of a Fontconfig call
// unchecked.
FontDescriptor* descriptor_create(FcPattern* pattern, Data* data, std::vector<Variation> variations) {
  if (pattern == nullptr) return nullptr;
  auto* descriptor = new (std::nothrow) FontDescriptor;
  if (descriptor == nullptr) {
    FcPatternDestroy(pattern);
    return nullptr;
  }
  descriptor->pattern = pattern;
  descriptor->data = data_retain(data);
  descriptor->variations = std::move(variations);
  return descriptor;
}

// Data in memory wins over a file path, and a missing index counts as 0. The source borrows the
// data pointer without retaining it, so it must not outlive the descriptor. A query has neither
// data nor file and gives nothing.
std::optional<FontSource> descriptor_source(const FontDescriptor* descriptor) {
  FontSource source;
  source.index = static_cast<int64_t>(pattern_number(descriptor->pattern, FC_INDEX).value_or(0));
  if (descriptor->data != nullptr) {
    source.data = descriptor->data;
    return source;
  }
  std::optional<std::string> path = pattern_string(descriptor->pattern, FC_FILE);
  if (!path) return std::nullopt;
  source.path = std::move(*path);
  return source;
}

// A trait that is not set adds no property, so a query leaves it open instead of asking for, say,
// an upright font.
void pattern_add_traits(FcPattern* pattern, uint32_t traits) {
  if (traits & kTraitItalic) FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
  if (traits & kTraitBold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  if (traits & kTraitMonospace) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  if (traits & kTraitColorGlyphs) FcPatternAddBool(pattern, FC_COLOR, FcTrue);
}

uint32_t pattern_traits(const FcPattern* pattern) {
  uint32_t traits = 0;
  // Oblique lies above roman too and therefore counts as italic. Weight is a threshold: black
  // passes, demibold does not. A missing property reads as regular.
  if (pattern_number(pattern, FC_SLANT).value_or(FC_SLANT_ROMAN) > FC_SLANT_ROMAN) traits |= kTraitItalic;
  if (pattern_number(pattern, FC_WEIGHT).value_or(0) >= FC_WEIGHT_BOLD) traits |= kTraitBold;
  if (pattern_number(pattern, FC_SPACING).value_or(FC_PROPORTIONAL) == FC_MONO) traits |= kTraitMonospace;
  FcBool color = FcFalse;
  if (FcPatternGetBool(pattern, FC_COLOR, 0, &color) == FcResultMatch && color) traits |= kTraitColorGlyphs;
  return traits;
}

// Replacing in place keeps one entry for an axis, which font_descriptor_variation relies on, as it
// stops at the first match.
void variations_set(std::vector<Variation>& variations, uint32_t axis, double value) {
  for (Variation& v : variations) {
    if (v.axis == axis) {
      v.value = value;
      return;
    }
  }
  variations.push_back({axis, value});
}

}  // namespace detail

FontDescriptor* font_descriptor_create_with_attributes(const FontDescriptorAttributes& attributes) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  bool ok = true;
  // A string_view need not end in a zero byte, which Fontconfig expects, so the text goes through
  // a std::string.
  if (attributes.family) ok &= FcPatternAddString(pattern, FC_FAMILY, fc_string(std::string(*attributes.family)));
  if (attributes.style) ok &= FcPatternAddString(pattern, FC_STYLE, fc_string(std::string(*attributes.style)));
  if (attributes.character) {
    FcCharSet* set = FcCharSetCreate();
    // The && chain stops at a null set. The pattern keeps its own hold on the set, so the local
    // one is destroyed whether or not adding it worked.
    ok &= set != nullptr && FcCharSetAddChar(set, *attributes.character) &&
          FcPatternAddCharSet(pattern, FC_CHARSET, set);
    if (set != nullptr) FcCharSetDestroy(set);
  }
  if (attributes.size) ok &= FcPatternAddDouble(pattern, FC_SIZE, *attributes.size);
  detail::pattern_add_traits(pattern, attributes.symbolic_traits);
  if (!ok) {
    FcPatternDestroy(pattern);
    return nullptr;
  }
  return detail::descriptor_create(pattern, nullptr, {});
}

FontDescriptor* font_descriptor_create_for_file(std::string_view path, int64_t index,
                                                std::string_view family, std::string_view style) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  if (!FcPatternAddString(pattern, FC_FILE, fc_string(std::string(path))) ||
      !FcPatternAddInteger(pattern, FC_INDEX, static_cast<int>(index)) ||
      !FcPatternAddString(pattern, FC_FAMILY, fc_string(std::string(family))) ||
      !FcPatternAddString(pattern, FC_STYLE, fc_string(std::string(style)))) {
    FcPatternDestroy(pattern);
    return nullptr;
  }
  return detail::descriptor_create(pattern, nullptr, {});
}

// Opens the face just long enough to check the bytes and read names and traits. The pattern gets
// no file; descriptor_source finds the font through `data` instead.
FontDescriptor* font_descriptor_create_from_data(Data* data) {
  FT_Face face = detail::freetype_open({.data = data});
  if (face == nullptr) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  bool ok = pattern != nullptr && FcPatternAddInteger(pattern, FC_INDEX, 0);
  for (auto [object, name] : {std::pair{FC_FAMILY, FontName::family}, std::pair{FC_STYLE, FontName::style}}) {
    std::optional<std::string> text = detail::face_name(face, name);
    // Testing `ok` first also keeps a null pattern from being used. A name the font lacks is left
    // out and is no failure.
    if (ok && text) ok = FcPatternAddString(pattern, object, fc_string(*text));
  }
  if (ok) detail::pattern_add_traits(pattern, detail::face_symbolic_traits(face));
  // Closed before the check of `ok`, so that the failing path does not leak the face.
  detail::freetype_close(face);
  if (!ok) {
    if (pattern != nullptr) FcPatternDestroy(pattern);
    return nullptr;
  }
  return detail::descriptor_create(pattern, data, {});
}

// Works on a copy of the settings and leaves the original alone. The axes are not carried over:
// the new descriptor has its own axes_once and reads them again when asked.
FontDescriptor* font_descriptor_create_copy_with_variation(const FontDescriptor* descriptor,
                                                           uint32_t axis, double value) {
  std::vector<Variation> variations = descriptor->variations;
  detail::variations_set(variations, axis, value);
  return detail::descriptor_create(pattern_copy(descriptor), descriptor->data, std::move(variations));
}

FontDescriptor* font_descriptor_create_copy_without_character_set(const FontDescriptor* descriptor) {
  FcPattern* pattern = pattern_copy(descriptor);
  if (pattern != nullptr) FcPatternDel(pattern, FC_CHARSET);
  return detail::descriptor_create(pattern, descriptor->data, descriptor->variations);
}

FontDescriptor* font_descriptor_retain(FontDescriptor* descriptor) {
  // Relaxed order is enough, since the caller already holds a reference that keeps the descriptor
  // alive.
  if (descriptor != nullptr) descriptor->refs.fetch_add(1, std::memory_order_relaxed);
  return descriptor;
}

void font_descriptor_release(FontDescriptor* descriptor) {
  if (descriptor == nullptr) return;
  // fetch_sub returns the count before the subtraction, so 1 marks the last reference.
  // Acquire-release order makes what other threads did before their release visible before the
  // delete.
  if (descriptor->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  FcPatternDestroy(descriptor->pattern);
  data_release(descriptor->data);
  delete descriptor;
}

// A snapshot: other threads may change the count before the caller looks at it.
uint32_t font_descriptor_retain_count(const FontDescriptor* descriptor) {
  return descriptor->refs.load(std::memory_order_relaxed);
}

uint32_t font_descriptor_symbolic_traits(const FontDescriptor* descriptor) {
  return detail::pattern_traits(descriptor->pattern);
}

std::optional<std::string> font_descriptor_family_name(const FontDescriptor* descriptor) {
  return pattern_string(descriptor->pattern, FC_FAMILY);
}

std::optional<std::string> font_descriptor_style_name(const FontDescriptor* descriptor) {
  return pattern_string(descriptor->pattern, FC_STYLE);
}

// The fraction is cut off, so 13.5 points read as 13.
std::optional<int32_t> font_descriptor_size(const FontDescriptor* descriptor) {
  std::optional<double> size = pattern_number(descriptor->pattern, FC_SIZE);
  if (!size) return std::nullopt;
  return static_cast<int32_t>(*size);
}

std::vector<VariationAxis> font_descriptor_variation_axes(const FontDescriptor* descriptor) {
  std::call_once(const_cast<FontDescriptor*>(descriptor)->axes_once, read_axes, descriptor);
  return descriptor->axes;
}

// A setting of the descriptor wins and needs no font file to be opened. Otherwise the instance's
// coordinate is looked up, which relies on axes and coordinates being in the same order.
std::optional<double> font_descriptor_variation(const FontDescriptor* descriptor, uint32_t axis) {
  for (const Variation& v : descriptor->variations) {
    if (v.axis == axis) return v.value;
  }
  std::call_once(const_cast<FontDescriptor*>(descriptor)->axes_once, read_axes, descriptor);
  // Both sizes are checked because the axes may be known while reading the coordinates failed.
  for (size_t i = 0; i < descriptor->axes.size() && i < descriptor->coordinates.size(); ++i) {
    if (descriptor->axes[i].tag == axis) return descriptor->coordinates[i];
  }
  return std::nullopt;
}

}  // namespace orvane::coretext

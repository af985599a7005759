// Names of a font, as UTF-8: from its name table, where Windows (UTF-16)
// entries in English are preferred, then any Unicode entry, then Macintosh
// Roman; from FreeType's face record for fonts without one.

#include "platform/coretext/font_internal.h"

namespace orvane::coretext {

namespace {

// Each continuation byte carries six bits: U+20AC becomes E2 82 AC. The value is not checked, so
// callers must keep surrogates out, as decode_utf16be does.
void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string decode_utf16be(const FT_SfntName& name) {
  std::string out;
  // The length is in bytes and the string has no terminating zero. An odd last byte is ignored.
  for (FT_UInt i = 0; i + 1 < name.string_len; i += 2) {
    uint32_t c = (uint32_t(name.string[i]) << 8) | name.string[i + 1];
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < name.string_len) {
      uint32_t low = (uint32_t(name.string[i + 2]) << 8) | name.string[i + 3];
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        // Skips the low half, which the loop would otherwise read as a character of its own.
        i += 2;
      }
    }
    // Pairs are joined by now, so a value still in the surrogate range is unpaired and becomes the
    // replacement character.
    append_utf8(out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
  }
  return out;
}

// Macintosh Roman agrees with ASCII below 0x80; above it, Latin-1 is near enough
// for the names fonts carry.
std::string decode_single_byte(const FT_SfntName& name) {
  std::string out;
  for (FT_UInt i = 0; i < name.string_len; ++i) append_utf8(out, name.string[i]);
  return out;
}

// Higher is better and 0 means the entry can't be used. The values are more than a ranking:
// name_with_id takes 2 to mean single-byte text and the others UTF-16, so a new rank must fit that
// choice too.
int preference(const FT_SfntName& name) {
  if (name.platform_id == TT_PLATFORM_MICROSOFT && name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES) return 4;
  if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE) return 3;
  if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) return 2;
  return 0;
}

std::optional<std::string> name_with_id(FT_Face face, FT_UShort id) {
  FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  int best_preference = 0;
  FT_SfntName best{};
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName entry;
    if (FT_Get_Sfnt_Name(face, i, &entry) != 0 || entry.name_id != id) continue;
    int p = preference(entry);
    // Strictly greater, so the first of several equal entries wins. `best` still points into
    // memory of the face and must be decoded while the face is open.
    if (p > best_preference) {
      best_preference = p;
      best = entry;
    }
  }
  if (best_preference == 0) return std::nullopt;
  return best_preference == 2 ? decode_single_byte(best) : decode_utf16be(best);
}

// Fonts without a name table (Type 1, bitmap formats) carry their names in
// their own records, which FreeType reads into the face.
std::optional<std::string> face_record_name(FT_Face face, FontName name) {
  const char* family = face->family_name;
  const char* style = face->style_name;
  switch (name) {
    case FontName::family:
      if (family != nullptr) return std::string(family);
      break;
    case FontName::style:
      if (style != nullptr) return std::string(style);
      break;
    case FontName::display:
      // Joins the two names, as in "FreeEuro Regular", and falls back to the family alone if there
      // is no style.
      if (family != nullptr && style != nullptr) return std::string(family) + " " + style;
      if (family != nullptr) return std::string(family);
      break;
    case FontName::postscript:
      if (const char* postscript = FT_Get_Postscript_Name(face)) return std::string(postscript);
      break;
  }
  return std::nullopt;
}

std::optional<std::string> table_name(FT_Face face, FontName name) {
  switch (name) {
    case FontName::family:
      // The older family name groups at most four styles, so a semibold face may put its weight
      // into the family there. The typographic name keeps the whole family together and is tried
      // first; style follows the same order so that the two names fit each other.
      if (auto typographic = name_with_id(face, TT_NAME_ID_TYPOGRAPHIC_FAMILY)) return typographic;
      return name_with_id(face, TT_NAME_ID_FONT_FAMILY);
    case FontName::style:
      if (auto typographic = name_with_id(face, TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY)) return typographic;
      return name_with_id(face, TT_NAME_ID_FONT_SUBFAMILY);
    case FontName::display:
      return name_with_id(face, TT_NAME_ID_FULL_NAME);
    case FontName::postscript:
      return name_with_id(face, TT_NAME_ID_PS_NAME);
  }
  return std::nullopt;
}

}  // namespace

// An SFNT font whose table lacks the name gives nothing; the face record is not tried as a second
// source.
std::optional<std::string> detail::face_name(FT_Face face, FontName name) {
  if (FT_IS_SFNT(face)) return table_name(face, name);
  return face_record_name(face, name);
}

// Holds the font's lock while the name is looked up and decoded, so the caller must not hold it
// already.
std::optional<std::string> font_copy_name(const Font* font, FontName name) {
  std::lock_guard lock(font->mutex);
  return detail::face_name(font->face, name);
}

}  // namespace orvane::coretext

// The themeList verb's answer: the built-in light/dark pairs first, then
// every single theme, each with the value that selects it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct ThemeListResult {
  struct Theme {
    std::string name;
    std::string source;      // "bundled" or "imported"
    std::string appearance;  // "both", "light" or "dark"
    std::string value;
    bool selected = false;
    bool operator==(const Theme&) const = default;
    JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
    static Decoded<Theme> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<Theme>(value); }
    template <class V, class Self>
    static void members(V& v, Self& self) {
      v("name", self.name);
      v("source", self.source);
      v("appearance", self.appearance);
      v("value", self.value);
      v("selected", self.selected);
    }
  };

  // "light" for a background of relative luminance above one half, else
  // "dark"; a background that is not six hex digits (an optional "#"
  // before them) is dark.
  static std::string_view appearanceOf(std::string_view background);

  int64_t version = 1;
  std::vector<Theme> themes;

  bool operator==(const ThemeListResult&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<ThemeListResult> fromJSON(const JsonIn& value) {
    return QueryCodec::decodeRecord<ThemeListResult>(value);
  }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("themes", self.themes);
  }
};

}  // namespace orvane

// The themeImport verb's answer: the name the theme was stored under, and
// whether it replaced one and was applied.
#pragma once

#include <cstdint>
#include <string>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct ThemeImportResult {
  int64_t version = 1;
  std::string name;
  bool replaced = false;
  bool applied = false;

  bool operator==(const ThemeImportResult&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<ThemeImportResult> fromJSON(const JsonIn& value) {
    return QueryCodec::decodeRecord<ThemeImportResult>(value);
  }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("name", self.name);
    v("replaced", self.replaced);
    v("applied", self.applied);
  }
};

}  // namespace orvane

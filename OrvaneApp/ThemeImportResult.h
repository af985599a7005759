// The themeImport verb's answer: the name the theme was stored under, and
// whether it replaced one and was applied.
#pragma once

#include <cstdint>
#include <string>

#include "OrvaneApp/QueryCodec.h"

namespace orvane {

struct ThemeImportResult {
  int64_t version = 1;
  std::string name;
  bool replaced = false;
  bool applied = false;

  bool operator==(const ThemeImportResult&) const = default;
  JsonOut toJSON() const;
  static Decoded<ThemeImportResult> fromJSON(const JsonIn& value);
};

}  // namespace orvane

// The settingsExport verb's answer: the settings as a settings file lists
// them, whether the caller may change them, and what they come to now.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/QueryCodec.h"

namespace orvane {

struct SettingsExportResult {
  struct Field {
    std::string key;
    std::string value;
    bool operator==(const Field&) const = default;
    JsonOut toJSON() const;
    static Decoded<Field> fromJSON(const JsonIn& value);
  };

  int64_t version = 1;
  std::vector<Field> fields;  // in the file's order; repeatable keys repeat
  bool changeAllowed = false;
  std::optional<std::vector<Field>> resolved;

  bool operator==(const SettingsExportResult&) const = default;
  JsonOut toJSON() const;
  static Decoded<SettingsExportResult> fromJSON(const JsonIn& value);
};

}  // namespace orvane

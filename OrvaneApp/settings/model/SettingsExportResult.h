// The settingsExport verb's answer: the settings as a settings file lists
// them, whether the caller may change them, and what they come to now.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct SettingsExportResult {
  struct Field {
    std::string key;
    std::string value;
    bool operator==(const Field&) const = default;
    JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
    static Decoded<Field> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<Field>(value); }
    template <class V, class Self>
    static void members(V& v, Self& self) {
      v("key", self.key);
      v("value", self.value);
    }
  };

  int64_t version = 1;
  std::vector<Field> fields;  // in the file's order; repeatable keys repeat
  bool changeAllowed = false;
  std::optional<std::vector<Field>> resolved;

  bool operator==(const SettingsExportResult&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<SettingsExportResult> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<SettingsExportResult>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("fields", self.fields);
    v("changeAllowed", self.changeAllowed);
    v("resolved", self.resolved);
  }
};

}  // namespace orvane

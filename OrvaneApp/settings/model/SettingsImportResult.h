// The settingsImport verb's answer: which keys the file set, which of them
// change, and which lines the import passed over or refused. A check run
// lists the same changes an import would make.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct SettingsImportResult {
  struct Change {
    std::string key;
    std::string from;  // values joined with line feeds; empty when none
    std::string to;
    bool operator==(const Change&) const = default;
    JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
    static Decoded<Change> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<Change>(value); }
    template <class V, class Self>
    static void members(V& v, Self& self) {
      v("key", self.key);
      v("from", self.from);
      v("to", self.to);
    }
  };

  int64_t version = 2;
  bool applied = false;
  std::vector<std::string> keys;  // each once, in order of first appearance
  std::vector<Change> changes;    // in the order of keys
  std::vector<std::string> ignored;
  std::vector<std::string> skipped;

  // Records a line's key in its list, once; a key that is skipped anywhere
  // is never listed as ignored.
  void noteAccepted(std::string_view key);
  void noteIgnored(std::string_view key);
  void noteSkipped(std::string_view key);

  bool operator==(const SettingsImportResult&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<SettingsImportResult> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<SettingsImportResult>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("applied", self.applied);
    v("keys", self.keys);
    v("changes", self.changes);
    v("ignored", self.ignored);
    v("skipped", self.skipped);
  }
};

}  // namespace orvane

// The upload and download verbs' answer: where each copied item landed, in
// the order the transfer reported them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct TerminalCopyResult {
  int64_t version = 1;
  std::vector<std::string> paths;

  bool operator==(const TerminalCopyResult&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<TerminalCopyResult> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<TerminalCopyResult>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("paths", self.paths);
  }
};

}  // namespace orvane

// The layoutSet verb's answer: the workspace the document addressed, the
// plan's changes in order, and whether they were carried out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct LayoutResult {
  int64_t version = 1;
  std::string workspace;             // its shown name, after the change when applied
  std::vector<std::string> changes;  // one sentence per change, in plan order
  bool applied = false;

  bool operator==(const LayoutResult&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<LayoutResult> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<LayoutResult>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("workspace", self.workspace);
    v("changes", self.changes);
    v("applied", self.applied);
  }
};

}  // namespace orvane

// The outcome of a launch request: the terminal it ended in, and whether it
// made that terminal or reused one.
#pragma once

#include <cstdint>
#include <string>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct TerminalLaunchResult {
  int64_t version = 1;
  std::string id;
  bool created = false;

  bool operator==(const TerminalLaunchResult&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<TerminalLaunchResult> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<TerminalLaunchResult>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("id", self.id);
    v("created", self.created);
  }
};

}  // namespace orvane

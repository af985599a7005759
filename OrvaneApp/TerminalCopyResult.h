// The upload and download verbs' answer: where each copied item landed, in
// the order the transfer reported them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OrvaneApp/QueryCodec.h"

namespace orvane {

struct TerminalCopyResult {
  int64_t version = 1;
  std::vector<std::string> paths;

  bool operator==(const TerminalCopyResult&) const = default;
  JsonOut toJSON() const;
  static Decoded<TerminalCopyResult> fromJSON(const JsonIn& value);
};

}  // namespace orvane

// One clipboard entry: a MIME type name and its bytes.
#pragma once

#include <string>

namespace orvane {

struct ClipboardEntry {
  std::string mime;
  std::string data;
  bool operator==(const ClipboardEntry&) const = default;
};

}  // namespace orvane

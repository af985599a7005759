// A remote path as the remote host describes it: its physical path, a
// folder or a regular file, and its size. The remote script that asks and
// the parser of its answer live here.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "OrvaneApp/remote/RemoteTransfer.h"

namespace orvane {

struct RemoteItem {
  std::string path;  // absolute and physical
  bool isDirectory = false;
  int64_t bytes = 0;  // 0 for a folder

  std::string name() const;
  bool operator==(const RemoteItem&) const = default;

  // `exact` false lets the script also try the path without a trailing
  // ":line" or ":line:column", as text on the screen often carries one.
  static std::string resolveCommand(std::string_view path, std::string_view directory, bool exact = false);
  static std::expected<RemoteItem, RemoteTransferFailure> fromResolveOutput(std::string_view output);
};

}  // namespace orvane

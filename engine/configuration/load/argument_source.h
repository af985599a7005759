// Where `cli_args_parse` takes its arguments from: the command line, the
// lines of a file, the recorded steps of another configuration, or strings
// built in memory. Each gives the next "--key=value" string and the place
// of the one it gave last.
#pragma once

#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/configuration/record/diagnostic.h"

namespace plinket::config {

// `next`'s string stays valid until the following call; `location` may
// copy texts into `arena`.
struct ArgumentSource {
  void* ctx = nullptr;
  std::optional<std::string_view> (*next)(void* ctx) = nullptr;
  Result<DiagnosticLocation> (*location)(void* ctx, const Allocator& arena) = nullptr;
};

// No place can be named.
inline Result<DiagnosticLocation> argument_source_no_location(void*, const Allocator&) {
  return DiagnosticLocation{};
}

}  // namespace plinket::config

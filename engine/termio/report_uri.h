// The URL of a working-directory report, split by the generic URI syntax:
// scheme, host (none when the authority is empty or missing) and path. A
// "kitty-shell-cwd://" URL keeps everything after its authority as its path.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::termio {

struct ReportUri {
  std::string_view scheme;
  std::optional<std::string_view> host;
  std::string_view path;
};

// InvalidFormat, UnexpectedCharacter, InvalidPort or InvalidHostName.
Result<ReportUri> report_uri_parse(std::string_view url);

// Each "%" and two hexadecimal digits become their byte; any other "%"
// stays. `out` holds at least as many bytes as `text`.
std::string_view percent_decode(std::string_view text, std::span<char> out);

}  // namespace plinket::termio

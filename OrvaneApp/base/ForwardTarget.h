// The forward verb's remote end: a port, host:port, or [IPv6]:port. Parsed
// strictly, since the host ends up on an ssh command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct ForwardTarget {
  std::string host = "localhost";
  int64_t port = 0;

  static std::optional<ForwardTarget> parse(std::string_view text);
  // The host as ssh takes it in a forward: bracketed when it holds ":".
  std::string sshHost() const;
  // The port alone for localhost, else sshHost ":" port.
  std::string description() const;

  auto operator<=>(const ForwardTarget&) const = default;
};

}  // namespace orvane

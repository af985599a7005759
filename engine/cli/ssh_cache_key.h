// The destinations that key the SSH terminfo cache: [user "@"] host
// [":" port], an IPv6 host with a port in brackets. What a user types is
// checked here before it goes anywhere near the cache file.
#pragma once

#include <optional>
#include <string_view>

namespace plinket::cli {

struct SshHostPort {
  std::string_view host;
  std::optional<std::string_view> port;  // may be empty when present
};

// Splits a host-and-port text; an unbracketed text with two colons is an
// IPv6 host without a port.
SshHostPort ssh_destination_parse(std::string_view text);

// A host name of dot-separated labels (one trailing "." allowed) or an
// IPv6 address without a zone.
bool hostname_is_valid(std::string_view host);

// A valid host with an optional port of 1 to 65535 written without a
// leading zero; brackets exactly when the host holds ":".
bool ssh_destination_validate(std::string_view text);

// A non-empty destination whose user, when present, is 1 to 64 letters,
// digits, ".", "_" or "-".
bool ssh_cache_key_is_valid(std::string_view text);

}  // namespace plinket::cli

// Local port forwards of an SSH control master: which web links lead to a
// loopback address of the remote host, the local URL that reaches them, a
// free local port, and the master commands that add or cancel a forward.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The remote end of a forward. A stand-in for the automation model's
// forward target, with the fields and texts this subsystem reads.
struct RemoteForwardTarget {
  std::string host;
  int port = 0;

  // In brackets when the host holds ":", as ssh's -L wants an IPv6 host.
  std::string sshHost() const;
  // The port alone for "localhost", else the host and port.
  std::string description() const;
  auto operator<=>(const RemoteForwardTarget&) const = default;
};

// The parts of a web URL a forward changes. A stand-in for URL
// components: scheme "://" [userinfo "@"] host [":" port] rest.
struct RemoteWebURL {
  std::string scheme;
  std::string userinfo;  // with its "@" when present
  std::string host;      // IPv6 hosts keep their brackets
  std::optional<std::string> port;  // the digits after ":", possibly empty
  std::string rest;      // path, query and fragment as written
  bool operator==(const RemoteWebURL&) const = default;

  static std::optional<RemoteWebURL> parse(std::string_view text);
  std::string string() const;
};

namespace RemoteForward {

// A host the master may connect to: a name or address, never an option
// ("-..."), a socket path or anything else ssh's -L would read otherwise.
bool isUsableHost(std::string_view host);
std::string spec(int localPort, const RemoteForwardTarget& target);
std::vector<std::string> arguments(std::string_view socket, std::string_view spec, bool cancel);

std::optional<RemoteForwardTarget> loopbackTarget(const RemoteWebURL& url);
std::optional<RemoteWebURL> localURL(const RemoteWebURL& url, int port);
bool isFree(int port);
std::optional<int> freePort(int preferring);

}  // namespace RemoteForward

namespace RemoteForwardRecord {
inline constexpr std::string_view prefix = "forward/";
inline bool isForward(std::string_view recordID) { return recordID.starts_with(prefix); }
}  // namespace RemoteForwardRecord

}  // namespace orvane

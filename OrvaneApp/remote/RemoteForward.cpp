/*
 * Turns a web link to a loopback address of the remote host into what an SSH local forward needs:
 * the target, a free port on this computer, the ssh arguments that add or cancel the forward, and
 * the local URL to open instead. A link is first cut into parts by RemoteWebURL::parse, and the
 * later steps work on those parts. Ports are probed by binding a socket and closing it at once, so
 * the answer holds for that moment and reserves nothing. No state is kept between calls.
 */
#include "OrvaneApp/remote/RemoteForward.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "OrvaneApp/remote/RemoteTransfer.h"

namespace orvane {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Takes digits alone, without sign or spaces. The limit of ten digits keeps the sum below 10^10,
// well inside int64_t, so it cannot overflow before it is compared with the maximum.
std::optional<int> decimal(std::string_view text, int maximum) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > maximum) return std::nullopt;
  return static_cast<int>(value);
}

bool isLoopbackIPv4(std::string_view host) {
  int parts = 0;
  size_t start = 0;
  while (true) {
    // For the last part find gives npos, which min turns into the end of the text. A trailing dot
    // leaves an empty last part, which decimal refuses.
    const size_t end = std::min(host.find('.', start), host.size());
    const auto part = host.substr(start, end - start);
    if (!decimal(part, 255) || (parts == 0 && part != "127")) return false;
    ++parts;
    if (end == host.size()) break;
    start = end + 1;
  }
  return parts == 4;
}

// Gives the bound port, -1 when the bind fails, or -2 when no socket can be made. With port 0 on
// IPv4 the kernel chooses and getsockname reads the choice back; the IPv6 branch returns the port
// it was given, so it needs a real one.
int socketBound(int family, int port, bool* unavailable = nullptr) {
  const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -2;
  int result = -1;
  if (family == AF_INET) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      socklen_t length = sizeof address;
      if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) result = ntohs(address.sin_port);
    }
  } else {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(static_cast<uint16_t>(port));
    address.sin6_addr = in6addr_loopback;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      result = port;
    } else if (unavailable) {
      *unavailable = errno == EADDRNOTAVAIL;
    }
  }
  ::close(fd);
  return result;
}

// The IPv6 loopback takes the port too, or this computer has no IPv6.
bool bindable(int port) {
  bool unavailable = false;
  const int result = socketBound(AF_INET6, port, &unavailable);
  // A port taken on ::1 gives -1 with some other error than EADDRNOTAVAIL, so none of the three
  // conditions holds.
  return result == port || result == -2 || unavailable;
}

}  // namespace

std::string RemoteForwardTarget::sshHost() const {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

std::string RemoteForwardTarget::description() const {
  const auto number = std::to_string(port);
  return host == "localhost" ? number : sshHost() + ":" + number;
}

std::optional<RemoteWebURL> RemoteWebURL::parse(std::string_view text) {
  RemoteWebURL url;
  const size_t colon = text.find("://");
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  url.scheme = std::string(text.substr(0, colon));
  if (!std::isalpha(static_cast<unsigned char>(url.scheme[0]))) return std::nullopt;
  std::string_view rest = text.substr(colon + 3);
  const size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, authorityEnd);
  url.rest = std::string(rest.substr(authorityEnd));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    url.userinfo = std::string(authority.substr(0, at + 1));
    authority.remove_prefix(at + 1);
  }
  size_t hostEnd;
  // The colons inside a bracketed IPv6 host must not be read as the start of a port.
  if (authority.starts_with('[')) {
    hostEnd = authority.find(']');
    if (hostEnd == std::string_view::npos) return std::nullopt;
    ++hostEnd;
  } else {
    hostEnd = std::min(authority.find(':'), authority.size());
  }
  url.host = std::string(authority.substr(0, hostEnd));
  const auto after = authority.substr(hostEnd);
  if (!after.empty()) {
    if (after[0] != ':') return std::nullopt;
    // A bare ":" gives a port that is present but empty, so string() writes it back as it was. The
    // upper limit of 65535 is left to loopbackTarget.
    url.port = std::string(after.substr(1));
    if (!url.port->empty() && !decimal(*url.port, INT32_MAX)) return std::nullopt;
  }
  const auto unsafe = [](unsigned char c) { return c <= 0x20 || c == 0x7F; };
  if (std::any_of(text.begin(), text.end(), unsafe)) return std::nullopt;
  return url;
}

std::string RemoteWebURL::string() const {
  std::string out = scheme + "://" + userinfo + host;
  if (port) out += ":" + *port;
  return out + rest;
}

namespace RemoteForward {

// Brackets are refused: the host is expected bare, and sshHost adds them. The "%" admits a zone,
// as in "fe80::1%eth0".
bool isUsableHost(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.starts_with('-')) return false;
  return std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':' || c == '%';
  });
}

std::string spec(int localPort, const RemoteForwardTarget& target) {
  return "localhost:" + std::to_string(localPort) + ":" + target.sshHost() + ":" + std::to_string(target.port);
}

// A cancel names its forward by the same spec that added it. ssh wants a destination even for a
// control command, which the placeholder fills.
std::vector<std::string> arguments(std::string_view socket, std::string_view spec, bool cancel) {
  auto vector = RemoteTransfer::controlArguments(socket);
  vector.insert(vector.end(), {"-O", cancel ? "cancel" : "forward", "-L", std::string(spec),
                               std::string(RemoteTransfer::placeholderHost)});
  return vector;
}

std::optional<RemoteForwardTarget> loopbackTarget(const RemoteWebURL& url) {
  const auto scheme = lower(url.scheme);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string host = lower(url.host);
  while (host.starts_with('[')) host.erase(0, 1);
  while (host.ends_with(']')) host.pop_back();
  if (host.empty()) return std::nullopt;
  if (host == "localhost" || host == "::") {
    host = "localhost";
  } else if (host == "0.0.0.0") {
    host = "127.0.0.1";
  } else if (host != "::1" && !isLoopbackIPv4(host)) {
    return std::nullopt;
  }
  int port = scheme == "https" ? 443 : 80;
  // An empty port counts as none and keeps the scheme's default; port 0 or one above 65535 refuses
  // the link.
  if (url.port && !url.port->empty()) {
    auto given = decimal(*url.port, 65535);
    if (!given || *given < 1) return std::nullopt;
    port = *given;
  }
  return RemoteForwardTarget{host, port};
}

std::optional<RemoteWebURL> localURL(const RemoteWebURL& url, int port) {
  if (port < 1 || port > 65535) return std::nullopt;
  RemoteWebURL local = url;
  // The same name that spec gives the listening side.
  local.host = "localhost";
  local.port = std::to_string(port);
  return local;
}

bool isFree(int port) {
  if (port < 1 || port > 65535) return false;
  // "localhost" can mean either loopback address, so the port has to be free on both.
  return socketBound(AF_INET, port) == port && bindable(port);
}

std::optional<int> freePort(int preferring) {
  // A preference of 0 means none, since isFree refuses it.
  if (isFree(preferring)) return preferring;
  for (int attempt = 0; attempt < 20; ++attempt) {
    // The kernel looks at IPv4 alone here, so its choice may still be taken on IPv6; that is why
    // several attempts are made.
    const int chosen = socketBound(AF_INET, 0);
    // Without a socket another attempt would fare no better.
    if (chosen == -2) return std::nullopt;
    if (chosen <= 0) continue;
    if (socketBound(AF_INET, chosen) != chosen) continue;
    if (!bindable(chosen)) continue;
    return chosen;
  }
  return std::nullopt;
}

}  // namespace RemoteForward

}  // namespace orvane

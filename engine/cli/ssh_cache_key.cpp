/*
 * Decides whether a typed text may key the cache. ssh_cache_key_is_valid cuts the user off at the
 * first "@", ssh_destination_parse splits the rest into host and port without judging either, and
 * the small checks then rule on each part. The split returns views into the caller's text, which
 * has to outlive them.
 */
#include "engine/cli/ssh_cache_key.h"

#include <arpa/inet.h>

#include <string>

namespace plinket::cli {

namespace {

constexpr size_t kMaxHostName = 253;
constexpr size_t kMaxLabel = 63;
constexpr size_t kMaxUser = 64;

bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool label_is_valid(std::string_view label) {
  if (label.empty() || label.size() > kMaxLabel) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  for (char c : label) {
    if (!is_alnum(c) && c != '-') return false;
  }
  return true;
}

bool name_is_valid(std::string_view host) {
  // Only one dot is dropped: "a.." becomes "a.", whose last label is empty and fails.
  if (host.ends_with('.')) host.remove_suffix(1);
  if (host.empty() || host.size() > kMaxHostName) return false;
  while (true) {
    const size_t dot = host.find('.');
    if (!label_is_valid(host.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    host.remove_prefix(dot + 1);
  }
}

bool ipv6_is_valid(std::string_view host) {
  if (host.find('%') != std::string_view::npos) return false;
  const std::string terminated(host);
  in6_addr address{};
  return inet_pton(AF_INET6, terminated.c_str(), &address) == 1;
}

bool port_is_valid(std::string_view port) {
  // Five digits at most keep `value` at 99999 or less, so it cannot overflow. Refusing a leading
  // zero also rules out port 0.
  if (port.empty() || port.front() == '0' || port.size() > 5) return false;
  unsigned value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + unsigned(c - '0');
  }
  return value <= 65535;
}

bool user_is_valid(std::string_view user) {
  if (user.empty() || user.size() > kMaxUser) return false;
  for (char c : user) {
    if (!is_alnum(c) && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

}  // namespace

SshHostPort ssh_destination_parse(std::string_view text) {
  if (text.empty()) return {};
  if (text.front() == '[') {
    const size_t close = text.find("]:");
    // "[::1]" comes back whole, brackets included, and then fails as a host.
    if (close == std::string_view::npos) return {text, std::nullopt};
    return {text.substr(1, close - 1), text.substr(close + 2)};
  }
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return {text, std::nullopt};
  const std::string_view rest = text.substr(colon + 1);
  // For "::1" the rest is ":1", which holds another colon, so the whole text is the host. "host:"
  // gives an empty port, which port_is_valid refuses.
  if (!rest.empty() && rest.find(':') != std::string_view::npos) return {text, std::nullopt};
  return {text.substr(0, colon), rest};
}

bool hostname_is_valid(std::string_view host) { return name_is_valid(host) || ipv6_is_valid(host); }

bool ssh_destination_validate(std::string_view text) {
  const SshHostPort parts = ssh_destination_parse(text);
  if (!parts.port) return hostname_is_valid(parts.host);
  const bool bracketed = text.starts_with('[');
  const bool colon_in_host = parts.host.find(':') != std::string_view::npos;
  // The parser has removed the brackets, so `text` is asked again: "[host]:22" fails here.
  if (colon_in_host != bracketed) return false;
  return hostname_is_valid(parts.host) && port_is_valid(*parts.port);
}

bool ssh_cache_key_is_valid(std::string_view text) {
  if (text.empty()) return false;
  const size_t at = text.find('@');
  if (at == std::string_view::npos) return ssh_destination_validate(text);
  // In "a@b@c" the destination is "b@c", which fails because no label may hold "@".
  return user_is_valid(text.substr(0, at)) && ssh_destination_validate(text.substr(at + 1));
}

}  // namespace plinket::cli

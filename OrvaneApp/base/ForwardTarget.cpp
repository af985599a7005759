#include "OrvaneApp/base/ForwardTarget.h"

namespace orvane {
namespace {

bool isHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == ':' || c == '%';
}

std::optional<int64_t> portValue(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative || value < 1 || value > 65535) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ForwardTarget> ForwardTarget::parse(std::string_view text) {
  std::string_view host = "localhost";
  std::string_view port = text;
  if (text.starts_with('[')) {
    size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return std::nullopt;
    host = text.substr(1, close - 1);
    if (host.find(':') == std::string_view::npos) return std::nullopt;
    port = text.substr(close + 2);
  } else if (size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    if (host.find(':') != std::string_view::npos) return std::nullopt;
    port = text.substr(colon + 1);
  }
  if (host.empty() || host.size() > 253 || host.front() == '-') return std::nullopt;
  for (char c : host)
    if (!isHostCharacter(c)) return std::nullopt;
  std::optional<int64_t> value = portValue(port);
  if (!value) return std::nullopt;
  return ForwardTarget{std::string(host), *value};
}

std::string ForwardTarget::sshHost() const {
  return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

std::string ForwardTarget::description() const {
  if (host == "localhost") return std::to_string(port);
  return sshHost() + ":" + std::to_string(port);
}

}  // namespace orvane

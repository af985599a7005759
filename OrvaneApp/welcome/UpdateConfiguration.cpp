#include "OrvaneApp/welcome/UpdateConfiguration.h"

#include <cctype>

#include "OrvaneApp/automation/ClientIdentity.h"
#include "platform/updater/UpdateSignature.h"

namespace orvane {

namespace {

struct Authority {
  std::string scheme;
  bool hasUserInfo = false;
  std::string host;
};

bool isSchemeByte(char c, bool first) {
  if (std::isalpha(static_cast<unsigned char>(c))) return true;
  return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

// The scheme, user information and host of an absolute URL; none for text
// that is not one (white space, controls or non-ASCII bytes included).
std::optional<Authority> split(std::string_view url) {
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return std::nullopt;
  }
  const size_t colon = url.find(':');
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  for (size_t i = 0; i < colon; ++i) {
    if (!isSchemeByte(url[i], i == 0)) return std::nullopt;
  }
  Authority out;
  out.scheme = std::string(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return out;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    out.hasUserInfo = true;
    authority.remove_prefix(at + 1);
  }
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = std::string(authority.substr(0, close + 1));
    authority.remove_prefix(close + 1);
    if (!authority.empty() && authority.front() != ':') return std::nullopt;
  } else {
    const size_t port = authority.find(':');
    out.host = std::string(authority.substr(0, port));
    authority = port == std::string_view::npos ? std::string_view{} : authority.substr(port);
  }
  if (!authority.empty()) {
    for (char c : authority.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
  }
  return out;
}

const std::string* text(const platform::DefaultsDictionary& info, std::string_view key) {
  auto it = info.find(key);
  if (it == info.end()) return nullptr;
  return std::get_if<std::string>(&it->second.value);
}

}  // namespace

bool UpdateConfiguration::validFeed(std::string_view url) {
  const auto parts = split(url);
  if (!parts || parts->hasUserInfo || parts->host.empty()) return false;
  if (parts->scheme == "https") return true;
  return parts->scheme == "http" && (parts->host == "127.0.0.1" || parts->host == "localhost");
}

std::optional<UpdateConfiguration> UpdateConfiguration::make(const platform::DefaultsDictionary& info) {
  const std::string* feed = text(info, feedURLKey);
  if (feed == nullptr || !split(*feed) || !validFeed(*feed)) return std::nullopt;
  const std::string* key = text(info, publicKeyKey);
  if (key == nullptr) return std::nullopt;
  const auto decoded = platform::decodeBase64Strict(*key);
  if (!decoded || decoded->size() != 32) return std::nullopt;
  return UpdateConfiguration{*feed, *key};
}

std::map<std::string, std::string> UpdateConfiguration::feedHeaders(platform::UserDefaults& defaults,
                                                                    std::optional<std::string> version) {
  return {{std::string(headerFields[0]), ClientIdentity::loadOrCreate(defaults)},
          {std::string(headerFields[1]), version ? std::move(*version) : "0"}};
}

}  // namespace orvane

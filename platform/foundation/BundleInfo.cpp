#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"

namespace orvane::platform {

namespace {

// Far above any real Info dictionary.
constexpr std::streamsize kMaximumInfoBytes = 1 << 20;

}  // namespace

DefaultsDictionary Bundle::infoDictionary() const {
  DefaultsDictionary info;
  if (executablePath_.empty()) return info;
  std::ifstream in(resourcePath() + "/Info.json", std::ios::binary);
  if (!in) return info;
  std::string text(kMaximumInfoBytes + 1, '\0');
  in.read(text.data(), kMaximumInfoBytes + 1);
  if (in.gcount() > kMaximumInfoBytes) return info;
  text.resize(static_cast<size_t>(in.gcount()));
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return info;
  for (const auto& [key, value] : json.items()) {
    if (value.is_string()) {
      info[key] = value.get<std::string>();
    } else if (value.is_boolean()) {
      info[key] = value.get<bool>();
    } else if (value.is_number_integer()) {
      info[key] = value.get<int64_t>();
    } else if (value.is_number()) {
      info[key] = value.get<double>();
    }
  }
  return info;
}

}  // namespace orvane::platform

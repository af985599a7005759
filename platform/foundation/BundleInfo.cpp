#include <filesystem>
#include <fstream>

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
  const std::string path = resourcePath() + "/Info.json";
  // Read at its own size: a block of the largest size, freed, would raise
  // malloc's threshold for mapping blocks to it, and blocks up to 1 MiB
  // would then stay in the arenas once freed.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > std::uintmax_t(kMaximumInfoBytes)) return info;
  std::ifstream in(path, std::ios::binary);
  if (!in) return info;
  std::string text(size_t(size), '\0');
  in.read(text.data(), std::streamsize(size));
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

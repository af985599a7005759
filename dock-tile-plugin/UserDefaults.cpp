/*
 * Reads a domain's file once, in open, and answers lookups from the map filled there, so a later
 * change to the file shows only after opening it again. A name that cannot be a file name gives no
 * object at all, while trouble with the file gives an empty one.
 */
#include "dock-tile-plugin/UserDefaults.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

namespace orvane::docktile {

namespace {

// Far above any real domain; a larger file is not read at all.
constexpr std::uintmax_t kMaxDomainBytes = 8 * 1024 * 1024;

bool usableAsFileName(std::string_view name) {
  // A slash could lead out of the domain folder. The length of 2 keeps the nul in the searched
  // set, where the bare literal would end before it.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::optional<std::string> readBounded(const std::filesystem::path& path) {
  std::error_code error;
  // Turns away folders, and also pipes, which could block the read.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxDomainBytes) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<UserDefaults> UserDefaults::open(std::string_view suiteName,
                                               const std::filesystem::path& configHome) {
  if (!usableAsFileName(suiteName)) return std::nullopt;
  UserDefaults defaults;
  auto text = readBounded(configHome / "orvane" / (std::string(suiteName) + ".json"));
  if (!text) return defaults;
  // Without exceptions a parse error, invalid UTF-8 included, is a discarded value.
  auto document = nlohmann::json::parse(*text, nullptr, false);
  if (!document.is_object()) return defaults;
  for (const auto& [key, value] : document.items()) {
    // A typed value has exactly one member, so {"string": "a", "integer": 1} is skipped.
    if (!value.is_object() || value.size() != 1) continue;
    auto entry = value.find("string");
    if (entry != value.end() && entry->is_string()) {
      defaults.strings_.emplace(key, entry->get<std::string>());
    }
  }
  return defaults;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  auto found = strings_.find(key);
  if (found == strings_.end()) return std::nullopt;
  return found->second;
}

}  // namespace orvane::docktile

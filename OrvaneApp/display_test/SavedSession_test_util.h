// The session the staged application saved in its user defaults, read as
// the tests read it back, and the terminals it names.
#pragma once

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {

// The saved session in a home, or null when there is none to read.
inline nlohmann::json savedSessionIn(const std::filesystem::path& home) {
  using nlohmann::json;
  const json defaults = json::parse(readFile(defaultsFile(home)), nullptr, false);
  if (!defaults.is_object() || !defaults.contains("terminalSession")) return nullptr;
  const json& value = defaults["terminalSession"];
  if (!value.is_object() || !value.contains("data") || !value["data"].is_string()) return nullptr;
  gsize length = 0;
  guchar* bytes = g_base64_decode(value["data"].get<std::string>().c_str(), &length);
  const std::string text(reinterpret_cast<const char*>(bytes), length);
  g_free(bytes);
  return json::parse(text, nullptr, false);
}

// Leaves `session` in a home's user defaults as the session the
// application saved, for it to restore at its next start.
inline void saveSessionIn(const std::filesystem::path& home, const nlohmann::json& session) {
  const std::string text = session.dump();
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
  std::filesystem::create_directories(defaultsFile(home).parent_path());
  std::ofstream(defaultsFile(home)) << nlohmann::json{{"terminalSession", {{"data", encoded}}}}.dump();
  g_free(encoded);
}

// Every terminal identifier a saved session names.
inline std::set<std::string> terminalsOf(const nlohmann::json& node) {
  std::set<std::string> ids;
  if (node.is_object()) {
    if (node.contains("terminal") && node["terminal"].contains("id")) {
      std::string id = node["terminal"]["id"];
      std::erase(id, '-');
      std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
      ids.insert(id);
    }
    for (const auto& [key, value] : node.items()) ids.merge(terminalsOf(value));
  } else if (node.is_array()) {
    for (const nlohmann::json& value : node) ids.merge(terminalsOf(value));
  }
  return ids;
}

}  // namespace orvane::testing

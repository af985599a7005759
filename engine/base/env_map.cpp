/*
 * Keeps the environment as a plain vector that lookups scan from the front, so a name may repeat
 * and its first entry wins.
 */
#include "engine/base/env_map.h"

namespace plinket {

// The pointer refers into the vector, so a later insertion or removal can invalidate it.
const std::string* EnvMap::get(std::string_view name) const {
  for (const auto& [key, value] : entries) {
    if (key == name) return &value;
  }
  return nullptr;
}

void EnvMap::set(std::string_view name, std::string_view value) {
  for (auto& [key, existing] : entries) {
    if (key == name) {
      existing = value;
      return;
    }
  }
  entries.emplace_back(name, value);
}

EnvMap env_map_from(std::span<char* const> environment) {
  EnvMap map;
  map.entries.reserve(environment.size());
  for (const char* entry : environment) {
    // A null entry ends the list, even when the span goes on past it.
    if (entry == nullptr) break;
    std::string_view text(entry);
    // "A=b=c" gives the name "A" and the value "b=c".
    size_t eq = text.find('=');
    if (eq == std::string_view::npos) map.entries.emplace_back(text, std::string());
    else map.entries.emplace_back(text.substr(0, eq), text.substr(eq + 1));
  }
  return map;
}

// Just the first match goes, so with a duplicate name get then finds the next one.
void env_map_remove(EnvMap& map, std::string_view name) {
  auto& entries = map.entries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->first == name) {
      entries.erase(it);
      return;
    }
  }
}

void env_map_remove_unordered(EnvMap& map, std::string_view name) {
  auto& entries = map.entries;
  for (auto& entry : entries) {
    if (entry.first == name) {
      // A match in the last place is only popped, which avoids moving an entry onto itself.
      if (&entry != &entries.back()) entry = std::move(entries.back());
      entries.pop_back();
      return;
    }
  }
}

}  // namespace plinket

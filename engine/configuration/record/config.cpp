// The key list's names, the lookup by name and the comparison by key.
#include "engine/configuration/record/config.h"

#include <array>

namespace plinket::config {

namespace {

// Expands the key list into a name table and a switch, so a key's number indexes its name, the
// lookup turns a name back into that number by linear search, and the comparison picks the field
// and its kind's `equal`.
constexpr std::array<std::string_view, kConfigKeyCount> kKeyNames = {
#define PLINKET_CONFIG_KEY_NAME(field, name, Kind, ...) name,
    PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KEY_NAME)
#undef PLINKET_CONFIG_KEY_NAME
};

}  // namespace

std::string_view config_key_name(ConfigKey key) { return kKeyNames[static_cast<size_t>(key)]; }

std::optional<ConfigKey> config_key_find(std::string_view name) {
  for (size_t i = 0; i < kConfigKeyCount; ++i) {
    if (kKeyNames[i] == name) return static_cast<ConfigKey>(i);
  }
  return std::nullopt;
}

// Dereferences `_arena`, so a value-initialised or released record must not come here.
Allocator config_arena_allocator(const Config& config) { return arena_allocator(*config._arena); }

bool config_key_equal(const Config& a, const Config& b, ConfigKey key) {
  switch (key) {
#define PLINKET_CONFIG_KEY_EQUAL(field, name, Kind, ...) \
  case ConfigKey::field: return kind::Kind::equal(a.field, b.field);
    PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KEY_EQUAL)
#undef PLINKET_CONFIG_KEY_EQUAL
  }
  // Reached only by a number outside the list.
  return false;
}

}  // namespace plinket::config

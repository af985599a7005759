// The key table: a key's name to its field, and the value text to the
// field through the key's kind.
#include "engine/configuration/record/config.h"

namespace plinket::config {

namespace {

template <typename Kind>
Result<void> field_set(typename Kind::Storage& field, const typename Kind::Storage& image, const Allocator& arena,
                       ValueText value) {
  if (!value) return Kind::absent(field, arena);
  if (value->empty()) return Kind::reset(field, image, arena);
  return Kind::parse(field, arena, *value);
}

}  // namespace

Result<void> config_parse_field(const Allocator& arena, Config& config, std::string_view key, ValueText value) {
  std::optional<ConfigKey> found = config_key_find(key);
  if (!found) return fail(Error::InvalidField);
  const Config& image = config_default_image();
  switch (*found) {
#define PLINKET_CONFIG_KEY_SET(field, name, Kind, ...) \
  case ConfigKey::field: return field_set<kind::Kind>(config.field, image.field, arena, value);
    PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KEY_SET)
#undef PLINKET_CONFIG_KEY_SET
  }
  return fail(Error::InvalidField);
}

}  // namespace plinket::config

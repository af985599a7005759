#include "engine/config/values/env.h"

#include "engine/config/values/text_copy.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

namespace {

std::optional<size_t> index_of(const ConfigEnv& env, std::string_view name) {
  for (size_t i = 0; i < env.entries.count; ++i) {
    if (env.entries[i].name == name) return i;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> config_env_get(const ConfigEnv& env, std::string_view name) {
  auto index = index_of(env, name);
  if (!index) return std::nullopt;
  return env.entries[*index].value;
}

Result<void> parse_env_entry(ConfigEnv& env, const Allocator& arena, ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  if (text->empty()) {
    list_clear(env.entries);
    return {};
  }
  size_t equals = text->find('=');
  if (equals == std::string_view::npos) return fail(Error::ValueRequired);
  std::string_view name = text_trim_whitespace(text->substr(0, equals));
  std::string_view value = text_trim_whitespace(text->substr(equals + 1));
  auto index = index_of(env, name);
  if (value.empty()) {
    if (index) list_remove(env.entries, *index);
    return {};
  }
  auto value_copy = text_copy(arena, value);
  if (!value_copy) return fail(value_copy.error());
  if (index) {
    env.entries[*index].value = *value_copy;
    return {};
  }
  auto name_copy = text_copy(arena, name);
  if (!name_copy) return fail(name_copy.error());
  return list_append(env.entries, arena, EnvEntry{*name_copy, *value_copy});
}

}  // namespace plinket::config

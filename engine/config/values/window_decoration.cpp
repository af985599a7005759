#include "engine/config/values/window_decoration.h"

#include "engine/base/parse_bool.h"
#include "engine/config/values/enum_lookup.h"

namespace plinket::config {

namespace {

uint8_t decoration(std::string_view name) { return *enum_lookup(EnumKind::window_decoration, name); }

}  // namespace

Result<uint8_t> parse_window_decoration(ValueText text) {
  if (!text) return decoration("auto");
  if (auto on = parse_bool(*text)) return decoration(*on ? "auto" : "none");
  auto value = enum_lookup(EnumKind::window_decoration, *text);
  if (!value) return fail(Error::InvalidValue);
  return *value;
}

}  // namespace plinket::config

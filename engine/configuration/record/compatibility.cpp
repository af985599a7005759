/*
 * Gives settings that the key table refused a second chance: a table row picks a handler by key,
 * and the handler writes the translated value into the record. Handlers either pass the value to
 * the key table under a new name, read it as a boolean, or match a few exact texts. Their return
 * value carries the outcome: false tells the caller to keep its original error, true that the
 * setting is dealt with.
 */
#include "engine/configuration/record/compatibility.h"

#include <array>

#include "engine/base/log.h"
#include "engine/base/parse_bool.h"

namespace plinket::config {

namespace {

// The key table under the new name; its failure is logged and unhandled.
bool renamed(Config& config, const Allocator& arena, std::string_view key, ValueText value) {
  // Goes to the key table directly and not through compatibility_handle, so a value refused under
  // the new name is not looked up here again.
  auto parsed = config_parse_field(arena, config, key, value);
  if (parsed) return true;
  log_warn("cli", "error parsing renamed field {}: {}", key, parsed.error());
  return false;
}

// The handler type has no room for a name, so the name is a template argument and each renamed key
// gets a function of its own.
template <const std::string_view& Key>
bool renamed_to(Config& config, const Allocator& arena, ValueText value) {
  return renamed(config, arena, Key, value);
}

// A reference template argument needs an object with static storage, which a string literal cannot
// stand in for; hence these named constants.
constexpr std::string_view kScrollbackLimitBytes = "scrollback-limit-bytes";
constexpr std::string_view kGtkToolbarStyle = "gtk-toolbar-style";
constexpr std::string_view kBackgroundBlur = "background-blur";

// Retired booleans: handled whenever the value is a boolean; `on_true`
// acts on true only.
template <void (*OnTrue)(Config&)>
bool retired_boolean(Config& config, const Allocator&, ValueText value) {
  auto parsed = parse_bool(value.value_or(kind::kAbsentBoolean));
  if (!parsed) return false;
  // False is handled as well but changes nothing: "bold-is-bright = false" returns true and leaves
  // the bold colour as it was.
  if (*parsed) OnTrue(config);
  return true;
}

void bold_is_bright(Config& config) { config.bold_color = BoldColor{BoldColorKind::bright, {}}; }

void cursor_invert_fg_bg(Config& config) {
  config.cursor_color = TerminalColor{TerminalColorKind::cell_foreground, {}};
  config.cursor_text = TerminalColor{TerminalColorKind::cell_background, {}};
}

// The reverse of the cursor pair: here the foreground takes the cell's background.
void selection_invert_fg_bg(Config& config) {
  config.selection_foreground = TerminalColor{TerminalColorKind::cell_background, {}};
  config.selection_background = TerminalColor{TerminalColorKind::cell_foreground, {}};
}

// A name that is not found gives 0 without any error, so the names passed here must match the
// enum's table exactly.
uint8_t enum_value(EnumKind kind, std::string_view name) { return enum_lookup(kind, name).value_or(0); }

// An absent value counts as the empty text, which no handler takes.
std::string_view value_text(ValueText value) { return value.value_or(std::string_view()); }

// Matches exact texts and not booleans in general, so "yes" stays an error.
bool copy_on_select(Config& config, const Allocator&, ValueText value) {
  std::string_view text = value_text(value);
  if (text != "true" && text != "false") return false;
  config.copy_on_select = enum_value(EnumKind::copy_on_select, text == "true" ? "primary" : "none");
  return true;
}

// Hiding the tabs now belongs to another key; the location itself keeps its value.
bool gtk_tabs_location(Config& config, const Allocator&, ValueText value) {
  if (value_text(value) != "hidden") return false;
  config.window_show_tab_bar = enum_value(EnumKind::window_show_tab_bar, "never");
  return true;
}

bool gtk_single_instance(Config& config, const Allocator&, ValueText value) {
  if (value_text(value) != "desktop") return false;
  config.gtk_single_instance = enum_value(EnumKind::gtk_single_instance, "detect");
  return true;
}

bool macos_dock_drop_behavior(Config& config, const Allocator&, ValueText value) {
  if (value_text(value) != "window") return false;
  config.macos_dock_drop_behavior = enum_value(EnumKind::macos_dock_drop_behavior, "new-window");
  return true;
}

struct CompatibilityRow {
  std::string_view key;
  CompatibilityHandler handler;
};

// Keys still in use can stand here because the table is consulted after a failure, so their
// current values do not reach it. The array size must match the rows, as a spare one would have an
// empty key.
constexpr std::array<CompatibilityRow, 10> kCompatibility = {{
    {"bold-is-bright", retired_boolean<bold_is_bright>},
    {"copy-on-select", copy_on_select},
    {"scrollback-limit", renamed_to<kScrollbackLimitBytes>},
    {"adw-toolbar-style", renamed_to<kGtkToolbarStyle>},
    {"gtk-tabs-location", gtk_tabs_location},
    {"cursor-invert-fg-bg", retired_boolean<cursor_invert_fg_bg>},
    {"gtk-single-instance", gtk_single_instance},
    {"background-blur-radius", renamed_to<kBackgroundBlur>},
    {"selection-invert-fg-bg", retired_boolean<selection_invert_fg_bg>},
    {"macos-dock-drop-behavior", macos_dock_drop_behavior},
}};

}  // namespace

CompatibilityHandler compatibility_handler_find(std::string_view key) {
  for (const CompatibilityRow& row : kCompatibility) {
    if (row.key == key) return row.handler;
  }
  return nullptr;
}

bool compatibility_handle(Config& config, const Allocator& arena, std::string_view key, ValueText value,
                          Error error) {
  CompatibilityHandler handler = compatibility_handler_find(key);
  // An unknown key and a handler that declines look the same to the caller, and neither writes the
  // info line.
  if (handler == nullptr || !handler(config, arena, value)) return false;
  log_info("cli", "compatibility handler for {} handled error, you may be using a deprecated field: {}", key, error);
  return true;
}

}  // namespace plinket::config

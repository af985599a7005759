/*
 * Completes a loaded record in place, in an order that matters. The theme comes first, because
 * loading one replaces the record's values and arena, and whatever is derived afterwards must come
 * from the final values. The kind of launch then decides the default working directory and whether
 * SHELL is consulted; the directory must be set before the shell lookup, which reads it. Numbers
 * are clamped and remaps reordered near the end. Text taken from the environment, the user
 * database or a local buffer is copied into the arena, since its source ends with the call.
 */
#include "engine/configuration/load/config_finalize.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "engine/base/byte_writer.h"
#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/base/passwd.h"
#include "engine/configuration/load/config_load.h"
#include "engine/configuration/load/path_expand_home.h"
#include "engine/configuration/load/theme.h"
#include "engine/config/values/format_duration.h"
#include "engine/config/values/text_copy.h"
#include "pkg/macos/double_click.h"

namespace plinket::config {

namespace {

// Needs config.theme to be set. Both names are expanded, but just the one that matches the
// record's current light or dark state is loaded.
Result<void> apply_theme(Config& config) {
  Allocator arena = config_arena_allocator(config);
  ConfigTheme& theme = *config.theme;
  for (std::string_view* name : {&theme.light, &theme.dark}) {
    std::array<char, kHomeDirBufferSize> buffer;
    std::string_view expanded = path_expand_home(*name, buffer);
    // An unchanged name needs no copy. A changed one may point into the buffer, which is gone
    // after this round of the loop.
    if (expanded == *name) continue;
    auto copy = text_copy(arena, expanded);
    if (!copy) return fail(copy.error());
    *name = *copy;
  }
  // Both the comparison and the chosen name are taken as separate values before theme_load, which
  // replaces the record that `theme` refers to.
  bool differ = theme.light != theme.dark;
  std::string chosen(config._conditional_state.theme == ConditionalTheme::dark ? theme.dark : theme.light);
  auto file = theme_resolve(config, chosen);
  if (!file) return fail(file.error());
  // No file is not a failure: the record keeps its values and the steps for differing themes below
  // still run.
  if (*file) {
    if (auto loaded = theme_load(config, std::move(**file)); !loaded) return loaded;
  }
  // With two different themes the result depends on the light or dark state, and the flag records
  // that. A window theme of "auto" turns into "system", while another choice by the user stays.
  if (differ) {
    if (config.window_theme == *enum_lookup(EnumKind::window_theme, "auto")) {
      config.window_theme = *enum_lookup(EnumKind::window_theme, "system");
    }
    config._conditional_set |= kConditionalSetTheme;
  }
  return {};
}

// A style without families of its own takes over the regular ones. With font-family A and an
// italic family I, bold and bold italic become A and italic stays I.
Result<void> copy_families(Config& config) {
  if (config.font_family.list.count == 0) return {};
  Allocator arena = config_arena_allocator(config);
  for (RepeatableString* styled : {&config.font_family_bold, &config.font_family_italic, &config.font_family_bold_italic}) {
    if (styled->list.count != 0) continue;
    if (auto r = kind::Repeatable::clone(*styled, config.font_family, arena); !r) return r;
  }
  return {};
}

// ".{ .shell = { 115, 104 } }": the log form of a command, bytes as numbers.
std::string command_log_form(const ConfigCommand& command) {
  auto bytes = [](std::string_view text) {
    std::string out = "{ ";
    // The cast makes bytes above 127 print as positive numbers: 0xff gives 255, where a signed
    // char would give -1.
    for (size_t i = 0; i < text.size(); ++i) out += fmt::format("{}{}", i ? ", " : "", static_cast<uint8_t>(text[i]));
    return out + " }";
  };
  if (command.kind == CommandKind::shell) return ".{ .shell = " + bytes(command.shell) + " }";
  // Each word is a list inside the outer list, so the single word "vi" gives ".{ .direct = { {
  // 118, 105 } } }".
  std::string words = "{ ";
  for (size_t i = 0; i < command.direct.size(); ++i) words += (i ? ", " : "") + bytes(command.direct[i]);
  return ".{ .direct = " + words + " } }";
}

Result<void> set_shell(Config& config, std::string_view shell) {
  auto copy = text_copy(config_arena_allocator(config), shell);
  if (!copy) return fail(copy.error());
  config.command = ConfigCommand{CommandKind::shell, *copy, {}};
  return {};
}

// Expects the working directory to be set. The shell comes from the record, else from SHELL for a
// command line launch, else from the user database. A working directory of kind home needs the
// user database in any case, so a known command does not end the function by itself.
Result<void> fill_shell_and_home(Config& config, const EnvMap& environment, bool cli_launch) {
  bool home = config.working_directory->kind == WorkingDirectoryKind::home;
  if (config.command && !home) return {};
  if (config.command) log_info("config", "shell src=config value={}", command_log_form(*config.command));
  if (!config.command && cli_launch) {
    if (const std::string* shell = environment.get("SHELL")) {
      log_info("config", "default shell source=env value={}", *shell);
      if (auto r = set_shell(config, *shell); !r) return r;
      // If the home directory is still wanted the lookup goes on; the command is set by now, so
      // the shell of the entry is ignored.
      if (!home) return {};
    }
  }
  auto entry = passwd_lookup();
  if (!entry) return fail(entry.error());
  if (!config.command && entry->shell) {
    log_info("config", "default shell src=passwd value={}", *entry->shell);
    if (auto r = set_shell(config, *entry->shell); !r) return r;
  }
  if (home) {
    if (entry->home) {
      log_info("config", "default working directory src=passwd value={}", *entry->home);
      auto copy = text_copy_bytes(config_arena_allocator(config), *entry->home);
      if (!copy) return fail(copy.error());
      config.working_directory = WorkingDirectory{WorkingDirectoryKind::path, *copy};
    } else {
      // Without a home directory in the entry, the directory of the process is used.
      config.working_directory = WorkingDirectory{WorkingDirectoryKind::inherit, {}};
    }
  }
  // The command stays unset; nothing is filled in for it here.
  if (!config.command) log_warn("config", "no default shell found, will default to using sh");
  return {};
}

// Applies to an explicit path alone: "~/src" with the home directory /h becomes "/h/src".
Result<void> expand_working_directory(Config& config) {
  WorkingDirectory& directory = *config.working_directory;
  if (directory.kind != WorkingDirectoryKind::path) return {};
  std::array<char, kHomeDirBufferSize> buffer;
  std::string_view expanded = path_expand_home(directory.path, buffer);
  if (expanded == directory.path) return {};
  auto copy = text_copy_bytes(config_arena_allocator(config), expanded);
  if (!copy) return fail(copy.error());
  directory.path = *copy;
  return {};
}

// Milliseconds, rounded up, saturating at both ends.
uint32_t interval_milliseconds(double seconds) {
  double milliseconds = std::ceil(seconds * 1000);
  // Written as a negation so that NaN, for which each comparison is false, gives 0 along with zero
  // and negative values.
  if (!(milliseconds > 0)) return 0;
  // Checked before the cast, since converting a double outside the range of the integer type is
  // undefined. In the normal case 0.3333 seconds is 333.3 milliseconds and becomes 334.
  if (milliseconds >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(milliseconds);
}

// A desktop that offers no interval is logged as an error, and 500 milliseconds is used.
uint32_t system_click_interval() {
  std::optional<macos::DoubleClickIntervalProvider> provider = macos::double_click_interval_provider();
  if (!provider || provider->seconds == nullptr) {
    log_error("os", "gtk-double-click-time not available. Can't get click interval.");
    return 500;
  }
  return interval_milliseconds(provider->seconds(provider->ctx));
}

// The lower bound first, so that NaN becomes it.
double clamp_low_first(double value, double low, double high) {
  double raised = value >= low ? value : low;
  return raised > high ? high : raised;
}

// The upper bound first, so that NaN becomes it.
double clamp_high_first(double value, double low, double high) {
  double lowered = value <= high ? value : high;
  return lowered < low ? low : lowered;
}

// For these numbers NaN ends at the lower bound. A window size of zero is left as zero, while
// another small one is raised: a width of 5 becomes 10, a height of 1 becomes 4.
void clamp_values(Config& config) {
  config.mouse_scroll_multiplier.precision = clamp_low_first(config.mouse_scroll_multiplier.precision, 0.01, 10000);
  config.mouse_scroll_multiplier.discrete = clamp_low_first(config.mouse_scroll_multiplier.discrete, 0.01, 10000);
  config.unfocused_split_opacity = clamp_low_first(config.unfocused_split_opacity, 0.15, 1.0);
  config.minimum_contrast = clamp_low_first(config.minimum_contrast, 1, 21);
  if (config.window_width != 0) config.window_width = std::max(config.window_width, 10u);
  if (config.window_height != 0) config.window_height = std::max(config.window_height, 4u);
}

// The limit is five seconds in nanoseconds. Exactly 5s gives no warning, and the value is reported
// but not changed.
void warn_short_quit_delay(const Config& config) {
  constexpr uint64_t kShort = 5'000'000'000;
  if (!config.quit_after_last_window_closed_delay || config.quit_after_last_window_closed_delay->nanoseconds >= kShort) {
    return;
  }
  uint8_t bytes[64];
  ByteWriter writer = byte_writer_fixed(bytes);
  format_duration(*config.quit_after_last_window_closed_delay, writer);
  log_warn("config",
           "quit-after-last-window-closed-delay is set to a very short value ({}), which might cause problems",
           std::string_view(reinterpret_cast<const char*>(bytes), writer.end));
}

// Remaps from a right-hand key first, latest first; the others after them
// in their order.
Result<void> order_key_remaps(Config& config) {
  // Sorts indexes first and moves entries afterwards. With left ctrl, right alt, left shift and
  // right ctrl at 0 to 3, the order becomes 3, 1, 0, 2.
  input::KeyRemap& remap = config.key_remap;
  constexpr input::Mods kRightHand = 0x3C0;
  std::span<const input::Mods> sources = terminal::indexed_map_keys(remap.entries);
  std::span<const input::Mods> targets = terminal::indexed_map_values(remap.entries);
  std::vector<uint32_t> order;
  // The index is tested before it is decremented, so the unsigned counter ends at zero without
  // running on past it.
  for (uint32_t i = remap.entries.count; i-- > 0;) {
    if (sources[i] & kRightHand) order.push_back(i);
  }
  for (uint32_t i = 0; i < remap.entries.count; ++i) {
    if (!(sources[i] & kRightHand)) order.push_back(i);
  }
  bool unchanged = true;
  for (uint32_t i = 0; i < order.size(); ++i) unchanged = unchanged && order[i] == i;
  // An order that is already right costs no arena memory.
  if (unchanged) return {};
  Allocator arena = config_arena_allocator(config);
  // The spans still read from the old map, so the new one is filled separately and assigned last.
  // If memory runs out on the way, the remaps are as they were.
  terminal::IndexedMap<input::Mods, input::Mods> ordered;
  if (auto room = terminal::indexed_map_reserve(ordered, arena, remap.entries.count); !room) return room;
  for (uint32_t i : order) {
    if (auto put = terminal::indexed_map_put(ordered, arena, sources[i], targets[i]); !put) return put;
  }
  remap.entries = ordered;
  return {};
}

}  // namespace

// The signs of a desktop launch outweigh the rest. After them a non-empty TERM_PROGRAM is enough,
// and failing that an argument beyond the program name, which is why the count is compared with 1.
bool config_cli_launch(const EnvMap& environment, size_t argument_count, bool parent_is_init) {
  const std::string* source = environment.get("PLINKET_MAC_LAUNCH_SOURCE");
  if ((source && *source == "app") || parent_is_init) return false;
  const std::string* term_program = environment.get("TERM_PROGRAM");
  if (term_program && !term_program->empty()) return true;
  return argument_count > 1;
}

Result<void> config_finalize(Config& config) {
  if (config.theme) {
    if (auto themed = apply_theme(config); !themed) return themed;
  }
  EnvMap environment = config_process_environment();
  bool cli_launch = config_cli_launch(environment, global_state().arguments.size(), ::getppid() == 1);
  if (auto r = copy_families(config); !r) return r;
  if (config.term.empty()) config.term = "xterm-plinket";
  if (!config.working_directory) {
    config.working_directory = WorkingDirectory{cli_launch ? WorkingDirectoryKind::inherit : WorkingDirectoryKind::home, {}};
  }
  if (auto r = fill_shell_and_home(config, environment, cli_launch); !r) return r;
  if (auto r = expand_working_directory(config); !r) return r;
  // Zero stands for no interval set, so a value from the user is kept and the system is not asked.
  if (config.click_repeat_interval == 0) config.click_repeat_interval = system_click_interval();
  clamp_values(config);
  // Relies on the entry that link-url governs being the first in the list; the entries after it
  // stay.
  if (!config.link_url && config.link.count > 0) list_remove(config.link, 0);
  warn_short_quit_delay(config);
  if (!config.auto_update_channel) config.auto_update_channel = *enum_lookup(EnumKind::auto_update_channel, "tip");
  // Uses the other clamp than the values above, so NaN gives full opacity, 1, and not 0.
  config.faint_opacity = clamp_high_first(config.faint_opacity, 0, 1);
  return order_key_remaps(config);
}

}  // namespace plinket::config
